// The help, manual and contact links open their configured addresses; with an address left empty
// (as the shipped settings leave them) a link is not offered, or says that its address is not set.
#include "support/dialog_over_window.h"
#include "support/patience.h"
#include "support/shell_fixture.h"
#include "support/test_main.h"

#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "screens/clients/clients_widget.h"
#include "screens/home/welcome_widget.h"
#include "screens/orders/create_order_widget.h"
#include "screens/orders/create_simple_order_widget.h"
#include "screens/settings/config_simple_order_widget.h"
#include "screens/settings/crud_loyalty_widget.h"
#include "screens/settings/loyalty_card.h"
#include "screens/settings/settings_model.h"
#include "ui/access_blocked_widget.h"
#include "ui/account/dropdown_account_widget.h"
#include "ui/help/about_us_widget.h"
#include "ui/help/embedded_web_page.h"
#include "ui/help/help_center_widget.h"
#include "ui/help/web_view_widget.h"
#include "ui/shared/menu_item_widget.h"
#include "ui/shared/record_dialog_frame.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QUrl>

#include <memory>
#include <optional>

// Receives the addresses the application hands to the browser.
class OpenedAddresses final : public QObject
{
    Q_OBJECT

public:
    // Qt calls the slot by its name, so "open" must stay a slot under that name. While this object
    // lives, https addresses are recorded here instead of reaching a browser.
    OpenedAddresses() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    // The handler is registered for the whole process; left in place, it would outlast the object
    // it belongs to.
    ~OpenedAddresses() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    // In the order they were opened, so comparing the whole list also catches an address opened
    // twice.
    QStringList opened;

public slots:
    // The encoded form keeps escapes such as %20, so the tests compare exactly what would be sent.
    void open(const QUrl &url) { opened.append(QString::fromUtf8(url.toEncoded())); }
};

namespace {
const QString kManual = QStringLiteral("https://docs.velmora.example/velmora");

// Only the addresses named are configured.
AppSettings settingsWith(const QHash<QString, QString> &addresses)
{
    // Keys that are not named keep the value a new AppSettings gives them.
    AppSettings settings;
    for (auto it = addresses.begin(); it != addresses.end(); ++it)
        settings.setValue(it.key(), it.value());
    return settings;
}

// Looks the button up by object name at any depth; null when there is none.
CvButtonWidget *button(const QWidget *root, const QString &name)
{
    return root->findChild<CvButtonWidget *>(name);
}

// Uses isHidden because most cards here are never shown themselves: isVisible would be false for
// all their children. A missing widget counts as not shown.
bool shown(const QWidget *widget)
{
    return widget && !widget->isHidden();
}

// Null when the widget has no such label, which some tests use as the sign that an address was
// accepted.
QLabel *notice(const QWidget *root)
{
    return root->findChild<QLabel *>(QStringLiteral("addressNotice"));
}
} // namespace

