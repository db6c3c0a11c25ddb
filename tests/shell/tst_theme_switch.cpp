#include "shell_fixture.h"
#include "support/test_main.h"

#include "kit/controls/corvane_button_tab_bar.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"
#include "kit/util/cv_money.h"
#include "screens/home/home_widget.h"
#include "screens/orders/orders_widget.h"
#include "screens/orders/pay_order_widget.h"
#include "ui/account/dropdown_account_widget.h"
#include "ui/alert_dialogs/confirmation_dialog_widget.h"
#include "ui/help/about_us_widget.h"
#include "ui/help/shortcuts_widget.h"
#include "ui/navigation/placeholder_page.h"
#include "ui/navigation/side_nav_widget.h"
#include "ui/navigation/top_header_widget.h"
#include "ui/shared/comment_widget.h"
#include "ui/shared/select_payment_method_item_widget.h"
#include "ui/shared/warning_card_widget.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {
using ThemeColor = QColor (CorvaneTheme::*)() const;

enum class Sample {
    sideNavigation,
    header,
    accountMenu,
    confirmation,
    shortcuts,
    warningCard,
    comment,
    placeholder,
    paintedButton
};

// What a sample view shows that the theme decides: the colour of its surface at a point where
// nothing is drawn over it, and the colour of one of its texts (a label, or a painted control).
struct Probe {
    QPointer<QWidget> surface;
    QPoint point;
    ThemeColor background;
    QPointer<QWidget> text;
    ThemeColor textColor;
};

QLabel *labelWithText(const QWidget *root, const QString &text)
{
    for (QLabel *label : root->findChildren<QLabel *>())
        if (label->text() == text)
            return label;
    return nullptr;
}

// How near the nearest pixel of `image` comes to `color` (sum of the channel differences).
int nearest(const QImage &image, const QColor &color)
{
    int best = 3 * 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            best = qMin(best, qAbs(pixel.red() - color.red()) + qAbs(pixel.green() - color.green()) +
                                  qAbs(pixel.blue() - color.blue()));
        }
    return best;
}

QColor colorAt(QWidget *widget, QPoint point)
{
    return widget->grab().toImage().pixelColor(point * widget->grab().devicePixelRatio());
}

enum class Screen { paymentDialog, ordersPage };

// One pixel of a painted control that its role's colour decides.
struct PixelProbe {
    QByteArray what;
    QPointer<QWidget> control;
    QPoint point;
    ThemeColor color;
};

// The fill at the middle of a box's left end and its border at the middle of its top edge,
// `borderRow` pixels down.
QList<PixelProbe> boxProbes(const QByteArray &what, QWidget *box, ThemeColor fill, ThemeColor border,
                            int borderRow = 1)
{
    return {{what + " fill", box, QPoint(8, box->height() / 2), fill},
            {what + " border", box, QPoint(box->width() / 2, borderRow), border}};
}
} // namespace

Q_DECLARE_METATYPE(Sample)
Q_DECLARE_METATYPE(Screen)

