// A company registered through the stand-in starts with what its welcome promises: sample
// roles, payment methods, a register in every selling sector, a dining room with tables and a
// menu, so that its owner takes, charges and prints a table order at once.
#include "actions/cache_actions.h"
#include "actions/role_actions.h"
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/app_settings.h"
#include "backend/schema/structs/orders_struct.h"
#include "backend/schema/structs/sub_order_items_struct.h"
#include "kit/print/ticket_print_sink.h"
#include "sales_setup.h"
#include "support/kept_tickets.h"
#include "support/pdf_tools.h"
#include "support/test_main.h"
#include "support/test_session.h"
#include "test_backend.h"
#include "ui/tickets/print_control_ticket.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace flows;
using namespace velmora::test;

// The company is registered once and shared by the test functions, which Qt Test runs in the order
// they are declared. The first just reads its rows; the second adds a paid order to it.
class TestNewCompanyFlow final : public QObject
{
    Q_OBJECT

private slots:
    // A failed check here makes Qt Test skip the test functions, so none of them runs on a company
    // that was not registered.
    void initTestCase()
    {
        QVERIFY2(standInRunning(), "the local_backend fixture is not running");
        m_company = registerCompany(QStringLiteral("recien"));
        QVERIFY2(m_company.error.isEmpty(), qPrintable(m_company.error));
    }

