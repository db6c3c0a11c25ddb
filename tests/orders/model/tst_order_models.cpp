// The order screens' sequences on a scripted backend: what they send, in which order, what they
// ask, and which answers they keep.
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/api_requests/api_manager.h"
#include "screens/clients/search_clients_model.h"
#include "screens/orders/create_order_model.h"
#include "screens/orders/discounts_model.h"
#include "screens/orders/edit_order_model.h"
#include "screens/orders/edit_product_variant_model.h"
#include "screens/orders/order_detail_model.h"
#include "screens/orders/order_list_model.h"
#include "screens/orders/order_summary_model.h"
#include "screens/orders/paid_order_panel_model.h"
#include "support/answer_waits.h"
#include "support/orders_fixture.h"
#include "support/patience.h"
#include "support/test_main.h"

#include <QCoroSignal>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace orders_test;
using velmora::test::runSync;

// Data tables keep their cells in QVariant, so a type used with addColumn and QFETCH has to be
// known to the meta-type system. The macro specialises a template and therefore stands at global
// scope, before the first use.
Q_DECLARE_METATYPE(OrderState)
Q_DECLARE_METATYPE(OrderDetailModel::Visibility)
Q_DECLARE_METATYPE(CreateOrderModel::CreationCall)

namespace {

// Builds the answer of a read of ORDERS: a JSON array holding one row. Keys in extra are inserted
// last and replace a default of the same name, so orderRow(3, {{"client_id", "c-9"}}) is order
// number 3 with a client, and passing "order_id" would change the id.
QByteArray orderRow(int number, const QJsonObject &extra = {})
{
    QJsonObject row{
        {"order_id", "o-1"}, {"order_number", number}, {"sector_id", "s-1"}, {"created_by", kRole}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        row.insert(it.key(), it.value());
    return json(QJsonArray{row});
}

// For rows a test expects to read as an order. The result is unwrapped without a check, so a row
// meant to be refused belongs with maybeFromMap instead, as in stateTable.
OrdersStruct orderOf(const QJsonObject &row)
{
    return OrdersStruct::fromMap(row).value();
}

// A picked variant that carries its id and nothing else. Name and price are left out on purpose of
// the helper's callers: where a test checks them, they come from the menu that cacheMenu put in
// the cache under the same id.
ProductVariantsStruct variant(const QString &id)
{
    ProductVariantsStruct picked;
    picked.setProductVariantId(id);
    return picked;
}

// The body of the callbacks handed to the models. It is a free coroutine because its parameter is
// copied into the coroutine frame, while a capturing lambda that is itself a coroutine keeps its
// captures in the closure. A QCoro::Task starts at once, so the count has risen by the time the
// call returns. The int must outlive the task.
QCoro::Task<> countCall(int *calls)
{
    ++*calls;
    co_return;
}

// A menu of products without variants, each sold as its one variant at its price, put in the cache
// as the synchronisation does.
void cacheMenu(CvSession &session, const QList<std::pair<QString, double>> &products)
{
    CvAppState &state = session.appState();
    state.update([&] {
        // Works on a copy of the cached lists and puts it back whole, so lists other than products
        // and variants keep their contents. Those two are replaced, not merged: a second call with
        // fewer products takes the missing ones off the menu, which aProductGoneFromTheMenuIsNamed
        // relies on.
        CacheManagerStruct lists = state.cacheManager();
        QList<ProductsStruct> rows;
        QList<ProductVariantsStruct> variants;
        for (const auto &[name, price] : products) {
            ProductsStruct product;
            // The ids are derived from the name, so a test can address the product sold as "Flan"
            // as variant "v-Flan" without keeping a list of ids.
            product.setProductId(QStringLiteral("p-") + name);
            product.setProductName(name);
            product.setHasVariants(false);
            rows.append(product);
            ProductVariantsStruct sold;
            sold.setProductVariantId(QStringLiteral("v-") + name);
            // Ties the variant to its product; the two rows are otherwise linked by nothing but
            // their shared name.
            sold.setProductId(product.productId());
            sold.setProductVariantName(name);
            sold.setPrice(price);
            variants.append(sold);
        }
        lists.setProducts(rows);
        lists.setProductVariants(variants);
        state.setCacheManager(lists);
    });
}

// Keeps the answers of screens and questions back until the test opens it.
class AnswerGate final : public QObject
{
    Q_OBJECT

public:
    // Gives a function that starts one wait per call, so the same gate can hold several answers.
    // The lambda is no coroutine itself: it passes the pointer on to untilOpen, whose frame has
    // its own copy, and so the wait does not depend on the std::function staying alive.
    std::function<QCoro::Task<>()> hold()
    {
        const QPointer<AnswerGate> gate(this);
        return [gate] { return untilOpen(gate); };
    }
    // Releases the waits that have already begun. A signal is not remembered, so a wait begun
    // after this call stays suspended until the next one; a test has to make sure its sequence is
    // waiting before it opens the gate.
    void open() { emit opened(); }

signals:
    void opened();

private:
    // Static and given a QPointer, so it needs no living gate to start: if the gate has gone by
    // then, it ends at once instead of awaiting a signal of a deleted object.
    static QCoro::Task<> untilOpen(QPointer<AnswerGate> gate)
    {
        if (gate)
            co_await qCoro(gate.data(), &AnswerGate::opened);
    }
};

// Runs a sequence to its end and records that it got there. Both parameters are taken by value, so
// the frame owns the sequence and a share of the flag. The flag stays false while the sequence is
// suspended, which lets a test poll it and do other things in between.
QCoro::Task<> noteEnd(QCoro::Task<> sequence, std::shared_ptr<bool> ended)
{
    co_await std::move(sequence);
    *ended = true;
}

// A sequence of the order sheet and the screen or question it waits on.
enum class SheetWait {
    clientSearchToLink,
    questionToUnlink,
    editorThenReload,
    questionToCancel,
    searchToCreate
};

// Keeps the model and its running sequence apart, so that a test can destroy the model by
// resetting the pointer while the sequence is still suspended and can be awaited afterwards.
struct Waiting {
    std::unique_ptr<QObject> model;
    QCoro::Task<> sequence;
};

// Creates the model that owns the sequence and starts it. Because tasks start at once, the
// sequence has already run up to its first suspension when this returns. The gate and the scripted
// answers must therefore be set on the backend before the call.
Waiting startWaiting(CvSession &session, SheetWait wait)
{
    switch (wait) {
    case SheetWait::clientSearchToLink: {
        auto model = std::make_unique<OrderDetailModel>(session, QStringLiteral("o-1"));
        // Started in a statement of its own: the initialisers in the braces below run left to
        // right, so calling the model there would use a pointer that had just been moved from and
        // is null. The other cases follow the same order.
        QCoro::Task<> sequence = model->linkClient();
        return {std::move(model), std::move(sequence)};
    }
    case SheetWait::questionToUnlink: {
        auto model = std::make_unique<OrderDetailModel>(session, QStringLiteral("o-1"));
        QCoro::Task<> sequence = model->unlinkClient();
        return {std::move(model), std::move(sequence)};
    }
    case SheetWait::editorThenReload: {
        auto model = std::make_unique<OrderDetailModel>(session, QStringLiteral("o-1"));
        QCoro::Task<> sequence = model->edit();
        return {std::move(model), std::move(sequence)};
    }
    case SheetWait::questionToCancel: {
        auto model = std::make_unique<OrderListModel>(session);
        // Cancelling belongs to the order list's model, unlike the other questions here. The empty
        // action means there is no host to redraw, so what the test sees sent comes from the
        // cancellation alone.
        QCoro::Task<> sequence = model->cancel(orderOf({{"order_id", "o-1"}}), CvAsyncAction());
        return {std::move(model), std::move(sequence)};
    }
    // The last case leaves the switch and is handled below it, so that the function returns a
    // value on each path the compiler can see.
    case SheetWait::searchToCreate:
        break;
    }
    // An empty table id makes this an order without a table.
    auto model = std::make_unique<CreateOrderModel>(session, QStringLiteral("s-1"), QString());
    QCoro::Task<> sequence = model->searchClient();
    return {std::move(model), std::move(sequence)};
}

// A sequence of the order screens whose call waits for another's renewal of the token.
enum class RenewalWait { closing, clientInfo, balance };

// Expects a renewal of the token to be under way already, held by the server. The sequence started
// here then waits for that renewal before its own request goes out. Called earlier, it would start
// the renewal itself and the test would check another path.
Waiting startBehindRenewal(CvSession &session, RenewalWait wait)
{
    switch (wait) {
    case RenewalWait::closing: {
        auto model = std::make_unique<OrderListModel>(session);
        // The order has no closing time, so this takes the closing branch of closeOrReopen; with a
        // closing time it would reopen.
        QCoro::Task<> sequence = model->closeOrReopen(orderOf({{"order_id", "o-1"}}), CvAsyncAction());
        return {std::move(model), std::move(sequence)};
    }
    case RenewalWait::clientInfo: {
        auto model = std::make_unique<OrderDetailModel>(session, QStringLiteral("o-1"));
        QCoro::Task<> sequence = model->showClientInfo();
        return {std::move(model), std::move(sequence)};
    }
    case RenewalWait::balance:
        break;
    }
    auto model =
        std::make_unique<DiscountsModel>(session, orderOf({{"order_id", "o-1"}, {"client_id", "c-1"}}));
    QCoro::Task<> sequence = model->loadBalance();
    return {std::move(model), std::move(sequence)};
}

} // namespace

// These two enums live in the unnamed namespace above, so their declarations have to wait until it
// is closed, and still come before the addColumn calls in the class below.
Q_DECLARE_METATYPE(SheetWait)
Q_DECLARE_METATYPE(RenewalWait)

class TestOrderModels final : public QObject
{
    Q_OBJECT

private slots:
    // "Generar Factura Fiscal" opens the invoice road, which prints the ticket of what it issues;
    // the panel then only reloads its host, so the customer gets one copy.
    void generatingAnInvoicePrintsOneTicket()
    {
        OrdersBackend backend;
        // After the sheet, the order has its invoice.
        backend.bodies[QStringLiteral("/ORDERS")] = R"([{"order_id":"o-1","order_invoice_id":"oi-1"}])";
        backend.bodies[QStringLiteral("/ORDER_INVOICES")] =
            R"([{"order_invoice_id":"oi-1","arg_invoice_id":"a-1"}])";
        backend.bodies[QStringLiteral("/ARG_INVOICES")] = R"([{"arg_invoice_id":"a-1","cae":1}])";
        PaidOrderPanelModel panel(*backend.session);
        // Captured by reference in the callback below, so it must live until runSync has returned.
        int reloads = 0;
        OrdersStruct order;
        order.setOrderId(QStringLiteral("o-1"));
        runSync(panel.generateInvoice(order, [&reloads]() -> QCoro::Task<> {
            ++reloads;
            co_return;
        }));
        // The whole list is compared, not just its last entry: a ticket opened by the panel itself
        // would add a second entry and fail here, even with the invoice opened correctly.
        QCOMPARE(backend.screens.opened, QStringList{QStringLiteral("invoice:o-1")});
        QCOMPARE(reloads, 1);
    }