// The settings are set on the session before each widget is built from it, so the tests cover what
// a widget offers from the start, not how it follows a later change.
class TestHelpLinks final : public QObject
{
    Q_OBJECT

private slots:
    void accountMenuOffersTheConfiguredPages_data()
    {
        QTest::addColumn<bool>("configured");
        QTest::newRow("addresses empty") << false;
        QTest::newRow("addresses set") << true;
    }
    void accountMenuOffersTheConfiguredPages()
    {
        QFETCH(bool, configured);
        ShellFixture fixture;
        fixture.signIn(
            ShellFixture::user(QStringLiteral("Ana"), QStringLiteral("Gil"), QStringLiteral("ana@shop.com")));
        fixture.session->setSettings(
            configured
                ? settingsWith({{"manualUrl", kManual}, {"supportAnchorUrl", kManual + "#necesitas-ayuda"}})
                : AppSettings());
        // Declared after the fixture, so the window and the menu it owns are destroyed while the
        // session still exists.
        QWidget window;
        window.resize(900, 700);
        auto *menu = new DropdownAccountWidget(*fixture.session, &window);
        window.show();
        // One comparison covers both rows: the entry must be present when configured and absent
        // when not.
        QCOMPARE(menu->rowLabels().contains(QStringLiteral("Manual de Uso")), configured);
        QCOMPARE(menu->rowLabels().contains(QStringLiteral("Contacto")), configured);
        // The help centre opens either way: it says itself what it cannot offer.
        QVERIFY(menu->rowLabels().contains(QStringLiteral("Centro de Ayuda")));
        if (!configured)
            return;
        QTest::mouseClick(menu->row(QStringLiteral("Contacto")), Qt::LeftButton);
        QPointer<WebViewWidget> page;
        // The page appears some time after the click, so each poll searches for it again and
        // stores what it finds.
        QTRY_VERIFY((page = window.findChild<WebViewWidget *>()) && page->isVisible());
        // The part after # must survive, as it leads to the contact section of the manual page.
        QCOMPARE(page->url(), kManual + QStringLiteral("#necesitas-ayuda"));
        QVERIFY(page->findChild<EmbeddedWebPage *>());
        QVERIFY(!notice(page));
    }

