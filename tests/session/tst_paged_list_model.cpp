// The paged list's logic on a test session, its pages asked of a loopback server through the
// orders call: the ranges asked for, the end of the list, and which answers count.
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/schema/structs/orders_struct.h"
#include "session/cv_session.h"
#include "support/loopback_server.h"
#include "support/patience.h"
#include "support/run_sync.h"
#include "support/test_main.h"
#include "support/test_session.h"
#include "ui/shared/paged_list_model.h"

#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using velmora::test::LoopbackServer;
using velmora::test::RecordedRequest;
using velmora::test::runSync;
using velmora::test::ScriptedReply;
using velmora::test::TestSession;

namespace {

// Orders of the sectors "A" and "B", newest first, paged by the `Range` header as the backend
// does; each sector answers after its own delay.
struct OrdersBackend {
    OrdersBackend()
    {
        server.setHandler([this](const RecordedRequest &request) { return answer(request); });
        session->setBackend(server.baseUrl(), QStringLiteral("anon-key"));
    }

    ScriptedReply answer(const RecordedRequest &request)
    {
        ScriptedReply reply;
        const QString query = QString::fromUtf8(request.query());
        const QString sector =
            query.contains(QStringLiteral("sector_id=in.(B)")) ? QStringLiteral("B") : QStringLiteral("A");
        reply.delayMs = delays.value(sector);
        if (failing) {
            reply.status = 500;
            reply.body = R"({"message":"boom"})";
            return reply;
        }
        const QRegularExpressionMatch range = QRegularExpression(QStringLiteral("^(\\d+)-(\\d+)$"))
                                                  .match(QString::fromUtf8(request.header("Range")));
        const int first = range.hasMatch() ? range.captured(1).toInt() : 0;
        const int last = range.hasMatch() ? range.captured(2).toInt() : sizes.value(sector) - 1;
        QByteArray body = "[";
        for (int index = first; index <= last && index < sizes.value(sector); ++index) {
            if (index > first)
                body += ",";
            if (unreadable.contains(index))
                body += R"({"order_id":)" + QByteArray::number(index) + "}";
            else
                body += R"({"order_id":")" + sector.toUtf8() + "-" + QByteArray::number(index) +
                        R"(","order_number":)" + QByteArray::number(index) + "}";
        }
        body += "]";
        reply.body = body;
        return reply;
    }

    QStringList ranges() const
    {
        QStringList list;
        for (const RecordedRequest &request : server.requests())
            list << QString::fromUtf8(request.header("Range"));
        return list;
    }

    // The list's loader: one page of the current sector's orders.
    PagedListModel::PageLoader loader()
    {
        return [this](ApiPagingParams, PagedListModel::PageRange range) -> QCoro::Task<ApiCallResponse> {
            GetOrdersFIlterCall::Args args;
            args.sectorId = sector;
            args.startRange = range.first;
            args.endRange = range.last;
            co_return co_await OrdersGroup::getOrdersFIlterCall.call(session->api(), args);
        };
    }

    LoopbackServer server;
    TestSession session;
    QHash<QString, int> sizes{{QStringLiteral("A"), 0}, {QStringLiteral("B"), 0}};
    QHash<QString, int> delays;
    QString sector = QStringLiteral("A");
    bool failing = false;
    // Rows written so that no order can be read from them (an id that is a number).
    QSet<int> unreadable;
};

QStringList orderIds(const PagedListModel &model)
{
    QStringList ids;
    for (const OrdersStruct &order : model.records<OrdersStruct>())
        ids << order.orderId();
    return ids;
}

QStringList expectedIds(const QString &sector, int count)
{
    QStringList ids;
    for (int index = 0; index < count; ++index)
        ids << sector + QLatin1Char('-') + QString::number(index);
    return ids;
}

} // namespace

