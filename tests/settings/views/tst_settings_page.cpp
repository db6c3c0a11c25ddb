// The settings page: its grid of thirteen cards at each window width, what the cards draw from
// the application state, and what the page does when it opens and when the state changes.
#include "app_pages.h"
#include "app_state.h"
#include "backend/api_requests/api_manager.h"
#include "kit/cv_button_widget.h"
#include "kit/masonry_layout.h"
#include "kit/theme/theme_notifier.h"
#include "screens/branch_setup/crud_branch_request.h"
#include "screens/branch_setup/crud_cash_register_request.h"
#include "screens/branch_setup/crud_payment_method_request.h"
#include "screens/branch_setup/crud_sector_request.h"
#include "screens/settings/config_printing_request.h"
#include "screens/settings/config_simple_order_request.h"
#include "screens/settings/crud_company_request.h"
#include "screens/settings/crud_loyalty_request.h"
#include "screens/settings/settings_widget.h"
#include "screens/users/crud_invited_user_request.h"
#include "screens/users/crud_roles_and_role_permissions_request.h"
#include "session/cv_session.h"
#include "settings/model/settings_fixture.h"
#include "support/answer_waits.h"
#include "support/patience.h"
#include "support/screen_answers.h"
#include "support/test_main.h"
#include "support/test_session.h"
#include "ui/shared/card_shadows.h"
#include "ui/shared/settings_card.h"
#include "ui/shared/tab_stop_label.h"

#include <QJsonDocument>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

using velmora::test::TestSession;