    // The state of every combination of the three deciding columns, each absent, null, empty
    // (the times) or false (the flag), or set: the first rule that matches decides.
    void stateTable_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<OrderState>("state");
        // Undefined stands for a column to leave out of the row, and a default QJsonValue is a
        // JSON null. The two need separate entries because a reader can treat a missing key and a
        // null differently.
        const QList<QPair<QString, QJsonValue>> flags{
            {QStringLiteral("absent"), QJsonValue(QJsonValue::Undefined)},
            {QStringLiteral("null"), QJsonValue()},
            {QStringLiteral("false"), false},
            {QStringLiteral("true"), true}};
        const QList<QPair<QString, QJsonValue>> times{
            {QStringLiteral("absent"), QJsonValue(QJsonValue::Undefined)},
            {QStringLiteral("null"), QJsonValue()},
            {QStringLiteral("empty"), QStringLiteral("")},
            {QStringLiteral("set"), QStringLiteral("2024-05-01 13:45:10.000Z")}};
        // Four flags, four payment times and four closing times give 64 rows, each named after its
        // three choices, so a failing combination can be read from the test's output.
        for (const auto &[flagName, flag] : flags)
            for (const auto &[paidName, paid] : times)
                for (const auto &[closingName, closing] : times) {
                    QJsonObject row{{"order_id", "o-1"}};
                    // The key is inserted just for defined values, which keeps "absent" a row
                    // truly without the column.
                    if (!flag.isUndefined())
                        row.insert(QStringLiteral("order_is_canceled"), flag);
                    if (!paid.isUndefined())
                        row.insert(QStringLiteral("paid_at"), paid);
                    if (!closing.isUndefined())
                        row.insert(QStringLiteral("closing_at"), closing);
                    // The expected state, in order of precedence. A true flag wins over both
                    // times: true, set, set is cancelled. Otherwise a set payment time wins:
                    // false, set, absent is paid, although it was never closed. Then null, empty,
                    // set is closed, and null, empty, empty is open, because an empty time counts
                    // as not set.
                    const OrderState state = flag == QJsonValue(true)              ? OrderState::cancelled
                                             : paidName == QLatin1String("set")    ? OrderState::paid
                                             : closingName == QLatin1String("set") ? OrderState::closed
                                                                                   : OrderState::open;
                    const QString name = QStringLiteral("cancelled %1, paid %2, closing %3")
                                             .arg(flagName, paidName, closingName);
                    QTest::newRow(qPrintable(name)) << row << state;
                }
    }
    void stateTable()
    {
        QFETCH(QJsonObject, row);
        QFETCH(OrderState, state);
        const std::optional<OrdersStruct> order = OrdersStruct::maybeFromMap(row);
        // Reading is part of the check: null and empty columns must not make the whole row
        // unreadable.
        QVERIFY(order);
        QCOMPARE(orderState(*order), state);
    }