    // Every sector an order is sold in has a register to charge it into, the counter's and the
    // delivery's included; beside the owner's, the sample roles the welcome names.
    void startsWithARegisterInEverySellingSectorAndSampleRoles()
    {
        const QString token = m_company.owner.token;
        // Read with the owner's own token, so the rows are those the owner can see.
        const QJsonArray sectors = readRows(token, "/SECTORS?branch_id=eq." + m_company.branchId);
        QStringList names;
        for (const QJsonValue &sector : sectors) {
            const QJsonObject row = sector.toObject();
            const QString name = row.value(QStringLiteral("sector_name")).toString();
            names << name;
            // Looked up from the register's side: an empty id means that no register points at
            // this sector, and the message then names the sector.
            const QString registerId = idAt(
                token, "/CASH_REGISTERS?sector_id=eq." + row.value(QStringLiteral("sector_id")).toString(),
                "cash_register_id");
            QVERIFY2(!registerId.isEmpty(), qPrintable(name + QStringLiteral(" has no register")));
        }
        // The query asks for no order, so the names are sorted and the expected list is written in
        // sorted order. A missing, extra or repeated sector fails the comparison.
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("Delivery"), QStringLiteral("Mostrador"),
                                     QStringLiteral("Salón"), QStringLiteral("Venta simple")}));

        QStringList roles;
        for (const QJsonValue &role : readRows(token, "/ROLES?company_id=eq." + m_company.companyId))
            roles << role.toObject().value(QStringLiteral("role_name")).toString();
        roles.sort();
        QCOMPARE(roles, (QStringList{QStringLiteral("Cajero"), QStringLiteral("Dueño"),
                                     QStringLiteral("Encargado"), QStringLiteral("Mozo")}));
        // The table order in the next test is paid with this cash method.
        QVERIFY(!paymentMethods(token, m_company.companyId).cash.isEmpty());
    }

    // The owner, signed in to the application, takes a table order from the sample menu, charges
    // it into the dining room's register and prints its control ticket.
    void takesChargesAndPrintsATableOrderAtOnce()
    {
        const Place place = firstBranch(m_company);
        QVERIFY2(place.error.isEmpty(), qPrintable(place.error));
        // The order, its payment and its items need these ids, so a gap in the sample data is
        // reported here and not as a failed call later on.
        QVERIFY2(!place.tableId.isEmpty() && !place.hallRegister.isEmpty() && !place.milanesa.isEmpty() &&
                     !place.smallSoda.isEmpty(),
                 "the first branch has no table, register of the dining room or menu");
        const Methods methods = paymentMethods(m_company.owner.token, m_company.companyId);

        const TestBackend &backend = TestBackend::instance();
        // The session has to point at the running backend before signIn and the calls that follow
        // it.
        m_session->setBackend(backend.apiUrl, backend.anonKey);
        AppSettings settings;
        settings.setValue(QStringLiteral("productWebsiteUrl"), QStringLiteral("https://velmora.example"));
        m_session->setSettings(settings);
        runSync(m_session->auth().signIn(m_company.owner.userId, m_company.owner.token, std::nullopt,
                                         std::nullopt, std::nullopt));
        // With no matching row, QJsonArray::at gives an undefined value; the check on role comes
        // before its first dereference.
        const auto role = UserRolesStruct::maybeFromMap(
            readRows(m_company.owner.token, "/USER_ROLES?user_role_id=eq." + place.userRoleId).at(0));
        QVERIFY(role);
        CvAppState &state = m_session->appState();
        // Just the role and the branch's id are set by hand. They have to be in place before
        // cacheManager and updateCurrentCompany run on this state.
        state.update([&] {
            CurrentCompanyStruct selection;
            selection.setUserRole(*role);
            BranchesStruct branch;
            branch.setBranchId(place.branchId);
            selection.setBranch(branch);
            state.setCurrentCompany(selection);
        });
        runSync(cacheManager(*m_session));
        runSync(updateCurrentCompany(*m_session, *role));

        ApiManager &api = m_session->api();
        const QString orderId = tableOrder(api, place, place.tableId, /*close=*/true);
        QVERIFY(!orderId.isEmpty());
        PayOrderCall::Args pay;
        // The payment equals the order's total: 9500 for the milanesa and 3600 for the soda make
        // 13100, the sum the ticket shows at the end.
        pay.pOrderPaymentMethodsJson = QList<OrderedJson>{payment(methods.cash, 13100.0)};
        pay.pCashRegisterId = place.hallRegister;
        pay.pOrderId = orderId;
        pay.userRoleId = place.userRoleId;
        const ApiCallResponse paid = runSync(OrdersGroup::payOrderCall.call(api, pay));
        QVERIFY2(paid.succeeded(), qPrintable(describe(paid)));

        const QString token = m_company.owner.token;
        // The order is read again from the backend, so paidAt shows that the payment was stored
        // and not merely answered with a success.
        const auto order =
            OrdersStruct::maybeFromMap(readRows(token, "/ORDERS?order_id=eq." + orderId).at(0));
        QVERIFY(order);
        QVERIFY(!order->paidAt().isEmpty());
        const QString subOrder = idAt(token, "/SUB_ORDERS?order_id=eq." + orderId, "sub_order_id");
        QList<SubOrderItemsStruct> items;
        // A row that can't be turned into an item is left out, and the count of 2 below then
        // fails.
        for (const QJsonValue &row : readRows(token, "/SUB_ORDER_ITEMS?sub_order_id=eq." + subOrder))
            if (const auto item = SubOrderItemsStruct::maybeFromMap(row))
                items.append(*item);
        QCOMPARE(items.size(), 2);

        // The sink keeps the printed tickets in memory for the checks below, and the callback
        // collects the error texts, so a failed print shows its reason.
        KeptTickets sink;
        QStringList failures;
        runSync(printControlTicket(state, m_session->settings(), *order, items, sink,
                                   [&](const QString &error, const QString &) { failures << error; }));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        QCOMPARE(sink.printed.size(), 1);
        // first() needs a non-empty list; the size check above leaves the test function when
        // nothing was printed.
        const QStringList lines = tickets_test::PdfTools().lines(sink.printed.first());
        // contains() on a string list compares whole lines, so the item's name and its price must
        // stand together on one line of the ticket, exactly as written here.
        for (const QString &expected :
             {QStringLiteral("Sector: Salón"), QStringLiteral("Milanesa con papas $9,500"),
              QStringLiteral("Gaseosa - Gaseosa 500 ml $3,600"), QStringLiteral("Total $13,100")})
            QVERIFY2(lines.contains(expected),
                     qPrintable(expected + QStringLiteral(" not in:\n") + lines.join('\n')));
    }

private:
    // Filled in by initTestCase and only read afterwards.
    Company m_company;
    TestSession m_session;
};

VELMORA_TEST(TestNewCompanyFlow)
#include "tst_new_company_flow.moc"
