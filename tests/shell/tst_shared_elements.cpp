/*
 * Checks small widgets that several screens share by reading back what they show: fallback texts,
 * alignments, a tooltip, a drawn picture, a scaled logo, a form address and a QR code. Qt Test
 * fills a table from a slot ending in `_data`, then calls the slot of the same name once per row,
 * and that slot compares the widget with the row's expected columns. Widgets that read the session
 * get a ShellFixture built inside the test, with its state set before the widget or address that
 * reads it. Checks that depend on a window being on screen wait for its exposure first.
 */
#include "support/patience.h"
#include "support/shell_fixture.h"
#include "support/test_main.h"

#include "backend/app_settings.h"
#include "kit/theme/corvane_theme.h"
#include "kit/util/asset_paths.h"
#include "screens/home/welcome_widget.h"

#include "screens/home/header_widget.h"
#include "screens/orders/draggable_widget.h"
#include "ui/help/help_center_widget.h"
#include "ui/help/qr_code_label.h"
#include "ui/help/shortcuts_widget.h"
#include "ui/shared/brand_widget.h"
#include "ui/shared/created_by_widget.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/info_card_widget.h"
#include "ui/shared/tag_component_widget.h"
#include "ui/shared/warning_card_widget.h"

#include <QLabel>
#include <QMouseEvent>
#include <QSet>
#include <QTest>
#include <QToolTip>

