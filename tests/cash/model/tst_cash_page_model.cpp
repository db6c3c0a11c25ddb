// The cash registers page's logic on a scripted backend: what each list asks for under its
// filters, that a filter change starts its list again and never shows rows of the filter before,
// the clearing of filters, the tab a page opens with, and the lists the add button restarts.
#include "backend/api_requests/api_manager.h"
#include "backend/schema/structs/orders_struct.h"
#include "cash_fixture.h"
#include "screens/cash/cash_registers_model.h"
#include "support/answer_waits.h"
#include "support/patience.h"
#include "support/test_main.h"
#include "ui/shared/paged_list_model.h"

#include <QTest>

using namespace cash_test;
using velmora::test::runSync;

namespace {

using Tab = CashRegistersModel::Tab;

// Requests recorded by CashBackend are looked up by these paths, one for each list, so a check on
// one list isn't disturbed by what another list asks for.
const QString kOrders = QStringLiteral("/ORDERS");
const QString kCounts = QStringLiteral("/CASH_COUNTS");
const QString kMovements = QStringLiteral("/CASH_REGISTER_MOVEMENTS");

// Each foreign "branch-2" entry stands between two of kBranch. The expected in.(r1,r2) and
// in.(s1,s2) therefore show that the other branch is left out and that the rest keeps its cached
// order.
void cacheBranch(CashBackend &backend)
{
    backend.cache(
        {cashRegister("r1", kBranch, "Caja 1"), cashRegister("rx", "branch-2", "Otra"),
         cashRegister("r2", kBranch, "Caja 2")},
        {sector("s1", kBranch, "Salón"), sector("sx", "branch-2", "Otro"), sector("s2", kBranch, "Barra")},
        {});
}

QString lastQuery(const CashBackend &backend, const QString &path)
{
    const QList<RecordedRequest> requests = backend.requestsTo(path);
    // With nothing recorded the result is a null string, so a caller's comparison fails with a
    // readable message; last() must not be called on an empty list.
    return requests.isEmpty() ? QString() : CashBackend::queryOf(requests.last());
}

// Every query the server received for `path`. Requests sent one right after the other travel on
// connections of their own and may arrive in either order.
QStringList queries(const CashBackend &backend, const QString &path)
{
    QStringList all;
    // The list is in order of arrival, which is why callers should look for a query with
    // contains() and not by position.
    for (const RecordedRequest &request : backend.requestsTo(path))
        all << CashBackend::queryOf(request);
    return all;
}

} // namespace