class TestPagedListModel final : public QObject
{
    Q_OBJECT

private slots:
    // Pages of 15 rows, asked for by the rows after those received; only an empty page ends
    // the list.
    void pagesUntilAnEmptyPage_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<QStringList>("ranges");
        QTest::newRow("no rows") << 0 << QStringList{"0-14"};
        QTest::newRow("one short page") << 4 << QStringList{"0-14", "4-18"};
        QTest::newRow("one full page") << 15 << QStringList{"0-14", "15-29"};
        QTest::newRow("two full pages and a short one")
            << 33 << QStringList{"0-14", "15-29", "30-44", "33-47"};
        QTest::newRow("three full pages") << 45 << QStringList{"0-14", "15-29", "30-44", "45-59"};
    }
    void pagesUntilAnEmptyPage()
    {
        QFETCH(int, total);
        QFETCH(QStringList, ranges);
        OrdersBackend backend;
        backend.sizes[QStringLiteral("A")] = total;
        PagedListModel model(backend.loader(), PagedListModel::recordsOf<OrdersStruct>());
        QVERIFY(!model.hasAnswer());

        int pages = 0;
        while (!model.isComplete() && pages++ < 10)
            QVERIFY(runSync(model.loadNextPage()));
        QVERIFY(model.isComplete());
        QCOMPARE(backend.ranges(), ranges);
        QCOMPARE(orderIds(model), expectedIds(QStringLiteral("A"), total));
        // A complete list asks for nothing more.
        QVERIFY(!runSync(model.loadNextPage()));
        QCOMPARE(backend.server.requests().size(), ranges.size());
    }

    // The list holds orders: a row that does not read as one is left out, yet counts for the
    // rows the next page asks for.
    void unreadableRowsAreLeftOut()
    {
        OrdersBackend backend;
        backend.sizes[QStringLiteral("A")] = 17;
        backend.unreadable = {1, 16};
        PagedListModel model(backend.loader(), PagedListModel::recordsOf<OrdersStruct>());
        while (!model.isComplete())
            QVERIFY(runSync(model.loadNextPage()));
        QCOMPARE(backend.ranges(), (QStringList{"0-14", "15-29", "17-31"}));
        QStringList expected = expectedIds(QStringLiteral("A"), 16);
        expected.removeAt(1);
        QCOMPARE(orderIds(model), expected);
        QCOMPARE(model.recordCount(), 15);
    }

    // While a page is on its way, asking for the next one sends nothing.
    void onePageAtATime()
    {
        OrdersBackend backend;
        backend.sizes[QStringLiteral("A")] = 40;
        backend.delays[QStringLiteral("A")] = 100;
        PagedListModel model(backend.loader(), PagedListModel::recordsOf<OrdersStruct>());
        auto first = model.loadNextPage();
        QVERIFY(model.isLoading());
        QVERIFY(!runSync(model.loadNextPage()));
        QVERIFY(runSync(std::move(first)));
        QCOMPARE(backend.ranges(), QStringList{"0-14"});
        QCOMPARE(model.recordCount(), 15);
    }

    // A new filter while the old one's first page is on its way: only the newest request's
    // answer reaches the list, whichever answer arrives first.
    void newestFilterWins_data()
    {
        QTest::addColumn<int>("olderDelay");
        QTest::addColumn<int>("newerDelay");
        QTest::newRow("older answer arrives last") << 300 << 0;
        QTest::newRow("older answer arrives first") << 50 << 300;
    }
    void newestFilterWins()
    {
        QFETCH(int, olderDelay);
        QFETCH(int, newerDelay);
        OrdersBackend backend;
        backend.sizes = {{QStringLiteral("A"), 20}, {QStringLiteral("B"), 3}};
        backend.delays = {{QStringLiteral("A"), olderDelay}, {QStringLiteral("B"), newerDelay}};
        PagedListModel model(backend.loader(), PagedListModel::recordsOf<OrdersStruct>());

        auto older = model.refresh();
        backend.sector = QStringLiteral("B");
        auto newer = model.refresh();

        // The older request is dropped: it never touches the list.
        QVERIFY(!runSync(std::move(older)));
        QVERIFY(runSync(std::move(newer)));
        QTRY_COMPARE(backend.server.requests().size(), 2);
        QCOMPARE(orderIds(model), expectedIds(QStringLiteral("B"), 3));
        QVERIFY(model.hasAnswer());
        QVERIFY(!model.isLoading());
        QCOMPARE(model.nextKey()->numItems, 3);
    }

    // A refresh while the next page is on its way: that page's late answer is dropped, and
    // the list holds the new first page only.
    void refreshDropsAPageOnItsWay()
    {
        OrdersBackend backend;
        backend.sizes[QStringLiteral("A")] = 40;
        PagedListModel model(backend.loader(), PagedListModel::recordsOf<OrdersStruct>());
        QVERIFY(runSync(model.loadNextPage()));

        backend.delays[QStringLiteral("A")] = 300;
        auto second = model.loadNextPage();
        QVERIFY(model.isLoading());
        backend.delays[QStringLiteral("A")] = 0;
        QVERIFY(runSync(model.refresh()));
        QVERIFY(!runSync(std::move(second)));

        QCOMPARE(backend.ranges(), (QStringList{"0-14", "15-29", "0-14"}));
        QCOMPARE(orderIds(model), expectedIds(QStringLiteral("A"), 15));
        QCOMPARE(model.nextKey()->nextPageNumber, 1);
        QVERIFY(!model.isLoading());
    }

    // A failed page adds nothing and ends nothing; the screen hears of it, and asking again
    // sends the same page.
    void failureIsAValue()
    {
        OrdersBackend backend;
        backend.sizes[QStringLiteral("A")] = 20;
        PagedListModel model(backend.loader(), PagedListModel::recordsOf<OrdersStruct>());
        QSignalSpy failed(&model, &PagedListModel::pageFailed);
        QVERIFY(runSync(model.loadNextPage()));

        backend.failing = true;
        QVERIFY(!runSync(model.loadNextPage()));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().value<ApiCallResponse>().statusCode, 500);
        QCOMPARE(model.failure()->statusCode, 500);
        QVERIFY(!model.isComplete());
        QCOMPARE(model.recordCount(), 15);

        backend.failing = false;
        QVERIFY(runSync(model.loadNextPage()));
        QVERIFY(!model.failure());
        QCOMPARE(backend.ranges(), (QStringList{"0-14", "15-29", "15-29"}));
        QCOMPARE(orderIds(model), expectedIds(QStringLiteral("A"), 20));
    }
};

VELMORA_TEST(TestPagedListModel)
#include "tst_paged_list_model.moc"