namespace {

// The page in a window of the given width, shown.
struct ShownPage {
    explicit ShownPage(TestSession &session, int width) : page(*session, otherAreaSettingsCard)
    {
        page.resize(width, 800);
        page.show();
        (void)QTest::qWaitForWindowExposed(&page, velmora::test::kPatience);
        QCoreApplication::processEvents();
    }
    SettingsWidget page;
};

// Whether a shown text of `card` holds `text`.
bool cardShows(const SettingsCard *card, const QString &text)
{
    for (const QLabel *label : card->findChildren<QLabel *>())
        if (label->isVisible() && label->text().contains(text))
            return true;
    return false;
}

// A dialog of a card, answered as the dialog would end: `answer` makes the table answer its
// request by storing a change (without telling the state's views) or changing what the backend
// answers; the card then shows `shows`.
struct CardCase {
    const char *name;
    SettingsWidget::Position position;
    const char *button;
    std::function<void(velmora::test::ScreenAnswers &, settings_test::Fixture &)> answer;
    QString shows;
};

// The request `Request`, answered by `change`.
template <typename Request>
std::function<void(velmora::test::ScreenAnswers &, settings_test::Fixture &)>
answering(const char *name, std::function<void(settings_test::Fixture &)> change)
{
    return [name, change](velmora::test::ScreenAnswers &screens, settings_test::Fixture &f) {
        settings_test::Fixture *fixture = &f;
        screens.on<Request>([name](const Request &) { return QLatin1String(name); },
                            [change, fixture](const Request &) { change(*fixture); });
    };
}

// `list` and `item` after it.
template <typename Record> QList<Record> with(QList<Record> list, const Record &item)
{
    list.append(item);
    return list;
}

// Changes the cached lists as a dialog's write followed by a synchronisation would, but
// without the state's announcement.
void changeCache(settings_test::Fixture &f, const std::function<void(CacheManagerStruct &)> &change)
{
    f.session->appState().updateCacheManagerStruct(change);
}

// Changes the company in use the same way.
void changeCompany(settings_test::Fixture &f, const std::function<void(CompaniesStruct &)> &change)
{
    f.session->appState().updateCurrentCompanyStruct([&change](CurrentCompanyStruct &current) {
        CompaniesStruct company = current.company();
        change(company);
        current.setCompany(company);
    });
}

const std::vector<CardCase> &cardCases()
{
    static const std::vector<CardCase> cases = {
        {"company", SettingsWidget::companyCard, "editCompanyButton",
         answering<CrudCompanyRequest>("company",
                                       [](settings_test::Fixture &f) {
                                           changeCompany(f, [](CompaniesStruct &company) {
                                               company.setCompanyName(QStringLiteral("El Puerto"));
                                           });
                                       }),
         QStringLiteral("El Puerto")},
        {"loyalty", SettingsWidget::loyaltyCard, "configureLoyaltyButton",
         answering<CrudLoyaltyRequest>("loyalty",
                                       [](settings_test::Fixture &f) {
                                           changeCompany(f, [](CompaniesStruct &company) {
                                               company.setFirstTimeBonus(true);
                                           });
                                       }),
         QStringLiteral("Regalo por primera compra: Activado")},
        {"simple orders", SettingsWidget::simpleOrdersCard, "configureSimpleOrdersButton",
         answering<ConfigSimpleOrderRequest>(
             "simple orders",
             [](settings_test::Fixture &f) {
                 f.session->appState().updateUserPreferencesStruct([](UserPreferencesStruct &preferences) {
                     preferences.setDefaultCashRegisterId(QStringLiteral("cr1"));
                     preferences.setDefaultPaymentMethodId(QStringLiteral("pm1"));
                 });
             }),
         QStringLiteral("Método de Pago: Efectivo")},
        {"printing", SettingsWidget::printingCard, "configurePrintingButton",
         answering<ConfigPrintingRequest>("printing",
                                          [](settings_test::Fixture &f) {
                                              f.session->appState().updateUserPreferencesStruct(
                                                  [](UserPreferencesStruct &p) { p.setTicketWidth(58); });
                                          }),
         QStringLiteral("Ancho del papel: 58 mm")},
        {"branches", SettingsWidget::branchesCard, "createBranchButton",
         answering<CrudBranchRequest>(
             "branches",
             [](settings_test::Fixture &f) {
                 f.answers.insert("/rest/v1/BRANCHES",
                                  settings_test::reply(200, settings_test::json(QJsonArray{
                                                                QJsonObject{{"branch_id", "b1"},
                                                                            {"company_id", "c1"},
                                                                            {"branch_name", "Centro"},
                                                                            {"branch_number", 1}},
                                                                QJsonObject{{"branch_id", "b2"},
                                                                            {"company_id", "c1"},
                                                                            {"branch_name", "Puerto Madero"},
                                                                            {"branch_number", 2}}})));
             }),
         QStringLiteral("Puerto Madero")},
        {"roles", SettingsWidget::rolesCard, "createRoleButton",
         answering<CrudRolesAndRolePermissionsRequest>("roles",
                                                       [](settings_test::Fixture &f) {
                                                           changeCache(f, [](CacheManagerStruct &cache) {
                                                               RolesStruct role;
                                                               role.setRoleId(QStringLiteral("ro2"));
                                                               role.setCompanyId(QStringLiteral("c1"));
                                                               role.setRoleName(QStringLiteral("Encargado"));
                                                               cache.setRoles(with(cache.roles(), role));
                                                           });
                                                       }),
         QStringLiteral("Encargado")},
        {"users", SettingsWidget::usersCard, "inviteUserButton",
         answering<CrudInvitedUserRequest>(
             "users",
             [](settings_test::Fixture &f) {
                 f.answers.insert(
                     "/rest/v1/INVITED_USERS",
                     settings_test::reply(200, settings_test::json(QJsonArray{QJsonObject{
                                                   {"invited_user_id", "i1"},
                                                   {"company_id", "c1"},
                                                   {"invited_user_email", "nuevo@bar.example"}}})));
             }),
         QStringLiteral("Email: nuevo@bar.example")},
        {"payment methods", SettingsWidget::paymentMethodsCard, "createPaymentMethodButton",
         answering<CrudPaymentMethodRequest>(
             "payment methods",
             [](settings_test::Fixture &f) {
                 changeCache(f, [](CacheManagerStruct &cache) {
                     PaymentMethodsStruct method;
                     method.setPaymentMethodId(QStringLiteral("pm2"));
                     method.setCompanyId(QStringLiteral("c1"));
                     method.setPaymentMethodName(QStringLiteral("Transferencia"));
                     cache.setPaymentMethods(with(cache.paymentMethods(), method));
                 });
             }),
         QStringLiteral("Transferencia")},
        {"sectors", SettingsWidget::sectorsCard, "createSectorButton",
         answering<CrudSectorRequest>("sectors",
                                      [](settings_test::Fixture &f) {
                                          changeCache(f, [](CacheManagerStruct &cache) {
                                              SectorsStruct sector;
                                              sector.setSectorId(QStringLiteral("s2"));
                                              sector.setBranchId(QStringLiteral("b1"));
                                              sector.setSectorName(QStringLiteral("Terraza"));
                                              cache.setSectors(with(cache.sectors(), sector));
                                          });
                                      }),
         QStringLiteral("Terraza")},
        {"cash registers", SettingsWidget::cashRegistersCard, "createCashRegisterButton",
         answering<CrudCashRegisterRequest>(
             "cash registers",
             [](settings_test::Fixture &f) {
                 changeCache(f, [](CacheManagerStruct &cache) {
                     CashRegistersStruct cashRegister;
                     cashRegister.setCashRegisterId(QStringLiteral("cr2"));
                     cashRegister.setSectorId(QStringLiteral("s1"));
                     cashRegister.setBranchId(QStringLiteral("b1"));
                     cashRegister.setCashRegisterName(QStringLiteral("Caja barra"));
                     cache.setCashRegisters(with(cache.cashRegisters(), cashRegister));
                 });
             }),
         QStringLiteral("Caja barra")},
    };
    return cases;
}

// What every case starts from, drawn by the cards: the branch's sector "Salón" with its
// register, and the company's cash method.
void cardCaseState(TestSession &session)
{
    session->appState().updateCacheManagerStruct([](CacheManagerStruct &cache) {
        SectorsStruct sector;
        sector.setSectorId(QStringLiteral("s1"));
        sector.setBranchId(QStringLiteral("b1"));
        sector.setSectorName(QStringLiteral("Salón"));
        cache.setSectors(QList<SectorsStruct>{sector});
        CashRegistersStruct cashRegister;
        cashRegister.setCashRegisterId(QStringLiteral("cr1"));
        cashRegister.setSectorId(QStringLiteral("s1"));
        cashRegister.setBranchId(QStringLiteral("b1"));
        cashRegister.setCashRegisterName(QStringLiteral("Caja salón"));
        cache.setCashRegisters(QList<CashRegistersStruct>{cashRegister});
        PaymentMethodsStruct cash;
        cash.setPaymentMethodId(QStringLiteral("pm1"));
        cash.setCompanyId(QStringLiteral("c1"));
        cash.setPaymentMethodName(QStringLiteral("Efectivo"));
        cache.setPaymentMethods(QList<PaymentMethodsStruct>{cash});
    });
    session->appState().update();
}

QString titleOf(const SettingsCard *card)
{
    const auto *title = card->findChild<QLabel *>(QStringLiteral("cardTitle"));
    return title ? title->text() : QString();
}

} // namespace