    // What each state offers, with and without item rows; closing and reopening are enabled only
    // above a zero subtotal.
    void actionMatrix_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<bool>("hasItemRows");
        QTest::addColumn<int>("actions");
        // Kept apart from the actions because it answers another question: actions say which
        // buttons there are, this says whether closing or reopening can be pressed.
        QTest::addColumn<bool>("closeEnabled");
        using A = OrderAction;
        const QString at = QStringLiteral("2024-05-01 13:45:10.000Z");
        // Takes the row by value and adds the id that the rows share, so each line of the table
        // shows just the columns that decide its outcome.
        const auto rowOf = [](QJsonObject row) {
            row.insert(QStringLiteral("order_id"), QStringLiteral("o-1"));
            return row;
        };
        QTest::newRow("open, no items") << rowOf({}) << false << int(A::cancel) << false;
        QTest::newRow("open, items, subtotal 0")
            << rowOf({{"order_subtotal", 0}}) << true << int(A::close | A::cancel) << false;
        // One cent is the smallest amount above the limit. Together with the row before it, which
        // has a subtotal of 0 and the same actions, it pins the comparison to "greater than zero".
        QTest::newRow("open, items, one cent")
            << rowOf({{"order_subtotal", 0.01}}) << true << int(A::close | A::cancel) << true;
        QTest::newRow("closed, items")
            << rowOf({{"closing_at", at}, {"order_subtotal", 1500.5}}) << true
            << int(A::reopen | A::discounts | A::printControlTicket | A::pay) << true;
        QTest::newRow("closed, items, subtotal 0")
            << rowOf({{"closing_at", at}, {"order_subtotal", 0}}) << true
            << int(A::reopen | A::discounts | A::printControlTicket | A::pay) << false;
        // A closed order without item rows offers nothing, not even reopening.
        QTest::newRow("closed, no items") << rowOf({{"closing_at", at}}) << false << 0 << false;
        QTest::newRow("paid") << rowOf({{"closing_at", at}, {"paid_at", at}, {"order_subtotal", 10}}) << true
                              << int(A::paidPanel) << true;
        // The payment time decides before the closing time does, so the paid panel is offered
        // although closing_at is missing. Closing is disabled because the row has no subtotal.
        QTest::newRow("paid, no closing time")
            << rowOf({{"paid_at", at}}) << false << int(A::paidPanel) << false;
        // No action is offered, yet the last column is true: closeOrReopenEnabled looks at the
        // subtotal, here 10, and not at the state. A caller has to consult the actions as well
        // before it shows a button.
        QTest::newRow("cancelled, never closed")
            << rowOf({{"order_is_canceled", true}, {"order_subtotal", 10}}) << true << 0 << true;
        QTest::newRow("cancelled, closed")
            << rowOf({{"order_is_canceled", true}, {"closing_at", at}}) << true << 0 << false;
    }
    void actionMatrix()
    {
        QFETCH(QJsonObject, row);
        QFETCH(bool, hasItemRows);
        QFETCH(int, actions);
        QFETCH(bool, closeEnabled);
        const OrdersStruct order = orderOf(row);
        // The flags are compared as integers, so a failure prints both values.
        QCOMPARE(int(orderActions(orderState(order), hasItemRows)), actions);
        QCOMPARE(closeOrReopenEnabled(order), closeEnabled);

        // The panel's model offers the same with the rows of its last answer.
        OrdersBackend backend;
        // One item row is enough to stand for "has items", and an empty array is an answer with
        // none. The model gets its hasItemRows from this read, not from an argument.
        backend.bodies[QStringLiteral("/vw_sub_order_items_by_order")] =
            hasItemRows ? json(QJsonArray{QJsonObject{{"sub_order_id", "s"}, {"sub_order_item_id", "i"}}})
                        : QByteArray("[]");
        OrderListModel model(*backend.session);
        // Must come before actions(), which goes by the rows of the last answer.
        runSync(model.readItems(QStringLiteral("o-1")));
        QCOMPARE(int(model.actions(order)), actions);
    }

    // What the detail sheet shows by the order's state, whether it has a client and the window's
    // width.
    void visibility_data()
    {
        QTest::addColumn<OrderState>("state");
        QTest::addColumn<bool>("hasClient");
        QTest::addColumn<int>("width");
        // The expected values are positional, in the order listed in the comment below. A member
        // added in the middle of Visibility would shift every row of this table.
        QTest::addColumn<OrderDetailModel::Visibility>("shown");
        using S = OrderState;
        using V = OrderDetailModel::Visibility;
        // titleRowClose, cornerClose, cancelledMark, editButton, clientArea, unlinkButton, sidePanel,
        // plusButton
        QTest::newRow("open, wide") << S::open << false << 767
                                    << V{false, true, false, true, true, false, true, false};
        QTest::newRow("open, narrow, client")
            << S::open << true << 766 << V{false, true, false, true, true, true, false, true};
        QTest::newRow("closed, client")
            << S::closed << true << 1280 << V{true, false, false, false, true, true, false, false};
        // Narrow and closed: neither the side panel nor the plus button appears, since a closed
        // order takes no more products at any tested width. The client area stays without a
        // client, but there is nobody to unlink.
        QTest::newRow("closed, no client")
            << S::closed << false << 500 << V{true, false, false, false, true, false, false, false};
        QTest::newRow("paid, no client")
            << S::paid << false << 1280 << V{true, false, false, false, false, false, false, false};
        // Compared with the row above, a client is what brings the client area back on a paid
        // order. The unlink button stays hidden, unlike on a closed one.
        QTest::newRow("paid, client")
            << S::paid << true << 1280 << V{true, false, false, false, true, false, false, false};
        // A cancelled order hides the client area even when it has a client, and it is the one
        // state with the cancelled mark.
        QTest::newRow("cancelled, client")
            << S::cancelled << true << 1280 << V{true, false, true, false, false, false, false, false};
    }
    void visibility()
    {
        QFETCH(OrderState, state);
        QFETCH(bool, hasClient);
        QFETCH(int, width);
        QFETCH(OrderDetailModel::Visibility, shown);
        // A static function of three values, so the table needs no backend and no model.
        QVERIFY(OrderDetailModel::visibility(state, hasClient, width) == shown);
    }

    // Two reloads cross: the older answer arrives last and is dropped.
    void newestReloadWins()
    {
        OrdersBackend backend;
        int served = 0;
        // The handler sees a request before the fixed answers do; returning nullopt leaves the
        // request to them.
        backend.handler = [&served](const RecordedRequest &,
                                    const QString &path) -> std::optional<ScriptedReply> {
            if (path != QLatin1String("/ORDERS"))
                return std::nullopt;
            ScriptedReply reply;
            // Numbers the reads by arrival and sends that number back as the order number, so the
            // order held by the model tells which answer it kept. Read 1 is answered after 400 ms,
            // read 2 at once.
            const int number = ++served;
            reply.body = orderRow(number);
            reply.delayMs = number == 1 ? 400 : 0;
            return reply;
        };
        OrderDetailModel model(*backend.session, QStringLiteral("o-1"));
        // The task starts here without being awaited, so the first read is already on its way when
        // the second begins. The variable keeps it for the check further down.
        auto older = model.reload();
        const bool newer = runSync(model.reload());
        QVERIFY(newer);
        QCOMPARE(model.order()->orderNumber(), 2);
        // Waits for the late answer to come in before the order is looked at again. The result is
        // false because a newer read had been started, and the order must still be number 2
        // afterwards.
        QVERIFY(!runSync(std::move(older)));
        QCOMPARE(served, 2);
        QCOMPARE(model.order()->orderNumber(), 2);
        // The read names the order by its id and carries the acting role.
        const RecordedRequest first = backend.requestsTo(QStringLiteral("/ORDERS")).first();
        QCOMPARE(first.query(), QByteArray("order_id=eq.o-1"));
        QCOMPARE(first.header("user_role_id"), kRole.toUtf8());
    }

    // The sheet goes while its read and its link are on their way: the sequences end without
    // touching it and nothing more is sent for it.
    void modelGoneWhileCallsRun()
    {
        OrdersBackend backend;
        backend.bodies[QStringLiteral("/ORDERS")] = orderRow(7);
        // Holds the answers back for 200 ms, long enough for the sheet to be deleted while both
        // sequences are suspended.
        backend.delays[QStringLiteral("/ORDERS")] = 200;
        ClientsStruct client;
        client.setClientId(QStringLiteral("c-1"));
        backend.screens.searchAnswer = client;
        // Owned by a plain pointer because the test deletes it halfway through.
        auto *model = new OrderDetailModel(*backend.session, QStringLiteral("o-1"));
        auto reading = model->reload();
        auto linking = model->linkClient();
        delete model;
        // A reload whose sheet has gone reports false, the same result as an outdated one, so a
        // caller does not go on as if it had a fresh order.
        QVERIFY(!runSync(std::move(reading)));
        runSync(std::move(linking));
        // The link was sent (the sequence goes on with the backend), the reload after it was not.
        QCOMPARE(backend.requestsTo(QStringLiteral("/ORDERS")).size(), 2);
        QCOMPARE(backend.requestsTo(QStringLiteral("/ORDERS")).last().method, QByteArray("PATCH"));
    }

    // The sheet goes while a sequence of it waits on a screen or a question, which then answers
    // yes: the sequence writes what was asked for on the session and touches nothing of the sheet
    // (no reload of the order follows).
    void sequenceOutlivesItsSheet_data()
    {
        QTest::addColumn<SheetWait>("wait");
        // The complete list of requests expected, as method and target. An empty list also
        // matters: it shows that the reload after the editor and the chosen client of a new order
        // lead to no request once the sheet is gone.
        QTest::addColumn<QStringList>("sent");
        const QStringList none;
        QTest::newRow("linking, the client search")
            << SheetWait::clientSearchToLink << QStringList{QStringLiteral("PATCH ORDERS")};
        QTest::newRow("unlinking, the question")
            << SheetWait::questionToUnlink << QStringList{QStringLiteral("PATCH ORDERS")};
        QTest::newRow("editing, the editor") << SheetWait::editorThenReload << none;
        QTest::newRow("cancelling, the question")
            << SheetWait::questionToCancel << QStringList{QStringLiteral("PATCH ORDERS")};
        QTest::newRow("a new order's client search") << SheetWait::searchToCreate << none;
    }
    void sequenceOutlivesItsSheet()
    {
        QFETCH(SheetWait, wait);
        QFETCH(QStringList, sent);
        OrdersBackend backend;
        AnswerGate gate;
        // Screens and questions are both held, because each row of the table waits on one or the
        // other and the body does not need to know which.
        backend.screens.holdAnswers = gate.hold();
        backend.session.prompts.holdAnswers = gate.hold();
        // The scripted question answers no unless told otherwise; without this, unlinking and
        // cancelling would end with nothing to send.
        backend.session.prompts.confirmAnswer = true;
        ClientsStruct client;
        client.setClientId(QStringLiteral("c-1"));
        backend.screens.searchAnswer = client;

        Waiting waiting = startWaiting(*backend.session, wait);
        // Exactly one screen or question has been opened, so the sequence has reached its wait.
        // This has to hold before the gate opens, because a wait begun later would miss the signal
        // and runSync would not finish.
        QCOMPARE(backend.screens.opened.size() + backend.session.prompts.questions.size(), 1);
        // The order of these steps is the test: the sheet goes first, and the answer arrives
        // afterwards.
        waiting.model.reset();
        gate.open();
        runSync(std::move(waiting.sequence));
        QVERIFY(velmora::test::quiet(*backend.session->api().network()));
        QStringList received;
        // Goes through every request the server got, without a filter by path, so an unexpected
        // read of any table makes the lists differ.
        for (const RecordedRequest &request : backend.server.requests())
            received << QString::fromLatin1(request.method) + QLatin1Char(' ') +
                            velmora::test::targetOf(request);
        QCOMPARE(received, sent);
    }

    // The module stops (the screens go, then the session) while a sequence's call waits for
    // another's renewal of the token: the call ends without an answer once the session has gone,
    // and the sequence then ends without touching it.
    void sequenceOutlivesTheSession_data()
    {
        QTest::addColumn<RenewalWait>("wait");
        QTest::newRow("closing an order, then its redraw") << RenewalWait::closing;
        QTest::newRow("the client's information, then its dialog") << RenewalWait::clientInfo;
        QTest::newRow("the discounts' balance") << RenewalWait::balance;
    }
    void sequenceOutlivesTheSession()
    {
        QFETCH(RenewalWait, wait);
        OrdersBackend backend;
        // Holds the answer to the token request, which keeps the renewal unfinished for as long as
        // the test needs. Other paths fall through to the fixed answers, but none should be asked
        // for.
        backend.handler = [](const RecordedRequest &request,
                             const QString &) -> std::optional<ScriptedReply> {
            if (request.path() != "/auth/v1/token")
                return std::nullopt;
            ScriptedReply renewal;
            renewal.held = true;
            return renewal;
        };
        // The token expired an hour ago, so the next call has to renew it before it can be sent.
        runSync(backend.session->auth().signIn(QStringLiteral("u1"), QStringLiteral("old-token"),
                                               QStringLiteral("refresh-1"),
                                               QDateTime::currentDateTime().addSecs(-3600), std::nullopt));
        // This unrelated call sets off the renewal. It is kept in a variable because the test does
        // not await it.
        QCoro::Task<ApiCallResponse> renewing = OrdersGroup::getOrderCall.call(backend.session->api());
        // Waits until the server really holds the renewal. Only then does the sequence started
        // below find one in progress to wait for.
        QTRY_COMPARE(backend.server.heldCount(), 1);

        Waiting started = startBehindRenewal(*backend.session, wait);
        const auto ended = std::make_shared<bool>(false);
        // Wrapped instead of awaited: runSync would block here, while the session has to end
        // during the wait for the sequence to finish at all.
        QCoro::Task<> noting = noteEnd(std::move(started.sequence), ended);
        // Screens first, then the session, the order in which the module stops. Swapping the two
        // lines would destroy the session while a model still refers to it.
        started.model.reset();
        backend.session.end();
        QTRY_VERIFY(*ended);
        // The renewal alone reached the server.
        QCOMPARE(backend.server.requests().size(), 1);
    }

    // Follows one sheet through four attempts, with the number of requests to ORDERS as the
    // running proof: 1 after the first read, still 1 after the dismissed search and the declined
    // question, 3 after unlinking and its reload, 4 after the refused link.
    void linkAndUnlink()
    {
        OrdersBackend backend;
        backend.bodies[QStringLiteral("/ORDERS")] = orderRow(3, {{"client_id", "c-9"}});
        OrderDetailModel model(*backend.session, QStringLiteral("o-1"));
        // The sheet needs its order first; the row has the client "c-9" that is unlinked below.
        QVERIFY(runSync(model.reload()));

        // The search sheet dismissed: nothing is sent.
        runSync(model.linkClient());
        QCOMPARE(backend.requestsTo(QStringLiteral("/ORDERS")).size(), 1);

        // "Cancelar" on the unlink question: nothing is sent.
        backend.session.prompts.confirmAnswer = false;
        runSync(model.unlinkClient());
        QCOMPARE(backend.session.prompts.questions.last().title, QStringLiteral("Desvincular cliente"));
        QCOMPARE(backend.requestsTo(QStringLiteral("/ORDERS")).size(), 1);

        // "Confirmar": the client id is set to null, then the order is read again.
        backend.session.prompts.confirmAnswer = true;
        runSync(model.unlinkClient());
        const QList<RecordedRequest> sent = backend.requestsTo(QStringLiteral("/ORDERS"));
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent[1].method, QByteArray("PATCH"));
        // The key is sent with an explicit null. A body without the key would leave the column as
        // it is, so the client would stay linked.
        QCOMPARE(sent[1].compactBody(), QByteArray(R"({"client_id":null})"));
        QCOMPARE(sent[2].method, QByteArray("GET"));

        // A refused link shows the error check and does not reload.
        ClientsStruct client;
        client.setClientId(QStringLiteral("c-2"));
        backend.screens.searchAnswer = client;
        // Refuses changes and lets reads through. A reload after the refused link would therefore
        // succeed and show up as a fifth request, which the count below rules out.
        backend.handler = [](const RecordedRequest &request,
                             const QString &) -> std::optional<ScriptedReply> {
            if (request.method != "PATCH")
                return std::nullopt;
            ScriptedReply reply;
            reply.status = 400;
            reply.body = R"({"code":"P0001","message":"El cliente no pertenece a la empresa."})";
            return reply;
        };
        runSync(model.linkClient());
        QCOMPARE(backend.requestsTo(QStringLiteral("/ORDERS")).size(), 4);
        // The backend's own sentence is shown unchanged.
        QCOMPARE(backend.session.prompts.errors.last().text,
                 QStringLiteral("El cliente no pertenece a la empresa."));
    }

    // The close buttons: the opener's callback first, then the question when products are unsent.
    void closingAsksAboutUnsentProducts()
    {
        OrdersBackend backend;
        OrderDetailModel model(*backend.session, QStringLiteral("o-1"));
        int calls = 0;
        const CvAsyncAction onChanged = [&calls] { return countCall(&calls); };
        // With no products added, closing is granted without a question, and the callback has
        // still been called.
        QVERIFY(runSync(model.closeDialog(onChanged)));
        QCOMPARE(calls, 1);
        QVERIFY(backend.session.prompts.questions.isEmpty());

        // The next answer of the product picker, taken by the addProduct call below.
        backend.screens.picks = {variant(QStringLiteral("v-1"))};
        runSync(model.editProductVariantModel()->addProduct());
        backend.session.prompts.confirmAnswer = false;
        // False means the sheet stays open. The callback has run all the same, since it comes
        // before the question, and the unsent product is kept so that the user can go on with it.
        QVERIFY(!runSync(model.closeDialog(onChanged)));
        QCOMPARE(calls, 2);
        QCOMPARE(backend.session.prompts.questions.last().title, QStringLiteral("¡Hay datos sin guardar!"));
        QCOMPARE(model.editProductVariantModel()->subOrderItems().size(), 1);
        backend.session.prompts.confirmAnswer = true;
        // Confirming discards the products as far as closing is concerned: the result is true and
        // the caller may close.
        QVERIFY(runSync(model.closeDialog(onChanged)));
        QCOMPARE(calls, 3);
    }

    void discountLines_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("none") << QJsonObject{{"total", 100}} << QStringList{};
        // Amounts are written without padding, so 500.5 stays "$500.5", and thousands get a comma,
        // as "$1,500" in the next row shows.
        QTest::newRow("fixed") << QJsonObject{{"discount_amount", 500.5}}
                               << QStringList{"Descuento por Monto Fijo|-$500.5"};
        QTest::newRow("percentage") << QJsonObject{{"discount_percentage", 15},
                                                   {"discount_percentage_amount", 1500}}
                                    << QStringList{"Descuento por Porcentaje|-15% ( -$1,500 )"};
        // The percentage line appears as soon as its worked-out amount is there. The missing
        // percentage itself reads as 0, hence "-0%".
        QTest::newRow("only the worked-out amount") << QJsonObject{{"discount_percentage_amount", 10}}
                                                    << QStringList{"Descuento por Porcentaje|-0% ( -$10 )"};
        // Fixes the order of the lines as well: fixed amount, percentage, loyalty balance.
        QTest::newRow("all three") << QJsonObject{{"discount_amount", 1},
                                                  {"discount_percentage", 10},
                                                  {"discount_percentage_amount", 2},
                                                  {"discount_balance", 3}}
                                   << QStringList{"Descuento por Monto Fijo|-$1",
                                                  "Descuento por Porcentaje|-10% ( -$2 )",
                                                  "Descuento por Fidelización|-$3"};
    }
    void discountLines()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QStringList, lines);
        QStringList shown;
        // Label and value are joined with a bar so that one string list compares both and shows
        // them together when it fails.
        for (const OrderListModel::DiscountLine &line : OrderListModel::discountLines(orderOf(row)))
            shown << line.label + QLatin1Char('|') + line.value;
        QCOMPARE(shown, lines);
    }

    // Closing sends the present moment in the backend's UTC form; a refused close still reloads.
    void closeReopenAndCancel()
    {
        OrdersBackend backend;
        OrderListModel model(*backend.session);
        // Counts across the whole test: 1 after closing, 2 after the refused reopening, unchanged
        // through a declined question and an ordinary refusal, 3 after the refusal for a changed
        // order, 4 after a successful cancellation, 6 after payment and discounts.
        int refreshes = 0;
        const CvAsyncAction refresh = [&refreshes] { return countCall(&refreshes); };
        runSync(model.closeOrReopen(orderOf({{"order_id", "o-1"}}), refresh));
        const RecordedRequest close = backend.requestsTo(QStringLiteral("/ORDERS")).last();
        QCOMPARE(close.method, QByteArray("PATCH"));
        // The moment itself cannot be known beforehand, so the shape is checked: date and time
        // parted by a space, three to six decimals of a second, and a final Z. The anchors also
        // make sure that the body has no other key.
        QVERIFY(QRegularExpression(
                    QStringLiteral(
                        "^\\{\"closing_at\":\"\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3,6}Z\"\\}$"))
                    .match(QString::fromUtf8(close.compactBody()))
                    .hasMatch());
        QCOMPARE(refreshes, 1);

        backend.statuses[QStringLiteral("/ORDERS")] = 400;
        backend.bodies[QStringLiteral("/ORDERS")] = R"({"code":"P0001","message":"La orden no existe."})";
        // With a closing time present the same call reopens, which is sent as a null closing time.
        runSync(model.closeOrReopen(orderOf({{"order_id", "o-1"}, {"closing_at", "2024-01-01T10:00:00Z"}}),
                                    refresh));
        QCOMPARE(backend.requestsTo(QStringLiteral("/ORDERS")).last().compactBody(),
                 QByteArray(R"({"closing_at":null})"));
        // The refused change refreshes the host too, unlike a refused cancellation below.
        QCOMPARE(refreshes, 2);
        QCOMPARE(backend.session.prompts.errors.size(), 1);

        // Cancelling: refused, nothing sent; refused by the backend, no reload, unless the refusal
        // says another person changed the order meanwhile.
        backend.bodies[QStringLiteral("/ORDERS")] =
            R"({"code":"P0001","message":"No tienes permiso para cancelar órdenes."})";
        backend.session.prompts.confirmAnswer = false;
        runSync(model.cancel(orderOf({{"order_id", "o-1"}}), refresh));
        // Still the two requests from closing and reopening, so the declined question sent
        // nothing.
        QCOMPARE(backend.requestsTo(QStringLiteral("/ORDERS")).size(), 2);
        QCOMPARE(backend.session.prompts.questions.last().text,
                 QStringLiteral("¿Estás seguro que quieres cancelar la orden?"));
        backend.session.prompts.confirmAnswer = true;
        runSync(model.cancel(orderOf({{"order_id", "o-1"}}), refresh));
        QCOMPARE(backend.requestsTo(QStringLiteral("/ORDERS")).last().compactBody(),
                 QByteArray(R"({"order_is_canceled":true})"));
        QCOMPARE(refreshes, 2);
        // Both refusals have the same status and code; the sentence is what differs. This one says
        // the order has been paid meanwhile, so the host's copy is out of date and gets refreshed,
        // while the missing permission before it changed nothing.
        backend.bodies[QStringLiteral("/ORDERS")] =
            R"({"code":"P0001","message":"La orden ya fue pagada y no puede modificarse."})";
        runSync(model.cancel(orderOf({{"order_id", "o-1"}}), refresh));
        QCOMPARE(refreshes, 3);
        QCOMPARE(backend.session.prompts.errors.last().text,
                 QStringLiteral("La orden ya fue pagada y no puede modificarse."));
        // Removing the scripted status and body brings back the backend's default answer, which
        // the model takes as success.
        backend.statuses.remove(QStringLiteral("/ORDERS"));
        backend.bodies.remove(QStringLiteral("/ORDERS"));
        runSync(model.cancel(orderOf({{"order_id", "o-1"}}), refresh));
        QCOMPARE(refreshes, 4);

        // Payment and discounts open their dialogs and reload whatever they did.
        runSync(model.pay(orderOf({{"order_id", "o-1"}, {"total", 1500.5}, {"sector_id", "s-1"}}), refresh));
        runSync(model.editDiscounts(orderOf({{"order_id", "o-1"}}), refresh));
        QCOMPARE(backend.screens.opened, (QStringList{"pay:o-1:1500.5:s-1", "discounts:o-1"}));
        QCOMPARE(refreshes, 6);
    }

    // The rows make up the sub-orders in the order of their first rows; the ticket gets them all.
    // A row that does not read (no object, a quantity that is no number) is left out, and the log
    // says so.
    void itemRowsAndSubOrders()
    {
        OrdersBackend backend;
        // Five entries, of which three read. The first sub-order seen is "b", so the expected
        // order is b, a and not the alphabetical one. The number 7 is no object and "dos" is no
        // quantity; sub-order "c" has no other row and so disappears with its item.
        const QJsonArray rows{
            QJsonObject{{"sub_order_id", "b"}, {"sub_order_item_id", "i-3"}, {"sub_order_comment", ""}},
            QJsonObject{{"sub_order_id", "a"},
                        {"sub_order_item_id", "i-2"},
                        {"sub_order_comment", "Sin sal"},
                        {"sub_order_item_is_canceled", true}},
            QJsonObject{{"sub_order_id", "b"}, {"sub_order_item_id", "i-1"}}, QJsonValue(7),
            QJsonObject{{"sub_order_id", "c"}, {"sub_order_item_id", "i-0"}, {"quantity", "dos"}}};
        backend.bodies[QStringLiteral("/vw_sub_order_items_by_order")] = json(rows);
        OrderListModel model(*backend.session);
        // No answer yet is a state of its own, different from an answer without rows.
        QVERIFY(!model.hasItemAnswer());
        // Must be set before the read that logs it. The count of 2 covers the two unreadable
        // entries above.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^2 rows .* left out")));
        // Makes any further warning fail the test. The expected one is matched by ignoreMessage
        // first and does not count.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        runSync(model.readItems(QStringLiteral("o-1")));
        // The backend sorts, newest first. The model keeps the order of the rows it gets, so a
        // change to this query would reorder the sub-orders on the screen.
        QCOMPARE(backend.requestsTo(QStringLiteral("/vw_sub_order_items_by_order")).last().query(),
                 QByteArray("order_id=eq.o-1&order=created_at.desc"));
        QCOMPARE(model.items().size(), 3);
        QStringList subOrders;
        for (const SubOrdersStruct &subOrder : model.subOrders())
            subOrders << subOrder.subOrderId();
        QCOMPARE(subOrders, (QStringList{"b", "a"}));
        QCOMPARE(model.itemsOf(QStringLiteral("b")).size(), 2);
        // Only sub-order "a" has a comment with text; the one of "b" is empty.
        QVERIFY(model.hasSubOrderComments());
        // Cancelled rows count as items: an open order offers closing.
        QVERIFY(model.actions(orderOf({{"order_id", "o-1"}})) & OrderAction::close);
        runSync(model.printControlTicket(orderOf({{"order_id", "o-1"}})));
        // The 3 counts the items handed to the ticket, the cancelled one among them.
        QCOMPARE(backend.screens.opened.last(), QStringLiteral("print:o-1:3"));
    }

    void cancellationsAskFirst()
    {
        OrdersBackend backend;
        OrderSummaryModel model(*backend.session);
        SubOrderItemsStruct item;
        item.setSubOrderItemId(QStringLiteral("i-1"));
        SubOrdersStruct subOrder;
        subOrder.setSubOrderId(QStringLiteral("so-1"));
        QSignalSpy cancelled(&model, &OrderSummaryModel::cancelled);
        // The question is answered with no at first, so these two calls ask and end there. They
        // supply the questions at positions 0 and 1 that are checked further down.
        runSync(model.cancelItem(item));
        runSync(model.cancelSubOrder(subOrder));
        QVERIFY(backend.server.requests().isEmpty());
        backend.session.prompts.confirmAnswer = true;
        runSync(model.cancelItem(item));
        runSync(model.cancelSubOrder(subOrder));
        // Each success tells the host, whose order row holds the subtotals that changed.
        QCOMPARE(cancelled.size(), 2);
        QCOMPARE(backend.requestsTo(QStringLiteral("/SUB_ORDER_ITEMS")).last().compactBody(),
                 QByteArray(R"({"sub_order_item_is_canceled":true})"));
        // The change is limited to the one item by this filter; without it the same body would
        // apply to more rows of the table.
        QCOMPARE(backend.requestsTo(QStringLiteral("/SUB_ORDER_ITEMS")).last().query(),
                 QByteArray("sub_order_item_id=eq.i-1"));
        QCOMPARE(backend.requestsTo(QStringLiteral("/SUB_ORDERS")).last().compactBody(),
                 QByteArray(R"({"sub_order_is_canceled":true})"));
        QCOMPARE(backend.session.prompts.questions.at(0).title, QStringLiteral("Cancelar Sub-Orden item"));
        QCOMPARE(backend.session.prompts.questions.at(1).title, QStringLiteral("Cancelar Sub-Orden"));
        // A refused cancellation shows why and tells nobody.
        backend.statuses[QStringLiteral("/SUB_ORDER_ITEMS")] = 400;
        backend.bodies[QStringLiteral("/SUB_ORDER_ITEMS")] =
            R"({"code":"P0001","message":"La orden ya está pagada."})";
        // Created here, it counts from the first refusal on. The two signals separate the outcomes
        // for the host: cancelled after a success, changedMeanwhile after a refusal that shows its
        // order to be outdated.
        QSignalSpy changedMeanwhile(&model, &OrderSummaryModel::changedMeanwhile);
        runSync(model.cancelItem(item));
        QCOMPARE(cancelled.size(), 2);
        QCOMPARE(backend.session.prompts.errors.last().text, QStringLiteral("La orden ya está pagada."));
        // This sentence also speaks of a paid order but is not the one the model takes as a change
        // by another person, so the host is not told to read again.
        QCOMPARE(changedMeanwhile.size(), 0);
        // The stand-in's refusal for an order another person closed: the host reads it again.
        backend.bodies[QStringLiteral("/SUB_ORDER_ITEMS")] =
            R"({"code":"P0001","message":"La orden ya fue pagada y no puede modificarse."})";
        runSync(model.cancelItem(item));
        QCOMPARE(cancelled.size(), 2);
        QCOMPARE(changedMeanwhile.size(), 1);
    }

    // The call by table and client, with the body keys in the order the backend expects.
    void creationCalls_data()
    {
        QTest::addColumn<QString>("tableId");
        QTest::addColumn<bool>("withClient");
        // The key lists are compared with their order. Counter with client has order_comment
        // before sector_id, where the other three have sector_id first, so the lists cannot be
        // merged into one with optional keys.
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("counter") << QString() << false
                                 << QStringList{"cutlery", "created_by", "sector_id", "order_comment",
                                                "branch_id"};
        QTest::newRow("counter with client")
            << QString() << true
            << QStringList{"cutlery", "created_by", "order_comment", "sector_id", "client_id", "branch_id"};
        QTest::newRow("table") << QStringLiteral("t-3") << false
                               << QStringList{"cutlery",       "created_by", "sector_id",
                                              "order_comment", "table_id",   "branch_id"};
        QTest::newRow("table with client")
            << QStringLiteral("t-3") << true
            << QStringList{"cutlery",  "created_by", "sector_id", "order_comment",
                           "table_id", "client_id",  "branch_id"};
    }
    void creationCalls()
    {
        QFETCH(QString, tableId);
        QFETCH(bool, withClient);
        QFETCH(QStringList, keys);
        OrdersBackend backend;
        // The answer to the creation; its order_id "o-1" is what create() returns.
        backend.bodies[QStringLiteral("/ORDERS")] = orderRow(12);
        CreateOrderModel model(*backend.session, QStringLiteral("s-1"), tableId);
        // The client comes in through the search, as on the screen, and not by setting a field.
        if (withClient) {
            ClientsStruct client;
            client.setClientId(QStringLiteral("c-1"));
            backend.screens.searchAnswer = client;
            runSync(model.searchClient());
        }
        // Spaces at both ends, a comma, brackets and quotes: the comment has to arrive exactly as
        // typed, neither trimmed nor broken by the JSON around it.
        model.commentController.setValue(QStringLiteral("  Sin sal, (mesa) \"ventana\"  "));
        const std::optional<QString> created = runSync(model.create());
        QCOMPARE(created, std::optional<QString>(QStringLiteral("o-1")));
        const RecordedRequest sent = backend.requestsTo(QStringLiteral("/ORDERS")).last();
        // Order is checked on the keys as sent. A parsed QJsonObject keeps its keys sorted, so the
        // body read below could not show it.
        QCOMPARE(OrdersBackend::keysOf(sent), keys);
        const QJsonObject body = OrdersBackend::bodyOf(sent);
        // A new order starts with cutlery for one, although the test never set it.
        QCOMPARE(body.value("cutlery").toInt(), 1);
        QCOMPARE(body.value("created_by").toString(), kRole);
        QCOMPARE(body.value("branch_id").toString(), kBranch);
        QCOMPARE(body.value("order_comment").toString(), QStringLiteral("  Sin sal, (mesa) \"ventana\"  "));
        // Asks the backend to send the created row back. Without it the answer would have no row
        // to take the new order's id from.
        QCOMPARE(sent.header("prefer"), QByteArray("return=representation"));
        QCOMPARE(sent.header("user_role_id"), kRole.toUtf8());
    }

    // Where an order goes by the sector and the table the dialog was opened with: a table's
    // cell gives its table; a dining sector offers its tables in the cache's order and sends a
    // counter call until one is chosen; the counter and delivery sectors offer none.
    void creationBySector_data()
    {
        QTest::addColumn<QString>("sectorId");
        QTest::addColumn<QString>("givenTable");
        QTest::addColumn<bool>("chooser");
        // The call that would be sent before any table is chosen in the dialog.
        QTest::addColumn<CreateOrderModel::CreationCall>("unchosen");
        using C = CreateOrderModel::CreationCall;
        QTest::newRow("a table's cell")
            << QStringLiteral("hall") << QStringLiteral("t-3") << false << C::tableWithoutClient;
        QTest::newRow("dining sector")
            << QStringLiteral("hall") << QString() << true << C::counterWithoutClient;
        QTest::newRow("counter") << QStringLiteral("counter") << QString() << false
                                 << C::counterWithoutClient;
        QTest::newRow("delivery") << QStringLiteral("delivery") << QString() << false
                                  << C::counterWithoutClient;
    }
    void creationBySector()
    {
        QFETCH(QString, sectorId);
        QFETCH(QString, givenTable);
        QFETCH(bool, chooser);
        QFETCH(CreateOrderModel::CreationCall, unchosen);
        OrdersBackend backend;
        CacheManagerStruct cache;
        const QJsonArray sectors{
            QJsonObject{{"sector_id", "hall"}, {"sector_name", "Salón"}},
            QJsonObject{{"sector_id", "counter"}, {"is_counter", true}},
            QJsonObject{{"sector_id", "delivery"}, {"is_delivery", true}, {"is_counter", false}}};
        // Table "t-9" stands in another sector and must not be offered for "hall". The numbers 1
        // and 3 also differ from the positions in the list, so a mix-up of number and index would
        // show.
        const QJsonArray tables{
            QJsonObject{{"table_id", "t-1"}, {"sector_id", "hall"}, {"table_number", 1}},
            QJsonObject{{"table_id", "t-9"}, {"sector_id", "terrace"}, {"table_number", 2}},
            QJsonObject{{"table_id", "t-3"}, {"sector_id", "hall"}, {"table_number", 3}}};
        QList<SectorsStruct> sectorRows;
        for (const QJsonValue &row : sectors)
            sectorRows << SectorsStruct::maybeFromMap(row).value();
        QList<TablesStruct> tableRows;
        for (const QJsonValue &row : tables)
            tableRows << TablesStruct::maybeFromMap(row).value();
        cache.setSectors(sectorRows);
        cache.setTables(tableRows);
        // Filled before the model is built, since the sectors and tables it goes by are in this
        // cache.
        backend.session->appState().setCacheManager(cache);
        CreateOrderModel model(*backend.session, sectorId, givenTable);
        QCOMPARE(model.showsTableChooser(), chooser);
        QCOMPARE(model.creationCall(), unchosen);
        // The line shows the table's number, 3, found in the cache through the id "t-3".
        QCOMPARE(model.tableLine(), givenTable.isEmpty() ? QString() : QStringLiteral("Mesa: 3"));
        // The rest concerns choosing a table, which the other rows do not offer.
        if (!chooser)
            return;
        // Pairs of the label and the table's id, in the cache's order.
        QCOMPARE(model.tableOptions(), (QList<QPair<QString, QString>>{{"1", "t-1"}, {"3", "t-3"}}));
        model.chooseTable(QStringLiteral("t-3"));
        // Choosing a table turns the counter call into a table call; nothing else about the dialog
        // has changed.
        QCOMPARE(model.creationCall(), CreateOrderModel::CreationCall::tableWithoutClient);
        // The id alone is enough for create() to succeed.
        backend.bodies[QStringLiteral("/ORDERS")] = json(QJsonArray{QJsonObject{{"order_id", "o-7"}}});
        QCOMPARE(runSync(model.create()), std::optional<QString>(QStringLiteral("o-7")));
        QCOMPARE(
            OrdersBackend::bodyOf(backend.requestsTo(QStringLiteral("/ORDERS")).last()).value("table_id"),
            QJsonValue(QStringLiteral("t-3")));
    }

    // A refused creation keeps everything; a client chosen and cleared sends the form without one.
    void creationRefusedAndClientCleared()
    {
        OrdersBackend backend;
        backend.statuses[QStringLiteral("/ORDERS")] = 400;
        backend.bodies[QStringLiteral("/ORDERS")] =
            R"({"code":"P0001","message":"La mesa ya tiene una orden en curso."})";
        CreateOrderModel model(*backend.session, QStringLiteral("s-1"), QStringLiteral("t-3"));
        ClientsStruct client;
        client.setClientId(QStringLiteral("c-1"));
        client.setClientName(QStringLiteral("Ana"));
        backend.screens.searchAnswer = client;
        // A client is chosen first so that clearing has something to undo.
        runSync(model.searchClient());
        QCOMPARE(model.clientLine(), QStringLiteral("Cliente: Ana (Opcional)"));
        model.clearClient();
        QCOMPARE(model.clientLine(), QStringLiteral("Cliente: Seleccione un cliente (Opcional)"));
        // A refused creation gives no id. The empty result is what tells the dialog to stay open.
        QVERIFY(!runSync(model.create()));
        // The key must be missing altogether after clearing, not present with an empty value,
        // because the form without a client is a different call.
        QVERIFY(!OrdersBackend::keysOf(backend.requestsTo(QStringLiteral("/ORDERS")).last())
                     .contains("client_id"));
        QCOMPARE(backend.session.prompts.errors.last().text,
                 QStringLiteral("La mesa ya tiene una orden en curso."));
        QCOMPARE(model.tableId, QStringLiteral("t-3"));
    }

    void newSubOrder()
    {
        OrdersBackend backend;
        EditProductVariantModel model(*backend.session, QStringLiteral("o-1"));
        // Four answers for the picker, used up one per addProduct. The last repeats the first to
        // provoke the refusal, and the call after the loop finds none left, which is a picker
        // closed without a choice.
        backend.screens.picks = {variant(QStringLiteral("v-1")), variant(QStringLiteral("v-2")),
                                 variant(QStringLiteral("v-3")), variant(QStringLiteral("v-1"))};
        for (int i = 0; i < 4; ++i)
            runSync(model.addProduct());
        // The same variant twice: refused, one row kept.
        QCOMPARE(model.subOrderItems().size(), 3);
        QCOMPARE(backend.session.prompts.errors.last().text,
                 QStringLiteral("El elemento que deseas agregar ya se encuentra en la lista."));
        // The picker closed without a choice changes nothing.
        runSync(model.addProduct());
        QCOMPARE(model.subOrderItems().size(), 3);

        // After these steps the rows are v-1 with quantity 2 and no comment, v-2 with a comment,
        // and v-3 whose comment was typed and then emptied. Removing index 1 takes v-2 out and
        // moves v-3 up, its comment going with it.
        model.setQuantity(0, 2);
        model.setComment(1, QStringLiteral("Bien cocida"));
        model.setComment(2, QStringLiteral("x"));
        model.setComment(2, QString());
        model.removeAtIndexFromSubOrderItems(1);
        model.subOrderCommentController.setValue(QStringLiteral("Primero"));

        backend.statuses[QStringLiteral("/rpc/fn_create_sub_order_and_sub_order_items")] = 500;
        int confirmed = 0;
        const CvAsyncAction onConfirmed = [&confirmed] { return countCall(&confirmed); };
        // A failed call keeps the rows and does not call the callback, so the same sub-order can
        // be confirmed again.
        QVERIFY(!runSync(model.confirm(onConfirmed)));
        QCOMPARE(model.subOrderItems().size(), 2);
        QCOMPARE(confirmed, 0);

        backend.statuses.clear();
        QVERIFY(runSync(model.confirm(onConfirmed)));
        QCOMPARE(confirmed, 1);
        // Success empties the rows and the comment, leaving the panel ready for the next sub-order
        // and free of unsent products.
        QVERIFY(model.subOrderItems().isEmpty());
        QVERIFY(model.subOrderCommentController.value().isEmpty());
        const RecordedRequest sent =
            backend.requestsTo(QStringLiteral("/rpc/fn_create_sub_order_and_sub_order_items")).last();
        // A comment never touched is left out, as for v-1, while one typed and emptied is sent as
        // "", as for v-3. The removed v-2 leaves no trace, and the order of the rows is kept.
        QCOMPARE(sent.compactBody(),
                 QByteArray(R"({"p_order_id":"o-1","p_comment":"Primero","p_sub_order_items":)"
                            R"([{"product_variant_id":"v-1","quantity":2},)"
                            R"({"product_variant_id":"v-3","quantity":1,"sub_order_item_comment":""}]})"));
    }

    // Another person takes a product off the menu after the waiter picked it: the refusal names
    // it by the name its line shows and says what to do; once the menu is read again the line
    // keeps that name and says it is gone instead of a price of $0; sending again sends nothing
    // while it is there, and once it is removed the rest goes through.
    void aProductGoneFromTheMenuIsNamed()
    {
        OrdersBackend backend;
        cacheMenu(*backend.session, {{QStringLiteral("Milanesa"), 9500}, {QStringLiteral("Flan"), 2600}});
        EditProductVariantModel model(*backend.session, QStringLiteral("o-1"));
        backend.screens.picks = {variant(QStringLiteral("v-Milanesa")), variant(QStringLiteral("v-Flan"))};
        runSync(model.addProduct());
        runSync(model.addProduct());
        QCOMPARE(model.subOrderItems().size(), 2);
        const QString path = QStringLiteral("/rpc/fn_create_sub_order_and_sub_order_items");
        backend.statuses[path] = 400;
        // The message does not name the product. The details field has the variant's id, and
        // through it the line of the sub-order can be found and named.
        backend.bodies[path] =
            R"({"code":"P0001","details":"v-Milanesa","hint":null,)"
            R"("message":"Un producto de la suborden ya no está en el menú: se eliminó mientras tanto."})";
        int reloads = 0;
        const CvAsyncAction onConfirmed = [&reloads] { return countCall(&reloads); };
        // Refused, but unlike after an ordinary failure the callback runs, because the host's data
        // is known to be out of date.
        QVERIFY(!runSync(model.confirm(onConfirmed)));
        // (The menu's reading on this scripted backend files dialogs of its own after it.)
        QVERIFY(!backend.session.prompts.errors.isEmpty());
        // The first dialog is checked rather than the last, since others may follow it while the
        // menu is read.
        QCOMPARE(backend.session.prompts.errors.first().text,
                 QStringLiteral("«Milanesa» ya no está en el menú: se eliminó mientras tanto. Quítalo de la "
                                "suborden y vuelve a confirmarla."));
        // The sheet was read again, and the menu with it.
        QCOMPARE(reloads, 1);
        QCOMPARE(model.subOrderItems().size(), 2);

        // The menu as it is now, without the milanesa.
        cacheMenu(*backend.session, {{QStringLiteral("Flan"), 2600}});
        const SubOrderItemsStruct gone = model.subOrderItems().first();
        QVERIFY(model.isGone(gone));
        QVERIFY(!model.isGone(model.subOrderItems().last()));
        QCOMPARE(model.itemTitle(gone), QStringLiteral("Milanesa"));
        QCOMPARE(model.unitPriceText(gone), QStringLiteral("Ya no está en el menú"));
        // Empty instead of "$0", so the line does not seem to be free of charge.
        QCOMPARE(model.lineTotalText(gone), QString());
        QCOMPARE(model.unitPriceText(model.subOrderItems().last()), QStringLiteral("P. Unit. $2,600"));

        // Taken now because the number of dialogs filed by the menu's reading is not fixed; the
        // check below needs just the difference of one.
        const qsizetype shown = backend.session.prompts.errors.size();
        QVERIFY(!runSync(model.confirm(onConfirmed)));
        // Still the one request from the refused attempt: the second confirm was stopped before
        // sending.
        QCOMPARE(backend.requestsTo(path).size(), 1);
        QCOMPARE(backend.session.prompts.errors.size(), shown + 1);
        QCOMPARE(
            backend.session.prompts.errors.last().text,
            QStringLiteral("«Milanesa» ya no está en el menú. Quítalo de la suborden para confirmarla."));

        // The gone product is the first row, so what was row 1 becomes row 0 and is sent alone.
        model.removeAtIndexFromSubOrderItems(0);
        backend.statuses.remove(path);
        backend.bodies.remove(path);
        QVERIFY(runSync(model.confirm(onConfirmed)));
        const QList<RecordedRequest> sent = backend.requestsTo(path);
        QCOMPARE(sent.size(), 2);
        // With no comment typed, p_comment is still sent, as an empty string, while the item has
        // no comment key.
        QCOMPARE(sent.last().compactBody(),
                 QByteArray(R"({"p_order_id":"o-1","p_comment":"","p_sub_order_items":)"
                            R"([{"product_variant_id":"v-Flan","quantity":1}]})"));
    }

    // The sums of a new sub-order are checked against their bound before it is sent, in a sentence
    // naming the figure and the bound: a line's subtotal, the sub-order's total, and the order's
    // total with it.
    void subOrderSumsPastTheirBoundSendNothing_data()
    {
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<double>("orderSubtotal");
        QTest::addColumn<QString>("said"); // empty: sent
        const QString bound = QStringLiteral(" no puede superar $999,999,999,999.99.");
        // The four rows take the checks one at a time. Here a single line of 2 ×
        // 999,999,999,999.99 is over the bound, and the sentence names the line and not the
        // sub-order, although its total is over as well.
        QTest::newRow("a product at the bound, twice")
            << QStringList{"Top"} << 2 << 0.0 << QStringLiteral("El subtotal de 2 × «Top»") + bound;
        // Each line is exactly at the bound and passes; their sum does not.
        QTest::newRow("two products at the bound")
            << QStringList{"Top", "Cima"} << 1 << 0.0 << QStringLiteral("El total de la suborden") + bound;
        // The sub-order of 2,600 is small, but the order already has 999,999,999,999.99, so the
        // total with it is refused.
        QTest::newRow("an order at the bound and one more")
            << QStringList{"Flan"} << 1 << 999999999999.99 << QStringLiteral("El total de la orden") + bound;
        // The bound itself is allowed, so the comparison has to be "greater than".
        QTest::newRow("at the bound exactly") << QStringList{"Top"} << 1 << 0.0 << QString();
    }
    void subOrderSumsPastTheirBoundSendNothing()
    {
        QFETCH(QStringList, picked);
        QFETCH(int, quantity);
        QFETCH(double, orderSubtotal);
        QFETCH(QString, said);
        OrdersBackend backend;
        cacheMenu(*backend.session, {{QStringLiteral("Top"), 999999999999.99},
                                     {QStringLiteral("Cima"), 999999999999.99},
                                     {QStringLiteral("Flan"), 2600}});
        EditProductVariantModel model(*backend.session, QStringLiteral("o-1"));
        OrdersStruct order;
        order.setOrderId(QStringLiteral("o-1"));
        order.setOrderSubtotal(orderSubtotal);
        // The model asks for the order when it needs it. The lambda has a copy, so the source
        // stays valid whatever happens to the local variable.
        model.setOrderSource([order] { return std::optional<OrdersStruct>(order); });
        for (const QString &name : picked) {
            backend.screens.picks = {variant(QStringLiteral("v-") + name)};
            runSync(model.addProduct());
        }
        // Applies to the first row; with two products the second keeps its initial quantity of 1.
        model.setQuantity(0, quantity);
        // Sent and accepted exactly when no sentence is expected. The empty action stands for a
        // host that wants no call.
        QCOMPARE(runSync(model.confirm({})), said.isEmpty());
        QCOMPARE(backend.requestsTo(QStringLiteral("/rpc/fn_create_sub_order_and_sub_order_items")).size(),
                 said.isEmpty() ? 1 : 0);
        if (!said.isEmpty()) {
            QCOMPARE(backend.session.prompts.errors.size(), 1);
            QCOMPARE(backend.session.prompts.errors.first().text, said);
        }
    }

    // The help stops pulsing for good once opened.
    void additionHelp()
    {
        OrdersBackend backend;
        EditProductVariantModel model(*backend.session, QStringLiteral("o-1"));
        // A fresh model pulses, which gives the check after openHelp its meaning.
        QVERIFY(model.helpPulses());
        runSync(model.openHelp());
        QVERIFY(!model.helpPulses());
        QCOMPARE(backend.screens.opened.last(),
                 QStringLiteral("help:/menu/ordenes/ordenes-completas#id-5.-adicion"));
    }

    // Covers the editor's three outcomes: saved, refused with the text kept, and refused because
    // the order has been paid, which also ends the editor.
    void editorSavesAsTyped()
    {
        OrdersBackend backend;
        EditOrderModel model(*backend.session, orderOf({{"order_id", "o-1"}, {"order_comment", "Sin sal"}}));
        // The row has no cutlery column, which reads as 0 and is sent as 0 below, unlike the 1 a
        // new order starts with.
        QCOMPARE(model.countControllerValue, 0);
        QCOMPARE(model.commentController.value(), QStringLiteral("Sin sal"));
        model.commentController.setValue(QStringLiteral("  cumpleaños  "));
        QVERIFY(runSync(model.save()));
        // The spaces around the comment are kept, and both fields are sent although just one was
        // changed.
        QCOMPARE(backend.requestsTo(QStringLiteral("/ORDERS")).last().compactBody(),
                 QByteArray(R"({"order_comment":"  cumpleaños  ","cutlery":0})"));
        backend.statuses[QStringLiteral("/ORDERS")] = 400;
        // This refusal has no sentence about a changed order, so save() returns false and the
        // typed text stays for another try.
        QVERIFY(!runSync(model.save()));
        QCOMPARE(model.commentController.value(), QStringLiteral("  cumpleaños  "));
        // Paid by another person meanwhile: nothing here applies any more, and the editor is done.
        backend.bodies[QStringLiteral("/ORDERS")] =
            R"({"code":"P0001","message":"La orden ya fue pagada y no puede modificarse."})";
        // True here means "the editor may close", not "saved": the order can no longer be changed,
        // so keeping the form open would serve nothing.
        QVERIFY(runSync(model.save()));
    }

    // Fast typing sends one search after the pause, with the text exactly as typed; an older
    // answer that arrives last is dropped.
    void clientSearch()
    {
        OrdersBackend backend;
        backend.handler = [](const RecordedRequest &request,
                             const QString &) -> std::optional<ScriptedReply> {
            // Decoded first, so that the typed name can be found in it. The handler ignores the
            // path and answers every request.
            const QString query = QUrl::fromPercentEncoding(request.query());
            ScriptedReply reply;
            const QString name =
                query.contains(QStringLiteral("Ana")) ? QStringLiteral("Ana") : QStringLiteral("Todos");
            reply.body = json(QJsonArray{QJsonObject{{"client_id", name}, {"client_name", name}}});
            // The search for the empty text is the slow one. Its answer is meant to arrive after
            // that of the typed search, with a name that would give it away in the results.
            reply.delayMs = name == QLatin1String("Todos") ? 300 : 0;
            return reply;
        };
        SearchClientsModel model(*backend.session);
        // Starts the search for the empty text and leaves it running while the typing goes on.
        auto first = model.search();
        const QString typed = QStringLiteral("Ana \"la\" (1,2) +&");
        // One call per character, 17 in all, with no return to the event loop in between. The
        // pause never elapses during the typing, so a single search follows, with the last text.
        for (int i = 1; i <= typed.size(); ++i)
            model.setText(typed.left(i));
        QVERIFY(QTest::qWaitFor([&] { return model.hasAnswer(); }, velmora::test::kPatience));
        // Lets the older search end before the results are checked; otherwise its late answer
        // could still overwrite them after the test had looked.
        runSync(std::move(first));
        // Two requests: the empty search and one for the 17 characters.
        QCOMPARE(backend.requestsTo(QStringLiteral("/vw_clients_info_for_company")).size(), 2);
        QCOMPARE(model.results().size(), 1);
        QCOMPARE(model.results().first().clientName(), QStringLiteral("Ana"));
        const QList<RecordedRequest> sent =
            backend.requestsTo(QStringLiteral("/vw_clients_info_for_company"));
        QCOMPARE(sent.size(), 2);
        // Split as a server would split it. An ampersand from the typed text that had not been
        // encoded would end the value here and cut the filter short.
        const QUrlQuery query(QString::fromUtf8(sent.last().query()));
        QCOMPARE(query.queryItemValue(QStringLiteral("company_id"), QUrl::FullyDecoded),
                 QStringLiteral("eq.") + kCompany);
        // One quoted value, its own quotes escaped: nothing typed reaches the filter's syntax.
        const QString value = QStringLiteral("\"*Ana \\\"la\\\" (1,2) +&*\"");
        // The same quoted pattern is applied to four columns, joined by "or". The stars are
        // wildcards, so the text may stand anywhere in a column. The quotes keep the typed comma
        // and brackets from being read as separators of the list.
        QCOMPARE(query.queryItemValue(QStringLiteral("or"), QUrl::FullyDecoded),
                 QStringLiteral("(client_name.ilike.") + value + QStringLiteral(",client_surname.ilike.") +
                     value + QStringLiteral(",national_identity_number.ilike.") + value +
                     QStringLiteral(",email.ilike.") + value + QLatin1Char(')'));
        // The clear icon searches the empty text at once.
        model.clearText();
        // A third request is all that is waited for; its answer, held back like the first, does
        // not matter here.
        QVERIFY(QTest::qWaitFor(
            [&] { return backend.requestsTo(QStringLiteral("/vw_clients_info_for_company")).size() == 3; },
            velmora::test::kPatience));
    }
};

// The classes above with Q_OBJECT are declared in a source file, not a header, so moc's output for
// it has to be included after them, as the next line does. Without it their signals and
// meta-objects would have no definition and linking would fail.
VELMORA_TEST(TestOrderModels)
#include "tst_order_models.moc"