class TestSharedElements final : public QObject
{
    Q_OBJECT

private slots:
    // A null title falls back to the stock one, while a missing description stays blank. Qt
    // compares a null and an empty QString as equal, so the expected `QString()` accepts either.
    void emptyListTexts_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<QString>("shownDescription");
        QTest::newRow("defaults") << QString() << QString() << "No hay elementos" << QString();
        QTest::newRow("empty description") << "No hay productos"
                                           << ""
                                           << "No hay productos" << QString();
        QTest::newRow("both") << "No hay ordenes"
                              << "Este usuario todavía no ha creado ordenes."
                              << "No hay ordenes"
                              << "Este usuario todavía no ha creado ordenes.";
    }
    void emptyListTexts()
    {
        QFETCH(QString, title);
        QFETCH(QString, description);
        EmptyListWidget widget(title, description);
        // QTEST looks up the expected value by the column's name, so these strings must match the
        // ones given to addColumn; only the inputs need a QFETCH.
        QTEST(widget.shownTitle(), "shownTitle");
        QTEST(widget.shownDescription(), "shownDescription");
    }

    void headerAlignment_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("alignments");
        // Held as ints because the column is a list of ints. A single caption is both first and
        // last, and the leading side wins.
        const int start = Qt::AlignLeading, end = Qt::AlignTrailing, centre = Qt::AlignHCenter;
        QTest::newRow("one") << 1 << QList<int>{start};
        QTest::newRow("two") << 2 << QList<int>{start, end};
        QTest::newRow("four") << 4 << QList<int>{start, centre, centre, end};
    }
    void headerAlignment()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, alignments);
        QStringList titles;
        for (int i = 0; i < count; ++i)
            titles.append(QString::number(i));
        HeaderWidget header(titles);
        // The mask drops the vertical flags, so only the horizontal placement counts. With four
        // titles, captions 1 and 2 are centred and 3 trails.
        for (int i = 0; i < count; ++i)
            QCOMPARE(int(header.captions().at(i)->alignment() & Qt::AlignHorizontal_Mask), alignments.at(i));
    }

    void tagFallbacks_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<bool>("beta");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shownTooltip");
        // The beta flag wins over both texts, even when they are filled in.
        QTest::newRow("beta ignores texts") << "Predeterminado"
                                            << "x" << true << "BETA" << TagComponentWidget::betaTooltip;
        // Label and tooltip fall back separately, one given as null and the other as empty, and
        // both end as N/A.
        QTest::newRow("no texts") << QString() << "" << false << "N/A"
                                  << "N/A";
        QTest::newRow("texts") << "Predeterminado"
                               << "El rol de dueño no puede ser editado ni eliminado." << false
                               << "Predeterminado"
                               << "El rol de dueño no puede ser editado ni eliminado.";
    }
    void tagFallbacks()
    {
        QFETCH(QString, label);
        QFETCH(QString, tooltip);
        QFETCH(bool, beta);
        TagComponentWidget tag(label, tooltip, beta);
        QTEST(tag.caption(), "caption");
        QTEST(tag.tooltipText(), "shownTooltip");
    }

    // The chip's text shows under the pointer and on a press, also when the chip sits on a surface
    // that takes presses for itself (a dialog that closes on a press outside its card).
    void tagShowsItsTooltip()
    {
        // A press that a child widget ignores travels on to its parent; accepting it here ends
        // that journey at the surface, as a dialog handling its own presses would.
        class TakesPresses final : public QWidget
        {
        protected:
            void mousePressEvent(QMouseEvent *event) override { event->accept(); }
        };
        TakesPresses surface;
        // The surface owns the chip and deletes it. Being a child before `show()`, the chip is
        // shown along with the surface.
        auto *tag = new TagComponentWidget(QString(), QString(), true, &surface);
        surface.resize(300, 100);
        surface.show();
        QVERIFY(QTest::qWaitForWindowExposed(&surface, velmora::test::kPatience));
        QCOMPARE(tag->toolTip(), TagComponentWidget::betaTooltip);
        // Dismisses a tip left from before, so the one found after the click is the click's own.
        QToolTip::hideText();
        QTest::mouseClick(tag, Qt::LeftButton, {}, tag->rect().center());
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), TagComponentWidget::betaTooltip);
        // The tooltip belongs to the application and not to this chip, so it is dismissed before
        // the next test.
        QToolTip::hideText();
    }

    // With no guide picture set, the welcome card draws its own picture in the theme's colours,
    // fitted inside its box, rather than an empty grey box.
    void welcomeDrawsItsOwnPictureInTheTheme()
    {
        // Set before the card is built, since its picture comes from the assets. With the variable
        // unset the path would be just `/assets`.
        setAssetsDirectory(qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/assets"));
        ShellFixture fixture;
        fixture.session->setSettings(AppSettings());
        WelcomeWidget welcome(*fixture.session);
        welcome.resize(WelcomeWidget::maximumCardWidth, 900);
        welcome.show();
        QVERIFY(QTest::qWaitForWindowExposed(&welcome, velmora::test::kPatience));
        auto *picture = welcome.findChild<QLabel *>(QStringLiteral("guidePicture"));
        QVERIFY(picture);
        // Polled, because the picture may be set some time after the window is exposed.
        QTRY_VERIFY(!picture->pixmap().isNull());
        const QImage drawn = picture->pixmap().toImage();
        // Label sizes are in logical pixels, so the pixmap's must be too: 800x600 pixels at a
        // ratio of 2 count as 400x300. `drawn` keeps the device pixels for the colour scan.
        const QSizeF size = picture->pixmap().deviceIndependentSize();
        QVERIFY2(size.width() <= picture->width() + 1 && size.height() <= picture->height() + 1,
                 qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(picture->width())
                                .arg(picture->height())));
        // Fitting inside the box would also hold for a tiny picture; this asks for at least half
        // of the box's height.
        QVERIFY(size.height() >= picture->height() / 2);
        QSet<QRgb> colours;
        bool primary = false;
        const QRgb themePrimary = CorvaneTheme::of(&welcome).primary().rgb();
        // Every third pixel each way is enough to tell a picture from a flat fill, at about a
        // ninth of the reads.
        for (int y = 0; y < drawn.height(); y += 3)
            for (int x = 0; x < drawn.width(); x += 3) {
                // Forces full alpha, because the theme's `rgb()` is opaque and a translucent pixel
                // would not equal it. Fully transparent pixels therefore count as a single colour,
                // black.
                const QRgb pixel = drawn.pixel(x, y) | 0xff000000u;
                colours.insert(pixel);
                primary = primary || pixel == themePrimary;
            }
        QVERIFY2(colours.size() > 8, "a picture, not a plain box");
        QVERIFY2(primary, "drawn in the theme's primary colour");
        QVERIFY(picture->text().isEmpty());
    }

    void logoScaledOnceForEveryPageBuild()
    {
        // Every page frame shows the logo; the second one shows the picture the first one scaled.
        ShellFixture fixture;
        BrandWidget first(*fixture.session);
        BrandWidget second(*fixture.session);
        // Checked first because null pixmaps share the cache key 0, which would let the last
        // comparison pass without a logo.
        QVERIFY(!first.pixmap().isNull());
        // The logo is 50 logical pixels high, scaled to the screen: at a ratio of 1.25 that is
        // 62.5, rounded to 63.
        QCOMPARE(first.pixmap().height(), qRound(50 * first.devicePixelRatioF()));
        // Equal keys mean shared pixel data; scaling again would give a new key even for identical
        // pixels.
        QCOMPARE(second.pixmap().cacheKey(), first.pixmap().cacheKey());
    }

    void cardsFallBackToNa()
    {
        QCOMPARE(WarningCardWidget(QString()).message(), QStringLiteral("N/A"));
        QCOMPARE(InfoCardWidget(QString()).message(), QStringLiteral("N/A"));
        QCOMPARE(InfoCardWidget(QStringLiteral("Hola")).message(), QStringLiteral("Hola"));
    }

    void createdByName_data()
    {
        QTest::addColumn<QString>("userRoleId");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("userId");
        QTest::newRow("known") << "role-1"
                               << "Creado por"
                               << "Creado por: Ana Gil"
                               << "user-1";
        // An empty label drops the colon as well, and a missing surname becomes N/A by itself.
        QTest::newRow("no surname, no label") << "role-2"
                                              << ""
                                              << "Luis N/A"
                                              << "user-2";
        // The role is found but its user is not, so both names fall back while the id still comes
        // from the role.
        QTest::newRow("role of an uncached user") << "role-3"
                                                  << "Cerrado por"
                                                  << "Cerrado por: N/A N/A"
                                                  << "user-9";
        // Without the role there is no user to point to, so the id is empty too.
        QTest::newRow("unknown role") << "nope"
                                      << ""
                                      << "N/A N/A"
                                      << "";
    }
    void createdByName()
    {
        QFETCH(QString, userRoleId);
        QFETCH(QString, label);
        ShellFixture fixture;
        CacheManagerStruct cache;
        auto role = [](const char *id, const char *user) {
            UserRolesStruct r;
            r.setUserRoleId(QString::fromLatin1(id));
            r.setUserId(QString::fromLatin1(user));
            return r;
        };
        cache.setAllUserRoles(QList<UserRolesStruct>{role("role-1", "user-1"), role("role-2", "user-2"),
                                                     role("role-3", "user-9")});
        // Ana keeps the id the helper gives her, which the "known" row needs to be user-1. Luis is
        // given user-2 to match role-2, and nobody has user-9.
        UsersStruct ana = ShellFixture::user(QStringLiteral("Ana"), QStringLiteral("Gil"), QString());
        UsersStruct luis = ShellFixture::user(QStringLiteral("Luis"), QString(), QString());
        luis.setUserId(QStringLiteral("user-2"));
        cache.setAllUsers(QList<UsersStruct>{ana, luis});
        fixture.state.setCacheManager(cache);
        CreatedByWidget chip(*fixture.session, userRoleId, label, false);
        QTEST(chip.shownText(), "text");
        QTEST(chip.userId(), "userId");
        QVERIFY(!chip.hasUserButton());
    }

    void dragHandleOnNarrowWindows_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("shown");
        QTest::newRow("766") << 766 << true;
        QTest::newRow("767") << 767 << false;
    }
    void dragHandleOnNarrowWindows()
    {
        QFETCH(int, width);
        QFETCH(bool, shown);
        QWidget window;
        // Built before the window gets its width, so the handle must have settled its height by
        // the time the window is exposed.
        auto *handle = new DragabbleWidget(&window);
        window.resize(width, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, velmora::test::kPatience));
        // A handle that is not shown is recognised by its zero height.
        QCOMPARE(handle->height() > 0, shown);
    }

    void shortcutsListInOrder()
    {
        ShortcutsWidget dialog;
        const auto rows = dialog.shownRows();
        // Compares the whole list, order included; the fixed rows below also catch a change made
        // in `entries()` itself.
        QCOMPARE(rows, ShortcutsWidget::entries());
        QCOMPARE(rows.first().first, QStringLiteral("Shift + 1"));
        QCOMPARE(rows.at(4),
                 qMakePair(QStringLiteral("Alt + M"), QStringLiteral("Crear una orden del mostrador")));
    }

    void formAddressCarriesIdsUnescaped_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("roleId");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nobody, no role")
            << false << QString() << "https://forms.example/f?User%20ID=&User%20Role%20ID=";
        QTest::newRow("user, no role")
            << true << QString() << "https://forms.example/f?User%20ID=user-1&User%20Role%20ID=";
        // The parameter names carry %20 while the id goes in raw, so its space and ampersand must
        // come out unchanged.
        QTest::newRow("user and role") << true << "r 1&x"
                                       << "https://forms.example/f?User%20ID=user-1&User%20Role%20ID=r 1&x";
    }
    void formAddressCarriesIdsUnescaped()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, roleId);
        ShellFixture fixture;
        if (signedIn)
            fixture.signIn(std::nullopt);
        // Null, not empty, stands for no role: an empty string would still set a current company.
        if (!roleId.isNull()) {
            CurrentCompanyStruct current;
            UserRolesStruct role;
            role.setUserRoleId(roleId);
            current.setUserRole(role);
            fixture.state.setCurrentCompany(current);
        }
        QTEST(HelpCenterWidget::formAddress(*fixture.session, QStringLiteral("https://forms.example/f")),
              "expected");
    }

    void qrCodeOfTheWebsite()
    {
        const QImage code = QrCodeLabel::encode(QStringLiteral("https://velmora.example/"));
        QVERIFY(!code.isNull());
        QCOMPARE(code.width(), code.height());
        // A version-2 code or larger with its quiet zone, finder pattern dark at its corner.
        QVERIFY(code.width() >= 21 + 8);
        // At one pixel per module with a border of 4, (4, 4) is the finder pattern's outer corner
        // and (0, 0) lies in the quiet zone.
        QCOMPARE(code.pixel(4, 4), qRgb(0, 0, 0));
        QCOMPARE(code.pixel(0, 0), qRgb(255, 255, 255));
        QVERIFY(QrCodeLabel::encode(QString()).isNull());
        // Without text the label still takes its full square, so a layout keeps its place.
        QrCodeLabel empty(QString(), 200);
        QCOMPARE(empty.size(), QSize(200, 200));
        QVERIFY(!empty.hasCode());
    }
};

// The moc include after this must stay: the class is declared in a .cpp, and Qt Test finds its
// slots through the generated meta-object.
VELMORA_TEST(TestSharedElements)
#include "tst_shared_elements.moc"