class TestSettingsPage final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ThemeNotifier::instance().setThemeMode(ThemeMode::Light); }

    // The thirteen positions in their order, each the card its position names.
    void thePositionsHoldTheirCards()
    {
        TestSession session;
        SettingsWidget page(*session, otherAreaSettingsCard);
        const QStringList expected = {
            QStringLiteral("Información de la empresa"),
            QStringLiteral("Fidelización"),
            QStringLiteral("Configuración de órdenes simples"),
            QStringLiteral("Configuración de la Impresión"),
            QStringLiteral("Configuración del Menú"),
            QStringLiteral("Sucursales"),
            QStringLiteral("Roles"),
            QStringLiteral("Usuarios"),
            QStringLiteral("Métodos de Pago"),
            QStringLiteral("Turnos"),
            QStringLiteral("Sectores"),
            QStringLiteral("Cajas"),
            QStringLiteral("Danger Zone"),
        };
        QCOMPARE(page.grid()->count(), int(SettingsWidget::positionCount));
        QStringList titles;
        for (int position = 0; position < page.grid()->count(); ++position) {
            auto *card = qobject_cast<SettingsCard *>(page.grid()->itemAt(position)->widget());
            QCOMPARE(card, page.card(SettingsWidget::Position(position)));
            titles << titleOf(card);
        }
        QCOMPARE(titles, expected);
    }

    // The raised cards' shadow is drawn by one layer under them, not by an effect on each card
    // (which would render the whole card into an image and blur it again for any repaint in
    // it): no card carries an effect, and the shadow shows just under each shown raised card,
    // where the cards stand at each width.
    void theShadowLiesUnderTheRaisedCards_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("one column") << 470;
        QTest::newRow("two columns") << 1280;
    }
    void theShadowLiesUnderTheRaisedCards()
    {
        QFETCH(int, width);
        TestSession session;
        ShownPage shown(session, width);
        QWidget *grid = shown.page.findChild<QWidget *>(QStringLiteral("settingsGrid"));
        QVERIFY(grid);
        QTRY_VERIFY(grid->width() > 0);
        const QImage picture = grid->grab().toImage();
        const QColor background = shown.page.findChild<QWidget *>(QStringLiteral("settingsBody"))
                                      ->grab()
                                      .toImage()
                                      .pixelColor(2, 2);
        int raised = 0;
        for (int position = 0; position < SettingsWidget::positionCount; ++position) {
            SettingsCard *card = shown.page.card(SettingsWidget::Position(position));
            QVERIFY2(!card->graphicsEffect(), qPrintable(card->objectName()));
            if (!card->isRaised() || card->isHidden())
                continue;
            ++raised;
            // Two pixels under the middle of its lower edge.
            const QPoint under(card->geometry().center().x(), card->geometry().bottom() + 3);
            QVERIFY2(picture.pixelColor(under).lightness() < background.lightness(),
                     qPrintable(card->objectName()));
        }
        QVERIFY(raised > 0);
    }

    // A page built again (every visit builds it anew) copies the shadows the earlier one made
    // rather than blurring them again.
    void aPageBuiltAgainFindsItsShadowsMade()
    {
        TestSession session;
        QImage first;
        QSize size;
        {
            ShownPage shown(session, 1280);
            auto *layer = shown.page.findChild<CardShadows *>();
            QVERIFY(layer);
            size = shown.page.card(SettingsWidget::companyCard)->size();
            first = layer->shadowOf(size, 1);
        }
        ShownPage again(session, 1280);
        auto *layer = again.page.findChild<CardShadows *>();
        QVERIFY(layer);
        QCOMPARE(layer->shadowOf(size, 1).cacheKey(), first.cacheKey());
    }

    void theWindowWidthDecidesTheLayout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("bottomSpace");
        QTest::newRow("478") << 478 << 1 << true;
        // From 479 two columns may stand, where two cards fit side by side: not yet.
        QTest::newRow("479") << 479 << 1 << true;
        QTest::newRow("640") << 640 << 2 << true;
        QTest::newRow("766") << 766 << 2 << true;
        // The side navigation takes 270 of 767.
        QTest::newRow("767") << 767 << 1 << false;
        QTest::newRow("1024") << 1024 << 2 << false;
        QTest::newRow("1280") << 1280 << 2 << false;
    }

    // One column below 479, and from there two where every card keeps its minimum width side by
    // side, else one; the 100-high space under the grid below 767 only. A resize lays the same
    // cards out again. The grid never stands wider than the page shows it.
    void theWindowWidthDecidesTheLayout()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(bool, bottomSpace);
        TestSession session;
        ShownPage shown(session, 1280);
        shown.page.resize(width, 800);
        QCoreApplication::processEvents();
        QCOMPARE(shown.page.grid()->columnCount(), width < 479 ? 1 : 2);
        QCOMPARE(shown.page.bottomSpace()->isVisible(), bottomSpace);
        QCOMPARE(shown.page.bottomSpace()->height(), 100);
        QSet<int> used;
        for (int position = 0; position < SettingsWidget::positionCount; ++position) {
            used << shown.page.grid()->columnOf(position);
            const SettingsCard *card = shown.page.card(SettingsWidget::Position(position));
            if (card->isVisible())
                QVERIFY2(card->width() >= card->minimumSizeHint().width(), qPrintable(card->objectName()));
        }
        QCOMPARE(used.size(), columns);
        const auto *scroll = shown.page.findChild<QScrollArea *>(QStringLiteral("settingsScroll"));
        QVERIFY(scroll);
        QVERIFY(scroll->widget()->width() <= scroll->viewport()->width());
    }

    // The shifts card never shows, in either layout, but keeps its turn: the card after it goes
    // one spacing further down in the column it fell into.
    void theShiftsCardKeepsItsTurnUnseen()
    {
        TestSession session;
        for (const int width : {400, 1280}) {
            ShownPage shown(session, width);
            SettingsCard *shifts = shown.page.card(SettingsWidget::shiftsCard);
            QVERIFY(!shifts->isVisible());
            const int column = shown.page.grid()->columnOf(SettingsWidget::shiftsCard);
            QVERIFY(column >= 0);
            // The last visible card of that column before the shifts, and the next one in it.
            int before = -1;
            int after = -1;
            for (int position = 0; position < SettingsWidget::positionCount; ++position) {
                if (shown.page.grid()->columnOf(position) != column || position == SettingsWidget::shiftsCard)
                    continue;
                if (position < SettingsWidget::shiftsCard)
                    before = position;
                else if (after < 0)
                    after = position;
            }
            QVERIFY(before >= 0 && after >= 0);
            const QRect upper = shown.page.card(SettingsWidget::Position(before))->geometry();
            const QRect lower = shown.page.card(SettingsWidget::Position(after))->geometry();
            QCOMPARE(lower.top() - upper.bottom() - 1, 2 * 18);
        }
    }

    // Every text of every card is as tall as its lines need at the width it got, in both layouts.
    void textsAreNeverCutShort()
    {
        TestSession session;
        for (const int width : {420, 1280}) {
            ShownPage shown(session, width);
            for (const TabStopLabel *label : shown.page.findChildren<TabStopLabel *>()) {
                if (!label->isVisible())
                    continue;
                QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->text()));
            }
        }
    }

    // A change the application state announces redraws the cards.
    void theCardsFollowTheState()
    {
        TestSession session;
        ShownPage shown(session, 1280);
        auto *width =
            shown.page.card(SettingsWidget::printingCard)->findChild<QLabel *>(QStringLiteral("widthLine"));
        QCOMPARE(width->text(), QStringLiteral("•\tAncho del papel: 80 mm"));
        // A preference stored without an announcement shows at the next drawing.
        session->appState().updateUserPreferencesStruct(
            [](UserPreferencesStruct &preferences) { preferences.setTicketWidth(58); });
        QCOMPARE(width->text(), QStringLiteral("•\tAncho del papel: 80 mm"));
        session->appState().update();
        QCOMPARE(width->text(), QStringLiteral("•\tAncho del papel: 58 mm"));
    }

    // Every card that opens a dialog shows what the dialog saved as soon as it has closed, also
    // where the dialog told no view: each case's dialog stores its change without an
    // announcement (or the backend's list changes), and the card shows it once the dialog is
    // closed. (The menu card and the danger zone show nothing a dialog saves; the shifts card
    // never shows.)
    void everyCardShowsWhatItsDialogSaved_data()
    {
        QTest::addColumn<int>("index");
        for (int index = 0; index < int(cardCases().size()); ++index)
            QTest::newRow(cardCases().at(index).name) << index;
    }
    void everyCardShowsWhatItsDialogSaved()
    {
        QFETCH(int, index);
        const CardCase &shown = cardCases().at(index);
        settings_test::Fixture f;
        velmora::test::ScreenAnswers screens(*f.session);
        shown.answer(screens, f);
        ShownPage page(f.session, 1280);
        QTRY_VERIFY(page.page.arrived());
        cardCaseState(f.session);
        // The page's arrival and the lists its cards read are over: nothing else draws the cards.
        QVERIFY(velmora::test::quiet(*f.session->api().network()));
        SettingsCard *card = page.page.card(shown.position);
        QVERIFY2(!cardShows(card, shown.shows), qPrintable(shown.shows));

        auto *button = card->findChild<CvButtonWidget *>(QLatin1String(shown.button));
        QVERIFY2(button, shown.button);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(screens.opened, QStringList{QLatin1String(shown.name)});
        QTRY_VERIFY2(cardShows(card, shown.shows), qPrintable(shown.shows));
    }

    // Opening the page marks no navigation entry (stored at once) before the synchronisation
    // starts, even when it fails.
    void openingMarksNoEntryBeforeTheSync()
    {
        settings_test::Fixture f;
        f.answers.insert("/rest/v1/CACHE_MANAGER_STATUS",
                         settings_test::reply(500, R"({"message":"caído"})"));
        f.session->appState().updateAppValuesStruct([](AppValuesStruct &values) { values.setUiIndex(2); });
        int indexAtSync = 99;
        f.server.setHandler([&](const velmora::test::RecordedRequest &request) {
            if (request.path() == "/rest/v1/CACHE_MANAGER_STATUS" && indexAtSync == 99)
                indexAtSync = int(f.session->appState().appValues().uiIndex());
            return f.answer(request);
        });
        ShownPage shown(f.session, 1280);
        QTRY_VERIFY(indexAtSync != 99);
        QCOMPARE(indexAtSync, -1);
        QCOMPARE(f.session->appState().appValues().uiIndex(), qint64(-1));
        velmora::test::runSync(f.session.store->whenIdle());
        const std::optional<QString> text =
            velmora::test::runSync(f.session.store->getString(CvAppState::appValuesKey));
        QVERIFY(text);
        const std::optional<AppValuesStruct> stored =
            AppValuesStruct::fromSerializableMap(QJsonDocument::fromJson(text->toUtf8()).object());
        QVERIFY(stored);
        QCOMPARE(stored->uiIndex(), qint64(-1));
    }
};

VELMORA_TEST(TestSettingsPage)
#include "tst_settings_page.moc"
