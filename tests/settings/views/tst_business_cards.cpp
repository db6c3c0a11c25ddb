// The business cards of the settings page: what each shows of the company and of this device's
// preferences, and the dialog each button opens.
#include "app_pages.h"
#include "app_state.h"
#include "backend/app_settings.h"
#include "kit/controls/cv_network_image.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/theme/theme_notifier.h"
#include "kit/util/asset_paths.h"
#include "screens/menu/menu_management_request.h"
#include "screens/settings/circle_image_frame.h"
#include "screens/settings/company_card.h"
#include "screens/settings/config_printing_request.h"
#include "screens/settings/config_simple_order_request.h"
#include "screens/settings/crud_company_request.h"
#include "screens/settings/crud_loyalty_request.h"
#include "screens/settings/loyalty_card.h"
#include "screens/settings/settings_widget.h"
#include "screens/settings/simple_orders_card.h"
#include "support/patience.h"
#include "support/screen_answers.h"
#include "support/test_main.h"
#include "support/test_session.h"
#include "ui/help/help_requests.h"

#include <QLabel>
#include <QTest>

using velmora::test::ScreenAnswers;
using velmora::test::TestSession;

namespace {

// Works on a copy: the company is taken out of the current company, changed by the caller's
// function and put back. The tests build the page first and call this afterwards, so what they
// check is the cards' redrawing, not their first drawing.
void setCompany(TestSession &session, const std::function<void(CompaniesStruct &)> &change)
{
    session->appState().updateCurrentCompanyStruct([&](CurrentCompanyStruct &current) {
        CompaniesStruct company = current.company();
        change(company);
        // `company` is a local copy, so without this line the change would be lost.
        current.setCompany(company);
    });
    // The update above only stores the change; this call announces it, and the cards redraw on the
    // announcement.
    session->appState().update();
}

} // namespace

