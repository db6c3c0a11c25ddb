/*
 * Runs a table of read calls through Qt Test and checks that the returned rows parse. Qt calls
 * initTestCase first, which signs in and fills the shared demo() record with row ids. The data
 * slot then registers pairs of request and row reader in the shared reads() map, and adds a test
 * row that carries only the map key. The test slot runs once per key, fetches the pair back, sends
 * the request with the ids from demo() and passes the returned rows to the reader. The order
 * matters: the ids must be in place before a request lambda runs, and a key must be registered
 * before it is fetched.
 */
#include "flow_backend.h"

#include "backend/api_requests/api_calls/cash_registers_group.h"
#include "backend/api_requests/api_calls/company_settings_group.h"
#include "backend/api_requests/api_calls/invoices_group.h"
#include "backend/api_requests/api_calls/menu_management_group.h"
#include "backend/api_requests/api_calls/metrics_group.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/api_requests/api_calls/user_and_clients_group.h"
#include "backend/schema/structs/arg_invoices_struct.h"
#include "backend/schema/structs/balance_history_struct.h"
#include "backend/schema/structs/branches_struct.h"
#include "backend/schema/structs/cash_count_payment_methods_struct.h"
#include "backend/schema/structs/cash_counts_struct.h"
#include "backend/schema/structs/cash_register_movements_struct.h"
#include "backend/schema/structs/clients_struct.h"
#include "backend/schema/structs/invited_users_struct.h"
#include "backend/schema/structs/metrics_struct.h"
#include "backend/schema/structs/order_invoices_struct.h"
#include "backend/schema/structs/order_payment_methods_struct.h"
#include "backend/schema/structs/orders_struct.h"
#include "backend/schema/structs/product_variant_history_struct.h"
#include "backend/schema/structs/sub_order_items_struct.h"
#include "backend/schema/structs/user_roles_by_branches_struct.h"
#include "backend/schema/structs/users_struct.h"
#include "backend/schema/structs/vw_cash_count_details_struct.h"
#include "support/test_main.h"

#include <QJsonDocument>
#include <QTest>

#include <functional>

using namespace flows;

namespace {

// Identifiers of demo rows, read once as the demo owner.
struct DemoRows {
    // Keeps the sign-in result; the request lambdas take their access token from here.
    Session owner;
    // The three ids form a chain: the order names its order invoice, and the order invoice names
    // its arg invoice. They must come from the same order so that the invoice reads find matching
    // rows.
    QString invoicedOrder, orderInvoice, argInvoice;
    // The open count belongs to this register, and the filter on closed counts uses the same
    // register.
    QString hallRegister, openHallCount;
    QStringList sectors;
    // Taken from a history row, not from a list of variants, so the variant is known to have
    // history.
    QString variant;
    QString ownerUserId;
};

// One instance lives for the whole process. It is handed out by mutable reference so that
// initTestCase can fill it and the request lambdas can read it later.
DemoRows &demo()
{
    static DemoRows rows;
    return rows;
}

// Turns a record reader into a check on one row: an empty string means accepted, other text is the
// reason for refusal. R must offer a static fromMapWithError that takes the JSON object and an
// error pointer and gives a result usable as a condition. The parsed record itself is dropped.
template <class R> QString readWith(const QJsonObject &row)
{
    QString error;
    if (R::fromMapWithError(row, &error))
        return {};
    // A refusal must not look like success. If the reader gives no record and leaves the error
    // empty, returning that empty text would pass the row, so a fixed word takes its place.
    return error.isEmpty() ? QStringLiteral("rejected") : error;
}

// Pairs a request with the check for its rows. Both are type-erased, so calls with different Args
// and record types fit in one map.
struct Read {
    // Receives the demo ids as a parameter instead of capturing them, so it sees the values
    // present when the request is sent.
    std::function<ApiCallResponse(const DemoRows &)> call;
    // Follows the contract of readWith: empty text accepts the row, other text becomes the failure
    // message.
    std::function<QString(const QJsonObject &)> read;
};

// QTestLib data rows are fetched by value and type, so the test data carries just a name and the
// functions stay in this map. The data slot writes it and the test slot looks names up in it.
QMap<QString, Read> &reads()
{
    static QMap<QString, Read> list;
    return list;
}

} // namespace