    void helpCentreShowsWhatIsConfigured_data()
    {
        // The settings filled in, then the buttons expected to show for them.
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("nothing") << QStringList() << QStringList();
        QTest::newRow("forms only") << QStringList({"bugReportFormUrl", "suggestionFormUrl"})
                                    << QStringList({"bugReportButton", "suggestionButton"});
        QTest::newRow("bug reports and the manual") << QStringList({"bugReportFormUrl", "manualUrl"})
                                                    << QStringList({"bugReportButton", "manualButton"});
        QTest::newRow("everything")
            << QStringList({"bugReportFormUrl", "suggestionFormUrl", "manualUrl", "supportChatUrl"})
            << QStringList({"bugReportButton", "suggestionButton", "manualButton", "supportChatButton"});
    }
    void helpCentreShowsWhatIsConfigured()
    {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, buttons);
        ShellFixture fixture;
        fixture.signIn(
            ShellFixture::user(QStringLiteral("Ana"), QStringLiteral("Gil"), QStringLiteral("ana@shop.com")));
        QHash<QString, QString> addresses;
        // Each address ends in the name of its setting, so the address opened later tells which
        // setting the button used.
        for (const QString &key : keys)
            addresses.insert(key, QStringLiteral("https://help.velmora.example/") + key);
        fixture.session->setSettings(settingsWith(addresses));
        HelpCenterWidget card(*fixture.session);
        // Goes through all four buttons, not just the expected ones, so a button without an
        // address is caught as well.
        for (const QString &name :
             QStringList({"bugReportButton", "suggestionButton", "manualButton", "supportChatButton"}))
            QCOMPARE(shown(button(&card, name)), buttons.contains(name));
        // With nothing to offer it says so rather than showing an empty card.
        QCOMPARE(shown(notice(&card)), buttons.isEmpty());
        if (buttons.isEmpty()) {
            QCOMPARE(notice(&card)->text(),
                     QStringLiteral("Las direcciones de ayuda no están configuradas."));
            return;
        }
        // A configured form opens in the browser with the user's ids.
        OpenedAddresses browser;
        card.show();
        // This button is there in each row that gets this far, because they all set
        // bugReportFormUrl. A new row without it could not use this click.
        QTest::mouseClick(button(&card, QStringLiteral("bugReportButton")), Qt::LeftButton);
        // The spaces in the parameter names arrive as %20. No role is selected, so "User Role ID"
        // is sent with an empty value rather than left out.
        QTRY_COMPARE(
            browser.opened,
            QStringList{"https://help.velmora.example/bugReportFormUrl?User%20ID=user-1&User%20Role%20ID="});
    }

    void webViewPageNeedsAnAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("page");
        // The second row is what remains when a page's path is appended to an empty manual
        // address: the text is not empty, yet it leads nowhere.
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("a path under an empty manual address") << "/ordenes/crear-una-orden" << false;
        QTest::newRow("an address") << kManual + "/ordenes/crear-una-orden" << true;
    }
    void webViewPageNeedsAnAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, page);
        WebViewWidget card(address);
        // Looks for existence rather than visibility: without an address neither the web page nor
        // the browser button may be created, and the notice takes their place.
        QCOMPARE(card.findChild<EmbeddedWebPage *>() != nullptr, page);
        QCOMPARE(card.findChild<QWidget *>(QStringLiteral("openInBrowserButton")) != nullptr, page);
        QCOMPARE(notice(&card) != nullptr, !page);
        // Only read without a page; with one, the notice is null.
        if (!page)
            QCOMPARE(notice(&card)->text(), QStringLiteral("Esta dirección no está configurada."));
    }

    void aboutOffersTheVersionHistoryWhenConfigured_data()
    {
        QTest::addColumn<bool>("configured");
        QTest::newRow("addresses empty") << false;
        QTest::newRow("addresses set") << true;
    }
    void aboutOffersTheVersionHistoryWhenConfigured()
    {
        QFETCH(bool, configured);
        ShellFixture fixture;
        // All three addresses are set or none, so the history button and both logos change
        // together.
        fixture.session->setSettings(configured
                                         ? settingsWith({{"versionHistoryUrl", kManual + "/otros"},
                                                         {"vendorWebsiteUrl", "https://vendor.example/"},
                                                         {"productWebsiteUrl", "https://velmora.example/"}})
                                         : AppSettings());
        AboutUsWidget card(*fixture.session);
        QCOMPARE(shown(button(&card, QStringLiteral("versionHistoryButton"))), configured);
        // The logos take the keyboard only when they lead somewhere.
        int focusableLogos = 0;
        // The comparison adds 1 for each label that takes focus by Tab and 0 for the others. The
        // vendor's and the product's logo make 2 when configured.
        for (const QLabel *label : card.findChildren<QLabel *>())
            focusableLogos += label->focusPolicy() == Qt::TabFocus;
        QCOMPARE(focusableLogos, configured ? 2 : 0);
    }

    void updateButtonSaysWhenNoInstallerIsConfigured_data()
    {
        QTest::addColumn<QString>("installer");
        // The empty address is passed on as a setting like any other, so this row covers a key
        // that is present but blank.
        QTest::newRow("empty") << QString();
        QTest::newRow("set") << "https://velmora.example/descargas/velmora.exe";
    }
    void updateButtonSaysWhenNoInstallerIsConfigured()
    {
        QFETCH(QString, installer);
        ShellFixture fixture;
        fixture.session->setSettings(settingsWith({{"installerDownloadUrl", installer}}));
        AccessBlockedWidget page(*fixture.session, true, QStringLiteral("1.4.0"));
        page.resize(900, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page, velmora::test::kPatience));
        // The notice exists from the start but stays hidden until it is needed. The page is on
        // screen here, so isVisible gives a true answer.
        QVERIFY(!notice(&page)->isVisible());
        // Must exist before the click, or the address would go to the real browser.
        OpenedAddresses browser;
        QTest::mouseClick(button(&page, QStringLiteral("updateButton")), Qt::LeftButton);
        if (installer.isEmpty()) {
            // The notice is awaited first; by then the click has been handled, and the check that
            // nothing was opened means something.
            QTRY_VERIFY(notice(&page)->isVisible());
            QCOMPARE(notice(&page)->text(), QStringLiteral("Esta dirección no está configurada."));
            QVERIFY(browser.opened.isEmpty());
        } else {
            // The whole list is compared, so the installer must be opened exactly once and with
            // its address unchanged.
            QTRY_COMPARE(browser.opened, QStringList{installer});
            QVERIFY(!notice(&page)->isVisible());
        }
    }

    void welcomeGuideNeedsTheManual_data()
    {
        QTest::addColumn<bool>("configured");
        QTest::newRow("manual address empty") << false;
        QTest::newRow("manual address set") << true;
    }
    void welcomeGuideNeedsTheManual()
    {
        QFETCH(bool, configured);
        ShellFixture fixture;
        // The guide button depends on the manual's address, the one setting that differs between
        // the two rows.
        fixture.session->setSettings(configured ? settingsWith({{"manualUrl", kManual}}) : AppSettings());
        WelcomeWidget welcome(*fixture.session);
        QCOMPARE(shown(button(&welcome, QStringLiteral("guideButton"))), configured);
    }

    // Every "?" that opens a page of the manual shows only while the manual's address is set, as
    // the other links to such addresses; none leads to a page saying the address is not set.
    void helpIconsNeedTheManual_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("configured");
        // Each of the six screens gets two rows, twelve in all. The names are matched as text in
        // the test, where one that fits no branch ends up as the simple-order settings dialog.
        for (const char *screen : {"clients page", "loyalty card", "order creation", "simple order creation",
                                   "loyalty dialog", "simple-order settings dialog"}) {
            QTest::addRow("%s, manual address empty", screen) << QString::fromUtf8(screen) << false;
            QTest::addRow("%s, manual address set", screen) << QString::fromUtf8(screen) << true;
        }
    }
    void helpIconsNeedTheManual()
    {
        QFETCH(QString, screen);
        QFETCH(bool, configured);
        ShellFixture fixture;
        fixture.session->setSettings(configured ? settingsWith({{"manualUrl", kManual}}) : AppSettings());
        CvSession &session = *fixture.session;
        // Declared before the view, so it is destroyed after the card that is given it.
        SettingsModel settingsModel(session);
        // A row fills either the view or the dialog, never both; the optional leaves the dialog
        // unbuilt for the plain screens.
        std::unique_ptr<QWidget> view;
        std::optional<velmora::test::DialogOverWindow> dialog;
        QWidget *help = nullptr;
        if (screen == QStringLiteral("clients page")) {
            view = std::make_unique<ClientsWidget>(session);
        } else if (screen == QStringLiteral("loyalty card")) {
            view = std::make_unique<LoyaltyCard>(SettingsCardContext{session, settingsModel});
        } else if (screen == QStringLiteral("order creation")) {
            view = std::make_unique<CreateOrderWidget>(session, QString(), QString());
        } else if (screen == QStringLiteral("simple order creation")) {
            // The callback the widget asks for does nothing here, as the test never gets to the
            // point of creating an order.
            view = std::make_unique<CreateSimpleOrderWidget>(session, QString(),
                                                             []() -> QCoro::Task<> { co_return; });
        } else {
            const bool loyalty = screen == QStringLiteral("loyalty dialog");
            // The dialogs are opened through their own static functions, which need a window to
            // lie over. The flag is captured by value and the session by reference, as it lives
            // until the test ends.
            dialog.emplace([&session, loyalty](QWidget *window) {
                return loyalty ? CrudLoyaltyWidget::openAndWait(session, window)
                               : ConfigSimpleOrderWidget::openAndWait(session, window);
            });
            auto *frame = dialog->window.findChild<RecordDialogFrame *>();
            // The frame hands out its help button itself. If no dialog opened, the pointer stays
            // null and the row with an address fails.
            help = frame ? frame->helpButton() : nullptr;
        }
        // The plain screens are searched by object name, which is therefore part of what this test
        // relies on.
        if (!help && view)
            help = view->findChild<QWidget *>(QStringLiteral("helpButton"));
        // A missing button and a hidden one both pass without the address; with it, the button
        // must exist and not be hidden.
        QCOMPARE(shown(help), configured);
    }
};

// Two classes in this source use Q_OBJECT, and the moc code included below serves both.
VELMORA_TEST(TestHelpLinks)
#include "tst_help_links.moc"