// Qt Test runs each private slot as a test, once for each row of the `_data` slot of the same name
// where there is one. Each test makes its own session and page, so only the theme and the assets
// directory set in `initTestCase` are shared.
class TestBusinessCards final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ThemeNotifier::instance().setThemeMode(ThemeMode::Light);
        // Has to come before the company card's test, which loads its expected picture through
        // `assetPath`. The variable must name the source directory: unset, it reads as empty and
        // the path becomes "/assets".
        setAssetsDirectory(qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/assets"));
    }

    void companyCardShowsWhatIsThere_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("legal");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("no tax data") << QString() << QString() << QString() << QStringList{};
        // The stored day is year first and the card writes day, month and two-digit year:
        // 2019-04-01 reads 01/04/19. The start of activities comes before the legal name, and the
        // order counts because the lists are compared whole.
        QTest::newRow("a date-only start and a legal name")
            << QStringLiteral("2019-04-01") << QStringLiteral("La Esquina S.R.L.")
            << QStringLiteral("Bodegón")
            << QStringList{QStringLiteral("•\tInicio de Actividades: 01/04/19"),
                           QStringLiteral("•\tRazón Social: La Esquina S.R.L.")};
    }

    // The name always; the description and each tax line only when there is something to show.
    void companyCardShowsWhatIsThere()
    {
        QFETCH(QString, start);
        QFETCH(QString, legal);
        QFETCH(QString, description);
        QFETCH(QStringList, lines);
        TestSession session;
        SettingsWidget page(*session, otherAreaSettingsCard);
        setCompany(session, [&](CompaniesStruct &company) {
            company.setCompanyName(QStringLiteral("La Esquina"));
            company.setStartOfActivities(start);
            company.setLegalName(legal);
            company.setDescription(description);
        });
        auto *card = qobject_cast<CompanyCard *>(page.card(SettingsWidget::companyCard));
        QCOMPARE(card->findChild<QLabel *>(QStringLiteral("companyName"))->text(),
                 QStringLiteral("La Esquina"));
        // The page is never shown here, so `isVisible` would be false for every label. `isHidden`
        // still tells a label that was itself hidden from one that merely waits for its parent to
        // show.
        QCOMPARE(!card->findChild<QLabel *>(QStringLiteral("companyDescription"))->isHidden(),
                 !description.isEmpty());
        QCOMPARE(card->taxLines(), lines);
        // No logo: the error picture in the ring.
        QCOMPARE(card->logo()->image()->state(), CvNetworkImage::State::Failed);
        // Compares the pictures' contents with the file loaded afresh, so a failed state with some
        // other picture, or none, would not pass.
        QCOMPARE(card->logo()->image()->shownImage(),
                 QImage(assetPath(QStringLiteral("images/error_image.png"))));
    }

    void loyaltyCardLines_data()
    {
        QTest::addColumn<bool>("bonus");
        QTest::addColumn<bool>("cashback");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("both off")
            << false << false
            << QStringList{QStringLiteral("Regalo por primera compra: Desactivado"),
                           QStringLiteral("Saldo de regalo por cada orden (Cashback): Desactivado")};
        // The bonus amount is stored in this row too, but its line must stay away while the bonus
        // is off. Cashback alone is enough to bring the general rules.
        QTest::newRow("cashback only")
            << false << true
            << QStringList{QStringLiteral("Regalo por primera compra: Desactivado"),
                           QStringLiteral("Saldo de regalo por cada orden (Cashback): Activado"),
                           QStringLiteral("•\tPorcentaje de cashback: 5.00%"),
                           QStringLiteral("Configuración general"),
                           QStringLiteral("•\tMinutos para canjear: 90"),
                           QStringLiteral("•\tLímite de recompensas diarias: 3")};
        // The amount 1500.5 is written with a comma for the thousands and no padding of the
        // decimals: $1,500.5. The percentage beside it has two decimals in every case.
        QTest::newRow("both on") << true << true
                                 << QStringList{
                                        QStringLiteral("Regalo por primera compra: Activado"),
                                        QStringLiteral("•\tMonto: $1,500.5"),
                                        QStringLiteral("Saldo de regalo por cada orden (Cashback): Activado"),
                                        QStringLiteral("•\tPorcentaje de cashback: 5.00%"),
                                        QStringLiteral("Configuración general"),
                                        QStringLiteral("•\tMinutos para canjear: 90"),
                                        QStringLiteral("•\tLímite de recompensas diarias: 3")};
    }

    // The switches' words, their amount and percentage only while on, and the redemption rules
    // only while either is on.
    void loyaltyCardLines()
    {
        QFETCH(bool, bonus);
        QFETCH(bool, cashback);
        QFETCH(QStringList, lines);
        TestSession session;
        SettingsWidget page(*session, otherAreaSettingsCard);
        // All the amounts and limits are set in every row, so a line missing from the card is
        // missing because of the switches and not for want of a value.
        setCompany(session, [&](CompaniesStruct &company) {
            company.setFirstTimeBonus(bonus);
            company.setFirstTimeBonusAmount(1500.5);
            company.setCashbackPerOrder(cashback);
            // A fraction, not a percentage: 0.05 is shown as 5.00%.
            company.setCashbackPercentage(0.05);
            company.setTimeToRedeem(90);
            company.setRedemptionLimitPerDay(3);
        });
        QCOMPARE(qobject_cast<LoyaltyCard *>(page.card(SettingsWidget::loyaltyCard))->lines(), lines);
        // The text is the fraction times a hundred with two decimals, so 0.125 gives 12.50%, and
        // zero is written out rather than left empty.
        QCOMPARE(LoyaltyCard::cashbackText(0), QStringLiteral("0.00%"));
        QCOMPARE(LoyaltyCard::cashbackText(0.125), QStringLiteral("12.50%"));
    }

    // The defaults' names come from the whole cached lists; no id, or one no list holds, reads
    // "Sin configurar"; a row without a name shows nothing after the label.
    void simpleOrdersCardNames()
    {
        TestSession session;
        SettingsWidget page(*session, otherAreaSettingsCard);
        auto *card = qobject_cast<SimpleOrdersCard *>(page.card(SettingsWidget::simpleOrdersCard));
        QCOMPARE(card->registerLine()->text(), QStringLiteral("•\tCaja: Sin configurar"));
        QCOMPARE(card->methodLine()->text(), QStringLiteral("•\tMétodo de Pago: Sin configurar"));

        // The register carries a branch of its own, b9, and its name is still expected below: the
        // lookup must not be narrowed to one branch.
        CashRegistersStruct other;
        other.setCashRegisterId(QStringLiteral("reg-9"));
        other.setCashRegisterName(QStringLiteral("Caja de otra sucursal"));
        other.setBranchId(QStringLiteral("b9"));
        // Has an id but no name, so the lookup finds the row and has nothing to write.
        PaymentMethodsStruct unnamed;
        unnamed.setPaymentMethodId(QStringLiteral("pm-1"));
        session->appState().updateCacheManagerStruct([&](CacheManagerStruct &cache) {
            cache.setCashRegisters(QList<CashRegistersStruct>{other});
            cache.setPaymentMethods(QList<PaymentMethodsStruct>{unnamed});
        });
        session->appState().updateUserPreferencesStruct([](UserPreferencesStruct &preferences) {
            preferences.setDefaultCashRegisterId(QStringLiteral("reg-9"));
            preferences.setDefaultPaymentMethodId(QStringLiteral("pm-1"));
        });
        // One announcement serves both updates above, the cached lists and the preferences.
        session->appState().update();
        QCOMPARE(card->registerLine()->text(), QStringLiteral("•\tCaja: Caja de otra sucursal"));
        // The label ends after its space. Falling back to "Sin configurar" here would hide the
        // difference between a method that was found without a name and one that was not found.
        QCOMPARE(card->methodLine()->text(), QStringLiteral("•\tMétodo de Pago: "));
        // The cached list still holds reg-9; only the preference changes, to an id that no row
        // has.
        session->appState().updateUserPreferencesStruct([](UserPreferencesStruct &preferences) {
            preferences.setDefaultCashRegisterId(QStringLiteral("gone"));
        });
        session->appState().update();
        QCOMPARE(card->registerLine()->text(), QStringLiteral("•\tCaja: Sin configurar"));
    }

    // Each button opens its dialog and stays busy until it has closed; the loyalty card's help
    // icon opens the manual's loyalty page.
    void theButtonsOpenTheirDialogs()
    {
        TestSession session;
        // The help is offered only with the manual's address set.
        AppSettings settings;
        settings.setValue(QStringLiteral("manualUrl"), QStringLiteral("https://docs.example/manual"));
        // Goes into the session before the page is built from it, so the loyalty card finds the
        // address however early it reads it.
        session->setSettings(settings);
        SettingsWidget page(*session, otherAreaSettingsCard);
        page.resize(1280, 800);
        // The size and the showing get the buttons laid out, so that the clicks below land on
        // them.
        page.show();
        ScreenAnswers answers(*session);
        // The answers are registered before the first click. Each returns a text that
        // `answers.opened` collects, which is how the test knows which dialog was asked for and in
        // what order.
        answers.on<CrudCompanyRequest>([](const CrudCompanyRequest &) { return QStringLiteral("company"); })
            .on<CrudLoyaltyRequest>([](const CrudLoyaltyRequest &) { return QStringLiteral("loyalty"); })
            .on<ConfigSimpleOrderRequest>(
                [](const ConfigSimpleOrderRequest &) { return QStringLiteral("simple"); })
            .on<ConfigPrintingRequest>(
                [](const ConfigPrintingRequest &) { return QStringLiteral("printing"); })
            .on<MenuManagementRequest>([](const MenuManagementRequest &r) {
                // The same request serves editing and picking, so the text tells them apart; the
                // card must ask for editing.
                return r.isEditing ? QStringLiteral("menu, editing") : QStringLiteral("menu, picking");
            })
            .on<HelpPageRequest>([](const HelpPageRequest &r) { return QStringLiteral("help ") + r.path; });
        // The order of the clicks, and so the order of the texts expected at the end.
        const QStringList buttons = {
            QStringLiteral("editCompanyButton"), QStringLiteral("configureLoyaltyButton"),
            QStringLiteral("configureSimpleOrdersButton"), QStringLiteral("configurePrintingButton"),
            QStringLiteral("configureMenuButton")};
        for (const QString &name : buttons) {
            auto *button = page.findChild<CvButtonWidget *>(name);
            // A name that finds no button ends the test here and is printed, before a null pointer
            // is clicked.
            QVERIFY2(button, qPrintable(name));
            QTest::mouseClick(button, Qt::LeftButton);
        }
        // Searched for inside the loyalty card, so a help button elsewhere on the page cannot be
        // taken for it.
        QTest::mouseClick(page.card(SettingsWidget::loyaltyCard)
                              ->findChild<CorvaneIconButton *>(QStringLiteral("helpButton")),
                          Qt::LeftButton);
        // The dialogs may open after the clicks have returned, so the comparison is repeated while
        // events run. The whole list must match: a missing, extra or misplaced dialog fails. The
        // parentheses keep the macro from splitting the list at its commas.
        QTRY_COMPARE(
            answers.opened,
            (QStringList{QStringLiteral("company"), QStringLiteral("loyalty"), QStringLiteral("simple"),
                         QStringLiteral("printing"), QStringLiteral("menu, editing"),
                         QStringLiteral("help /configuracion/fidelizacion-de-clientes")}));
    }
};

// The class has Q_OBJECT and is defined in a source file, so the moc output has to be included
// after its definition, as below.
VELMORA_TEST(TestBusinessCards)
#include "tst_business_cards.moc"