// Every test that needs a server makes its own CashBackend, so request counts start at zero. The
// backend is declared before the model built on its session, and so is destroyed after it.
class TestCashPageModel final : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the values of the three sales filters and the full query they must produce.
    // The text is compared whole, so the order of the fragments matters too: sectors, sort order,
    // cancelled, invoice.
    void salesQuery_data()
    {
        QTest::addColumn<QStringList>("sectors");
        QTest::addColumn<QString>("canceled");
        QTest::addColumn<std::optional<QString>>("invoice");
        QTest::addColumn<QString>("query");

        const QString order = QStringLiteral("&order=created_at.desc");
        // No sector picked does not mean no sector condition: the query still names both sectors
        // of the branch.
        QTest::newRow("at first: the branch's sectors, paid orders, any invoice")
            << QStringList() << "&paid_at=not.is.null" << std::optional<QString>()
            << "sector_id=in.(s1,s2)" + order + "&paid_at=not.is.null";
        // Cancelled orders need the or=(...) form here, since a second condition beside paid_at
        // would narrow the list instead of widening it.
        QTest::newRow("one sector, cancelled ones too")
            << QStringList{"s2"} << "&or=(paid_at.not.is.null,order_is_canceled.is.true)"
            << std::optional<QString>()
            << "sector_id=in.(s2)" + order + "&or=(paid_at.not.is.null,order_is_canceled.is.true)";
        QTest::newRow("only cancelled, with invoices")
            << QStringList{"s1", "s2"} << "&order_is_canceled=is.true"
            << std::optional<QString>("&order_invoice_id=not.is.null")
            << "sector_id=in.(s1,s2)" + order + "&order_is_canceled=is.true&order_invoice_id=not.is.null";
        // Here the optional holds a QString(), while in the first row it holds nothing. Both must
        // give the same query.
        QTest::newRow("\"Todos\" adds no invoice fragment")
            << QStringList() << "&paid_at=not.is.null" << std::optional<QString>(QString())
            << "sector_id=in.(s1,s2)" + order + "&paid_at=not.is.null";
    }

    void salesQuery()
    {
        QFETCH(QStringList, sectors);
        QFETCH(QString, canceled);
        QFETCH(std::optional<QString>, invoice);
        QFETCH(QString, query);

        CashBackend backend;
        cacheBranch(backend);
        CashRegistersModel model(*backend.session);
        model.sectorsController().setValue(sectors);
        model.canceledController().setValue(canceled);
        model.invoiceController().setValue(invoice);
        // Setting a filter can start the list by itself, so the explicit restart is waited for and
        // only the last recorded query is compared.
        runSync(model.restart(CashRegistersModel::sales));
        QCOMPARE(lastQuery(backend, kOrders), query);
        // Both ends of the range count: 0-14 asks for the first fifteen rows.
        QCOMPARE(backend.requestsTo(kOrders).last().header("range"), QByteArray("0-14"));
    }

    // "Diferencia:" counts only while "Estado:" shows the closed counts; leaving them sets it back.
    void countsQueryFollowsStatus()
    {
        CashBackend backend;
        cacheBranch(backend);
        CashRegistersModel model(*backend.session);
        // Sort order comes right after the register ids, so the status and difference fragments
        // are expected behind this head.
        const QString head = QStringLiteral("cash_register_id=in.(r1,r2)&order=cash_count_number.desc");

        runSync(model.restart(CashRegistersModel::counts));
        QCOMPARE(lastQuery(backend, kCounts), head);
        QVERIFY(!model.showsDifferenceFilter());

        // Narrowing to r2 also serves the last step: the register choice must survive the status
        // change that resets the difference.
        model.registersController().setValue({"r2"});
        model.statusController().setValue(QStringLiteral("&closed_at=not.is.null"));
        model.differenceController().setValue(QStringLiteral("&difference=gt.0"));
        QVERIFY(model.showsDifferenceFilter());
        runSync(model.restart(CashRegistersModel::counts));
        QCOMPARE(lastQuery(backend, kCounts),
                 QStringLiteral("cash_register_id=in.(r2)&order=cash_count_number.desc&closed_at=not.is.null"
                                "&difference=gt.0"));

        model.statusController().setValue(QStringLiteral("&closed_at=is.null"));
        QVERIFY(!model.showsDifferenceFilter());
        // No event loop runs between the status change and this check, so the difference has to be
        // reset within setValue itself, before any request could carry the old fragment.
        QCOMPARE(model.differenceController().value(), std::optional<QString>(QString()));
        runSync(model.restart(CashRegistersModel::counts));
        QCOMPARE(lastQuery(backend, kCounts),
                 QStringLiteral("cash_register_id=in.(r2)&order=cash_count_number.desc&closed_at=is.null"));
    }

    // A slow answer for the filter before arrives after the answer for the new filter: the list
    // holds the new filter's rows only.
    void filterChangeNeverShowsTheFilterBefore()
    {
        CashBackend backend;
        cacheBranch(backend);
        // The reply depends on the query and not on the order of requests: the cancelled filter
        // gets order "new" at once, any other sales query gets "old" after 400 ms.
        backend.handler = [](const RecordedRequest &request,
                             const QString &path) -> std::optional<ScriptedReply> {
            if (path != kOrders)
                return std::nullopt;
            ScriptedReply reply;
            const bool cancelledOnly = CashBackend::queryOf(request).contains("order_is_canceled=is.true");
            reply.body = cancelledOnly ? R"([{"order_id":"new","order_number":2}])"
                                       : R"([{"order_id":"old","order_number":1}])";
            reply.delayMs = cancelledOnly ? 0 : 400;
            return reply;
        };
        CashRegistersModel model(*backend.session);
        // Deliberately not waited for: this first request has to be still pending when the filter
        // changes on the next line. The returned task is kept until the test ends.
        auto slow = model.restart(CashRegistersModel::sales);
        model.canceledController().setValue(QStringLiteral("&order_is_canceled=is.true"));
        // No restart is called after the filter change, so the change alone must start the list.
        // Both replies carry one row, so this count can't tell which one came; the id is checked
        // once the network is quiet.
        QTRY_COMPARE(model.salesList()->recordCount(), 1);
        // Every answer in, the slow one last.
        QVERIFY(velmora::test::quiet(*backend.session->api().network(), kOrders.toUtf8()));
        const QList<OrdersStruct> rows = model.salesList()->records<OrdersStruct>();
        // A late answer that was appended would make two rows, and one that replaced the list
        // would leave "old" as the id, so both checks are needed.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().orderId(), QStringLiteral("new"));
        QVERIFY(model.isFilterSet(CashRegistersModel::Filter::canceled));
    }

    // "Limpiar filtros" puts every filter of its tab back and starts the list once, even when
    // nothing was set; a filter's clear button puts that filter back.
    void clearingFilters()
    {
        CashBackend backend;
        cacheBranch(backend);
        CashRegistersModel model(*backend.session);
        runSync(model.clearFilters(CashRegistersModel::sales));
        // Exactly one request rules out two errors: skipping the restart because no filter
        // changed, and restarting once for each filter put back.
        QCOMPARE(backend.requestsTo(kOrders).size(), 1);

        model.statusController().setValue(QStringLiteral("&closed_at=not.is.null"));
        model.differenceController().setValue(QStringLiteral("&difference=lt.0"));
        model.registersController().setValue({"r1"});
        // Confirms that a filter really is set beforehand; otherwise the checks after clearing
        // would hold even if clearFilters did nothing.
        QVERIFY(model.isFilterSet(CashRegistersModel::Filter::difference));
        runSync(model.clearFilters(CashRegistersModel::counts));
        for (auto filter : {CashRegistersModel::Filter::registers, CashRegistersModel::Filter::status,
                            CashRegistersModel::Filter::difference})
            QVERIFY(!model.isFilterSet(filter));
        // The filter changes above may have sent requests of their own that arrive late, so the
        // unfiltered query is looked for among all of them, not as the last.
        QTRY_VERIFY(
            queries(backend, kCounts)
                .contains(QStringLiteral("cash_register_id=in.(r1,r2)&order=cash_count_number.desc")));

        model.canceledController().setValue(QStringLiteral("&order_is_canceled=is.true"));
        // The cancelled filter's resting value is the paid orders fragment, not an empty choice,
        // so clearing must bring that fragment back.
        model.clearFilter(CashRegistersModel::Filter::canceled);
        QCOMPARE(model.canceledController().value(),
                 std::optional<QString>(QStringLiteral("&paid_at=not.is.null")));
    }

    // An absent index opens tab 0, and one past the end is held to the last tab: 7 gives 2.
    void startingTab_data()
    {
        QTest::addColumn<std::optional<qint64>>("stored");
        QTest::addColumn<int>("tab");
        QTest::newRow("none") << std::optional<qint64>() << 0;
        QTest::newRow("movements") << std::optional<qint64>(1) << 1;
        QTest::newRow("counts") << std::optional<qint64>(2) << 2;
        QTest::newRow("beyond the last") << std::optional<qint64>(7) << 2;
    }

    void startingTab()
    {
        QFETCH(std::optional<qint64>, stored);
        QFETCH(int, tab);
        UserPreferencesStruct preferences;
        preferences.setCashRegisterTabIndex(stored);
        // startingTab is called on the class with nothing but the preferences, so the tab can be
        // chosen before a model exists.
        QCOMPARE(CashRegistersModel::startingTab(preferences), tab);
    }

    // A tap is remembered; the add button records a movement (both lists start again once one was
    // saved) or opens a count (the counts start again whatever happened).
    void tabsAndAddButton()
    {
        CashBackend backend;
        cacheBranch(backend);
        CashRegistersModel model(*backend.session);
        // Before any tap the button is hidden, and add() must also do nothing when called
        // directly.
        QVERIFY(!model.showsAddButton());
        runSync(model.add());
        QVERIFY(backend.screens.opened.isEmpty());

        model.tapTab(CashRegistersModel::movements);
        // The stored index is the one startingTab reads back: 1 reopens the movements.
        QCOMPARE(backend.session->appState().userPreferences().cashRegisterTabIndex(), 1);
        QVERIFY(model.showsAddButton());
        runSync(model.add());
        QCOMPARE(backend.screens.opened, QStringList{"movement"});
        // The dialog opened but saved nothing, so no list restarts. Zero requests also shows that
        // tapping the tab doesn't load its list.
        QCOMPARE(backend.requestsTo(kMovements).size(), 0);
        backend.movementSaved = true;
        runSync(model.add());
        // Retried, because add() may finish before the restarted lists' requests have reached the
        // server.
        QTRY_COMPARE(backend.requestsTo(kMovements).size(), 1);
        QTRY_COMPARE(backend.requestsTo(kCounts).size(), 1);

        model.tapTab(CashRegistersModel::counts);
        runSync(model.add());
        QCOMPARE(backend.screens.opened.last(), QStringLiteral("openCount"));
        // The total is two: one from the saved movement above and one from this add(). The tap on
        // the tab adds none.
        QTRY_COMPARE(backend.requestsTo(kCounts).size(), 2);
    }
};

VELMORA_TEST(TestCashPageModel)
#include "tst_cash_page_model.moc"