// The reads of the screens (beyond the cache) against the demo data, as the demo owner: each
// answers 2xx with rows that the client's record readers accept.
class TestOtherReads final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Checked before the sign-in, so a backend that is not running is reported as such and not
        // as a sign-in error. A failed check here makes Qt Test skip the test functions that
        // follow.
        QVERIFY2(standInRunning(), "the local_backend fixture is not running");
        DemoRows &d = demo();
        d.owner = signIn(seed::kOwner);
        QVERIFY2(d.owner.error.isEmpty(), qPrintable(d.owner.error));
        const QString t = d.owner.token;
        // Takes one invoiced order of the branch. If the array is empty, at(0) yields an undefined
        // value and toObject an empty object, so the ids below come out empty and the final check
        // of this slot stops the run instead of a crash.
        const QJsonObject invoiced =
            readRows(t, "/ORDERS?branch_id=eq." + seed::kBranch + "&order_invoice_id=not.is.null&limit=1")
                .at(0)
                .toObject();
        d.invoicedOrder = invoiced.value(QStringLiteral("order_id")).toString();
        d.orderInvoice = invoiced.value(QStringLiteral("order_invoice_id")).toString();
        // Follows the chain one step further: the order invoice id found above selects the row
        // that holds the arg invoice id.
        d.argInvoice = idAt(t, "/ORDER_INVOICES?order_invoice_id=eq." + d.orderInvoice, "arg_invoice_id");
        // The register is found by its display name, which has a space and an accented letter and
        // therefore goes through ApiValue::query before it joins the request path. Renaming the
        // register in the demo data breaks this lookup.
        d.hallRegister = idAt(t,
                              "/CASH_REGISTERS?branch_id=eq." + seed::kBranch + "&cash_register_name=eq." +
                                  ApiValue::query(QStringLiteral("Caja salón")),
                              "cash_register_id");
        // A null closed_at marks a count that is still open. The hall register needs one in the
        // demo data, as the orders, details and movements reads below use it.
        d.openHallCount = idAt(t, "/CASH_COUNTS?cash_register_id=eq." + d.hallRegister + "&closed_at=is.null",
                               "cash_count_id");
        // Collects the sector ids of the branch; the filtered orders read later joins them into
        // one comma-separated argument.
        for (const QJsonValue &s : readRows(t, "/SECTORS?branch_id=eq." + seed::kBranch))
            d.sectors.append(s.toObject().value(QStringLiteral("sector_id")).toString());
        // Reading the id from the history table ensures that the later history read for this
        // variant has at least one row to return.
        d.variant = idAt(t, "/PRODUCT_VARIANT_HISTORY?limit=1", "product_variant_id");
        d.ownerUserId = d.owner.userId;
        // Stops here when a lookup came back empty, so that missing demo data shows up once, at
        // its source, and not as a series of puzzling request failures.
        QVERIFY(!d.invoicedOrder.isEmpty() && !d.argInvoice.isEmpty() && !d.openHallCount.isEmpty() &&
                !d.sectors.isEmpty() && !d.variant.isEmpty());
    }

    void readsGiveRecords_data()
    {
        // The column must exist before newRow is called. It holds the key into reads(), not the
        // request itself.
        QTest::addColumn<QString>("call");
        // Registers one read under a single name that serves as map key, data tag and column
        // value. Names must be unique: a second insert with the same name would replace the first
        // pair, and both test rows would then run the second one. The tag also lets one read be
        // run alone from the command line, as in readsGiveRecords:getOrder.
        auto add = [](const char *name, std::function<ApiCallResponse(const DemoRows &)> call,
                      std::function<QString(const QJsonObject &)> read) {
            reads().insert(QLatin1String(name), Read{std::move(call), std::move(read)});
            QTest::newRow(name) << QString::fromLatin1(name);
        };
        add(
            "getOrder",
            [](const DemoRows &d) {
                // Designated initializers must follow the declaration order of the Args fields,
                // and fields left out keep their defaults. The same holds for the Args below.
                const GetOrderCall::Args a{.supabaseAccessToken = d.owner.token,
                                           .orderId = d.invoicedOrder,
                                           .userRoleId = seed::kOwnerRole};
                return run(OrdersGroup::getOrderCall, a);
            },
            &readWith<OrdersStruct>);
        add(
            "getOrdersFIlter",
            [](const DemoRows &d) {
                // The sectors travel as one string, so ids a and b become "a,b". The status and
                // invoice conditions are query fragments that bring their own leading ampersand.
                // Together they ask for orders that are neither cancelled nor invoiced, so the
                // demo data needs such an order in these sectors.
                const GetOrdersFIlterCall::Args a{
                    .supabaseAccessToken = d.owner.token,
                    .sectorId = d.sectors.join(u','),
                    .orderStatus = QStringLiteral("&order_is_canceled=eq.false"),
                    .startRange = 0,
                    .endRange = 9,
                    .invoicesConditional = QStringLiteral("&order_invoice_id=is.null"),
                    .userRoleId = seed::kOwnerRole};
                return run(OrdersGroup::getOrdersFIlterCall, a);
            },
            &readWith<OrdersStruct>);
        add(
            "getOrdersByUserRole",
            [](const DemoRows &d) {
                // Two role ids are joined with a comma as the roles to look for, while userRoleId
                // is the role of the signed-in owner who asks.
                const GetOrdersByUserRoleCall::Args a{.supabaseAccessToken = d.owner.token,
                                                      .startRange = 0,
                                                      .endRange = 19,
                                                      .userRolesId =
                                                          seed::kWaiterRole + u',' + seed::kCashierRole,
                                                      .userRoleId = seed::kOwnerRole};
                return run(OrdersGroup::getOrdersByUserRoleCall, a);
            },
            &readWith<OrdersStruct>);
        add(
            "getOrdersByCashCount",
            [](const DemoRows &d) {
                // The open hall count must have at least one order attached, since an empty answer
                // fails the test.
                const GetOrdersByCashCountCall::Args a{.supabaseAccessToken = d.owner.token,
                                                       .cashCountId = d.openHallCount,
                                                       .userRoleId = seed::kOwnerRole};
                return run(OrdersGroup::getOrdersByCashCountCall, a);
            },
            &readWith<OrdersStruct>);
        add(
            "getSubOrderItemsByOrder",
            [](const DemoRows &d) {
                const GetSubOrderItemsByOrderCall::Args a{.supabaseAccessToken = d.owner.token,
                                                          .orderId = d.invoicedOrder};
                return run(OrdersGroup::getSubOrderItemsByOrderCall, a);
            },
            &readWith<SubOrderItemsStruct>);
        add(
            "getOrderPaymentMethods",
            [](const DemoRows &d) {
                const GetOrderPaymentMethodsCall::Args a{.supabaseAccessToken = d.owner.token,
                                                         .orderId = d.invoicedOrder,
                                                         .userRoleId = seed::kOwnerRole};
                return run(OrdersGroup::getOrderPaymentMethodsCall, a);
            },
            &readWith<OrderPaymentMethodsStruct>);
        add(
            "getOrderInvoiceByID",
            [](const DemoRows &d) {
                // Uses the invoice of the same order that was picked during setup, so a matching
                // row is known to exist.
                const GetOrderInvoiceByIDCall::Args a{.supabaseAccessToken = d.owner.token,
                                                      .orderInvoiceId = d.orderInvoice,
                                                      .userRoleId = seed::kOwnerRole};
                return run(InvoicesGroup::getOrderInvoiceByIDCall, a);
            },
            &readWith<OrderInvoicesStruct>);
        add(
            "getArgInvoiceByID",
            [](const DemoRows &d) {
                const GetArgInvoiceByIDCall::Args a{.supabaseAccessToken = d.owner.token,
                                                    .argInvoiceId = d.argInvoice,
                                                    .userRoleId = seed::kOwnerRole};
                return run(InvoicesGroup::getArgInvoiceByIDCall, a);
            },
            &readWith<ArgInvoicesStruct>);
        add(
            "getCashCountFilter",
            [](const DemoRows &d) {
                const GetCashCountFilterCall::Args a{.supabaseAccessToken = d.owner.token,
                                                     .cashRegisterId = d.hallRegister,
                                                     .startRange = 0,
                                                     .endRange = 9,
                                                     .userRoleId = seed::kOwnerRole};
                return run(CashRegistersGroup::getCashCountFilterCall, a);
            },
            &readWith<CashCountsStruct>);
        add(
            "getCashCountPaymentMethods",
            [](const DemoRows &d) {
                // Setup stores only the open count, so this lambda sends an extra request for a
                // closed one on the same register just before the call under test. The demo data
                // must therefore hold both an open and a closed count for the hall register.
                const QString closed =
                    idAt(d.owner.token,
                         "/CASH_COUNTS?cash_register_id=eq." + d.hallRegister + "&closed_at=not.is.null",
                         "cash_count_id");
                const GetCashCountPaymentMethodsCall::Args a{.supabaseAccessToken = d.owner.token,
                                                             .cashCountId = closed,
                                                             .userRoleId = seed::kOwnerRole};
                return run(CashRegistersGroup::getCashCountPaymentMethodsCall, a);
            },
            &readWith<CashCountPaymentMethodsStruct>);
        add(
            "getCashCountDetails",
            [](const DemoRows &d) {
                const GetCashCountDetailsCall::Args a{.supabaseAccessToken = d.owner.token,
                                                      .cashCountId = d.openHallCount};
                return run(CashRegistersGroup::getCashCountDetailsCall, a);
            },
            &readWith<VwCashCountDetailsStruct>);
        add(
            "getCashRegisterMovementsByCashCount",
            [](const DemoRows &d) {
                // Reads the movements of the open count, which needs at least one movement in the
                // demo data; the next read covers the branch as a whole and parses with the same
                // record type.
                const GetCashRegisterMovementsByCashCountCall::Args a{.supabaseAccessToken = d.owner.token,
                                                                      .cashCountId = d.openHallCount,
                                                                      .userRoleId = seed::kOwnerRole};
                return run(CashRegistersGroup::getCashRegisterMovementsByCashCountCall, a);
            },
            &readWith<CashRegisterMovementsStruct>);
        add(
            "getCashRegisterMovementsByBranch",
            [](const DemoRows &d) {
                const GetCashRegisterMovementsByBranchCall::Args a{.supabaseAccessToken = d.owner.token,
                                                                   .branchId = seed::kBranch,
                                                                   .startRange = 0,
                                                                   .endRange = 9,
                                                                   .userRoleId = seed::kOwnerRole};
                return run(CashRegistersGroup::getCashRegisterMovementsByBranchCall, a);
            },
            &readWith<CashRegisterMovementsStruct>);
        add(
            "getBranchesByCompany",
            [](const DemoRows &d) {
                const GetBranchesByCompanyCall::Args a{.supabaseAccessToken = d.owner.token,
                                                       .companyId = seed::kCompany};
                return run(CompanySettingsGroup::getBranchesByCompanyCall, a);
            },
            &readWith<BranchesStruct>);
        add(
            "getUser",
            [](const DemoRows &d) {
                // The user id comes from the sign-in session, so the owner reads their own user
                // row.
                const GetUserCall::Args a{.supabaseAccessToken = d.owner.token, .userId = d.ownerUserId};
                return run(UserAndClientsGroup::getUserCall, a);
            },
            &readWith<UsersStruct>);
        add(
            "getUsersByCompany",
            [](const DemoRows &d) {
                const GetUsersByCompanyCall::Args a{.supabaseAccessToken = d.owner.token,
                                                    .companyId = seed::kCompany};
                return run(UserAndClientsGroup::getUsersByCompanyCall, a);
            },
            &readWith<UsersStruct>);
        add(
            "getUserSearch",
            [](const DemoRows &d) {
                // The search term is a complete address, so the demo data must keep a user who
                // matches it.
                const GetUserSearchCall::Args a{.supabaseAccessToken = d.owner.token,
                                                .search = QStringLiteral("mozo@velmora.test")};
                return run(UserAndClientsGroup::getUserSearchCall, a);
            },
            &readWith<UsersStruct>);
        add(
            "getBranchesandRolesUser",
            [](const DemoRows &d) {
                const GetBranchesandRolesUserCall::Args a{.supabaseAccessToken = d.owner.token,
                                                          .userId = d.ownerUserId,
                                                          .companyId = seed::kCompany};
                return run(UserAndClientsGroup::getBranchesandRolesUserCall, a);
            },
            &readWith<UserRolesByBranchesStruct>);
        add(
            "getInvitedUsers",
            [](const DemoRows &d) {
                const GetInvitedUsersCall::Args a{.supabaseAccessToken = d.owner.token,
                                                  .companyId = seed::kCompany};
                return run(UserAndClientsGroup::getInvitedUsersCall, a);
            },
            &readWith<InvitedUsersStruct>);
        // Uses nothing from the demo record, hence the unnamed parameter: the invited address is
        // fixed in the request, and the demo data must contain an invitation for it.
        add(
            "getInvitedUserInformation",
            [](const DemoRows &) {
                const GetInvitedUserInformationCall::Args a{.supabaseAccessToken = QString(),
                                                            .invitedUserEmail =
                                                                QStringLiteral("invitado@velmora.test")};
                return run(UserAndClientsGroup::getInvitedUserInformationCall, a);
            },
            &readWith<InvitedUsersStruct>);
        add(
            "getClient",
            [](const DemoRows &d) {
                const GetClientCall::Args a{.supabaseAccessToken = d.owner.token,
                                            .clientId = seed::kClientWithBalance};
                return run(UserAndClientsGroup::getClientCall, a);
            },
            &readWith<ClientsStruct>);
        add(
            "searchClientsByCompany",
            [](const DemoRows &d) {
                // Searches by a fragment of text, so at least one demo client of the company must
                // match it.
                const SearchClientsByCompanyCall::Args a{.supabaseAccessToken = d.owner.token,
                                                         .companyId = seed::kCompany,
                                                         .search = QStringLiteral("mart")};
                return run(UserAndClientsGroup::searchClientsByCompanyCall, a);
            },
            &readWith<ClientsStruct>);
        add(
            "getLastClientBalanceByCompany",
            [](const DemoRows &d) {
                // Asks for the same client and company as the history read that follows, and both
                // answers parse as balance history rows. The chosen client must have balance
                // entries, or the list would be empty and fail.
                const GetLastClientBalanceByCompanyCall::Args a{.supabaseAccessToken = d.owner.token,
                                                                .clientId = seed::kClientWithBalance,
                                                                .companyId = seed::kCompany};
                return run(UserAndClientsGroup::getLastClientBalanceByCompanyCall, a);
            },
            &readWith<BalanceHistoryStruct>);
        add(
            "getClientBalanceHistoryByCompany",
            [](const DemoRows &d) {
                // The range bounds are strings in these Args, while the paged order and cash reads
                // above take numbers.
                const GetClientBalanceHistoryByCompanyCall::Args a{.supabaseAccessToken = d.owner.token,
                                                                   .clientId = seed::kClientWithBalance,
                                                                   .companyId = seed::kCompany,
                                                                   .startRange = QStringLiteral("0"),
                                                                   .endRange = QStringLiteral("9")};
                return run(UserAndClientsGroup::getClientBalanceHistoryByCompanyCall, a);
            },
            &readWith<BalanceHistoryStruct>);
        add(
            "getProductVariantHistory",
            [](const DemoRows &d) {
                const GetProductVariantHistoryCall::Args a{.supabaseAccessToken = d.owner.token,
                                                           .productVariantId = d.variant};
                return run(MenuManagmentGroup::getProductVariantHistoryCall, a);
            },
            &readWith<ProductVariantHistoryStruct>);
        add(
            "postReadMetrics",
            [](const DemoRows &d) {
                // This call goes through the same checks as the others, so its metrics must also
                // arrive as a JSON array with at least one element.
                const PostReadMetricsCall::Args a{.supabaseAccessToken = d.owner.token,
                                                  .pBranchId = seed::kBranch,
                                                  .periodFilter = QStringLiteral("lifetime"),
                                                  .userRoleId = seed::kOwnerRole};
                return run(MetricsGroup::postReadMetricsCall, a);
            },
            &readWith<MetricsStruct>);
        add(
            "getClientsQuantityByCompany",
            [](const DemoRows &d) {
                const GetClientsQuantityByCompanyCall::Args a{.supabaseAccessToken = d.owner.token,
                                                              .companyId = seed::kCompany};
                return run(MetricsGroup::getClientsQuantityByCompanyCall, a);
            },
            [](const QJsonObject &row) {
                // A count has no record type, so the value is compared directly. A missing or
                // non-integer count becomes -1 and is refused just like a wrong total: 4 gives
                // empty text and passes, while 5 or -1 gives the message. Adding or removing a
                // demo client of this company means changing this number.
                return row.value(QStringLiteral("count")).toInteger(-1) == 4
                           ? QString()
                           : QStringLiteral("four demo clients");
            });
    }

    // Runs once per registered name. The checks go from the outside in, status, then array shape,
    // then row count, then the single rows, so that the first failure names the outermost problem.
    void readsGiveRecords()
    {
        QFETCH(QString, call);
        // Operator[] inserts an empty pair for an unknown key, and calling an empty std::function
        // throws. This relies on the data slot having registered each name that it adds as a test
        // row.
        const Read &r = reads()[call];
        const ApiCallResponse response = r.call(demo());
        QVERIFY2(response.succeeded(), qPrintable(describe(response)));
        // Reads by a single id are held to this as well: they must answer with an array of rows
        // and not with a bare object.
        QVERIFY2(response.jsonBody.isArray(), qPrintable(describe(response)));
        const QJsonArray list = rows(response);
        // Without this check an empty answer would skip the loop below and the test would pass
        // without having parsed a row.
        QVERIFY2(!list.isEmpty(), "the demo data has rows for every read");
        for (const QJsonValue &row : list) {
            const QString error = r.read(row.toObject());
            // The message joins the reader's reason with the full JSON of the row, which shows the
            // offending field without a second request. QVERIFY2 returns from the slot on failure,
            // so rows after the first refused one are not examined.
            QVERIFY2(error.isEmpty(), qPrintable(error + QStringLiteral(" in ") +
                                                 QString::fromUtf8(QJsonDocument(row.toObject()).toJson())));
        }
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a source
// file; without it the class would lack its meta-object code and fail to link.
VELMORA_TEST(TestOtherReads)
#include "tst_other_reads.moc"