// The views are built once; a theme change alone must change what they show.
class TestThemeSwitch final : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { ThemeNotifier::instance().setThemeMode(ThemeMode::Light); }

    void viewsFollowTheThemeWithoutRebuilding_data()
    {
        QTest::addColumn<Sample>("sample");
        QTest::newRow("side navigation") << Sample::sideNavigation;
        QTest::newRow("page header") << Sample::header;
        QTest::newRow("account menu") << Sample::accountMenu;
        QTest::newRow("confirmation dialog") << Sample::confirmation;
        QTest::newRow("shortcuts dialog") << Sample::shortcuts;
        QTest::newRow("warning card") << Sample::warningCard;
        QTest::newRow("comment") << Sample::comment;
        QTest::newRow("placeholder page") << Sample::placeholder;
        QTest::newRow("painted button") << Sample::paintedButton;
    }
    void viewsFollowTheThemeWithoutRebuilding()
    {
        QFETCH(Sample, sample);
        ThemeNotifier::instance().setThemeMode(ThemeMode::Light);
        ShellFixture fixture;
        fixture.signIn(
            ShellFixture::user(QStringLiteral("Ana"), QStringLiteral("Gil"), QStringLiteral("a@b.com")));

        std::unique_ptr<QWidget> view;
        HomeWidget *home = nullptr;
        Probe probe;
        switch (sample) {
        case Sample::sideNavigation:
        case Sample::header: {
            auto *page = new HomeWidget(*fixture.session);
            page->resize(1200, 800);
            view.reset(page);
            home = page;
            if (sample == Sample::sideNavigation) {
                probe = {page->sideNav(), QPoint(6, 400), &CorvaneTheme::primaryBackground,
                         labelWithText(page->sideNav(), QStringLiteral("Menu")),
                         &CorvaneTheme::secondaryText};
            } else {
                QLabel *greeting = nullptr;
                for (QLabel *label : page->topHeader()->findChildren<QLabel *>())
                    if (label->text().startsWith(QStringLiteral("¡")))
                        greeting = label;
                probe = {page->topHeader(), QPoint(400, 4), &CorvaneTheme::secondaryBackground, greeting,
                         &CorvaneTheme::primaryText};
            }
            break;
        }
        case Sample::accountMenu: {
            auto *menu = new DropdownAccountWidget(*fixture.session);
            view.reset(menu);
            probe = {menu, QPoint(6, 300), &CorvaneTheme::secondaryBackground,
                     labelWithText(menu, QStringLiteral("Cerrar sesión")), &CorvaneTheme::primaryText};
            break;
        }
        case Sample::confirmation: {
            auto *card =
                new ConfirmationDialogWidget(QStringLiteral("Cerrar sesión"), QStringLiteral("¿Seguro?"));
            card->resize(480, 240);
            view.reset(card);
            probe = {card, QPoint(8, 120), &CorvaneTheme::secondaryBackground,
                     card->findChild<QLabel *>("title"), &CorvaneTheme::primaryText};
            break;
        }
        case Sample::shortcuts: {
            auto *card = new ShortcutsWidget;
            view.reset(card);
            const QString keys = ShortcutsWidget::entries().constFirst().first;
            QLabel *chip = labelWithText(card, keys);
            probe = {chip, QPoint(3, 10), &CorvaneTheme::primaryBackground, chip, &CorvaneTheme::primaryText};
            break;
        }
        case Sample::warningCard: {
            auto *card = new WarningCardWidget(QStringLiteral("Sin conexión con la impresora"));
            card->resize(360, 60);
            view.reset(card);
            probe = {card, QPoint(4, 30), &CorvaneTheme::warning,
                     labelWithText(card, QStringLiteral("Sin conexión con la impresora")),
                     &CorvaneTheme::primaryText};
            break;
        }
        case Sample::comment: {
            auto *card = new CommentWidget(QStringLiteral("Sin sal"));
            card->resize(360, 60);
            view.reset(card);
            probe = {card, QPoint(4, 30), &CorvaneTheme::alternate,
                     labelWithText(card, QStringLiteral("Comentario: Sin sal")), &CorvaneTheme::primaryText};
            break;
        }
        case Sample::placeholder: {
            auto *page = new PlaceholderPage(QStringLiteral("Clientes"), QStringLiteral("Próximamente."));
            page->resize(600, 400);
            view.reset(page);
            probe = {page, QPoint(8, 300), &CorvaneTheme::primaryBackground,
                     labelWithText(page, QStringLiteral("Próximamente.")), &CorvaneTheme::secondaryText};
            break;
        }
        case Sample::paintedButton: {
            auto *card = new AboutUsWidget(*fixture.session);
            view.reset(card);
            auto *button = card->findChild<CvButtonWidget *>();
            probe = {button, QPoint(40, 4), &CorvaneTheme::secondaryBackground, button,
                     &CorvaneTheme::primaryText};
            break;
        }
        }
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        // The home page goes on building what its arrival adds once it has been drawn.
        if (home)
            QTRY_VERIFY(home->arrived());
        QVERIFY(probe.surface);
        QVERIFY(probe.text);
        const QList<QObject *> built = view->findChildren<QObject *>();

        for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark, ThemeMode::Light, ThemeMode::Dark}) {
            ThemeNotifier::instance().setThemeMode(mode);
            QCoreApplication::processEvents();
            const CorvaneTheme &theme =
                mode == ThemeMode::Dark ? CorvaneTheme::dark() : CorvaneTheme::light();
            const QByteArray where = QByteArray(mode == ThemeMode::Dark ? "dark" : "light");
            QCOMPARE(colorAt(probe.surface, probe.point), (theme.*probe.background)());
            const QColor text = (theme.*probe.textColor)();
            if (qobject_cast<QLabel *>(probe.text))
                QCOMPARE(probe.text->palette().color(QPalette::WindowText), text);
            // The text is drawn in that colour: some pixel of it comes close.
            QVERIFY2(nearest(probe.text->grab().toImage(), text) <= 30, where.constData());
        }
        // Nothing was built again: the same widgets, no more and no fewer.
        QCOMPARE(view->findChildren<QObject *>(), built);
    }

    // The painted controls of real screens (the payment dialog's boxes and buttons, the orders
    // page's tabs, sector box and header button) take their role's colours from the theme in
    // effect, back and forth, without the screen being built again.
    void paintedControlsOfScreensFollowTheTheme_data()
    {
        QTest::addColumn<Screen>("screen");
        QTest::newRow("payment dialog") << Screen::paymentDialog;
        QTest::newRow("orders page") << Screen::ordersPage;
    }
    void paintedControlsOfScreensFollowTheTheme()
    {
        QFETCH(Screen, screen);
        ThemeNotifier::instance().setThemeMode(ThemeMode::Light);
        ShellFixture fixture;
        fixture.signIn(
            ShellFixture::user(QStringLiteral("Ana"), QStringLiteral("Gil"), QStringLiteral("a@b.com")));

        std::unique_ptr<QWidget> view;
        QList<PixelProbe> probes;
        // A control whose icon or label is drawn in a colour of the theme: some pixel comes close.
        QList<std::pair<QPointer<QWidget>, ThemeColor>> inks;
        if (screen == Screen::paymentDialog) {
            auto *dialog = new PayOrderWidget(*fixture.session, QStringLiteral("o-1"),
                                              CvMoney::fromCents(150000), QStringLiteral("hall"));
            dialog->resize(600, 500);
            view.reset(dialog);
            view->show();
            QVERIFY(QTest::qWaitForWindowExposed(view.get()));
            QTRY_COMPARE(dialog->rows().size(), 1);
            SelectPaymentMethodItemWidget *row = dialog->rows().first();
            probes << boxProbes("register box", dialog->registerDropDown(),
                                &CorvaneTheme::secondaryBackground, &CorvaneTheme::alternate)
                   << boxProbes("method box", row->methodDropDown(), &CorvaneTheme::secondaryBackground,
                                &CorvaneTheme::alternate)
                   << boxProbes("outlined button", dialog->addButton(), &CorvaneTheme::secondaryBackground,
                                &CorvaneTheme::primary, 0)
                   << PixelProbe{"remove button", row->removeButton(),
                                 QPoint(row->removeButton()->width() / 2, 3),
                                 &CorvaneTheme::primaryBackground};
            inks << std::pair{QPointer<QWidget>(dialog->addButton()), &CorvaneTheme::primary}
                 << std::pair{QPointer<QWidget>(row->removeButton()), &CorvaneTheme::primaryText};
        } else {
            auto *page = new OrdersWidget(*fixture.session);
            page->resize(1200, 800);
            view.reset(page);
            view->show();
            QVERIFY(QTest::qWaitForWindowExposed(view.get()));
            QPushButton *chosen = page->tabBar()->tabButton(page->shownTab());
            QPushButton *other = page->tabBar()->tabButton((page->shownTab() + 1) % 3);
            probes << PixelProbe{"chosen tab", chosen, QPoint(10, chosen->height() / 2),
                                 &CorvaneTheme::primary}
                   << PixelProbe{"other tab", other, QPoint(10, other->height() / 2),
                                 &CorvaneTheme::secondaryBackground}
                   << PixelProbe{"other tab border", other, QPoint(other->width() / 2, 0),
                                 &CorvaneTheme::alternate}
                   << boxProbes("sector box", page->sectorDropDown(), &CorvaneTheme::secondaryBackground,
                                &CorvaneTheme::error);
            inks << std::pair{QPointer<QWidget>(other), &CorvaneTheme::primaryText}
                 << std::pair{QPointer<QWidget>(page->fullScreenButton()), &CorvaneTheme::primaryText};
        }
        for (const PixelProbe &probe : probes)
            QVERIFY2(probe.control, probe.what.constData());

        for (const ThemeMode mode : {ThemeMode::Dark, ThemeMode::Light, ThemeMode::Dark}) {
            ThemeNotifier::instance().setThemeMode(mode);
            QCoreApplication::processEvents();
            const CorvaneTheme &theme =
                mode == ThemeMode::Dark ? CorvaneTheme::dark() : CorvaneTheme::light();
            const QByteArray where = mode == ThemeMode::Dark ? " (dark)" : " (light)";
            for (const PixelProbe &probe : probes) {
                QVERIFY2(probe.control, (probe.what + where).constData());
                const QColor shown = colorAt(probe.control, probe.point);
                QVERIFY2(shown == (theme.*probe.color)(),
                         (probe.what + where + ": " + shown.name().toLatin1()).constData());
            }
            for (const auto &[control, color] : inks) {
                QVERIFY(control);
                QVERIFY2(nearest(control->grab().toImage(), (theme.*color)()) <= 30,
                         (control->objectName().toLatin1() + where).constData());
            }
        }
    }
};

VELMORA_TEST(TestThemeSwitch)
#include "tst_theme_switch.moc"
