/*
 * Builds the backend, the signed-in session and the JSON rows that the orders page tests share. A
 * test fills the cache with `setCache` and the per-sector tables with replies, then opens a widget
 * on `session`; the widget's requests reach `answer`, which tries the test's own `handler` first
 * and the tables after it. Opened screens are noted as short strings instead of being shown, and a
 * callback handed to them waits in `lastAction`. The tables are read anew at each request, so a
 * test may change them between two requests.
 */
#pragma once

#include "app_state.h"
#include "screens/branch_setup/edit_table_request.h"
#include "screens/orders/create_order_request.h"
#include "screens/orders/create_simple_order_request.h"
#include "screens/orders/order_detail_request.h"
#include "screens/orders/pay_order_request.h"
#include "session/cv_session.h"
#include "support/loopback_server.h"
#include "support/run_sync.h"
#include "support/screen_answers.h"
#include "support/signed_in_session.h"
#include "support/test_session.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUrlQuery>

#include <functional>
#include <optional>

namespace orders_page_test {

using velmora::test::RecordedRequest;
using velmora::test::runSync;
using velmora::test::ScriptedReply;

// The sector ids double as keys of `ordersOf`, `delayOf` and `statusOf`, and they appear in the
// strings of opened screens, such as "create:sector-hall:t3".
inline const QString kBranch = QStringLiteral("branch-1");
inline const QString kRole = QStringLiteral("role-1");
inline const QString kHall = QStringLiteral("sector-hall");
inline const QString kTerrace = QStringLiteral("sector-terrace");
inline const QString kCounter = QStringLiteral("sector-counter");
inline const QString kSimple = QStringLiteral("sector-simple");

// The screens the page opens, answered from a table: each records what it was opened with; the
// actions handed to them are kept so that the test can run them as the real screens would.
struct RecordingOrderScreens final : velmora::test::ScreenAnswers {
    explicit RecordingOrderScreens(CvSession &session) : ScreenAnswers(session)
    {
        // Payment and table editing register no second function, so opening either leaves
        // `lastAction` as it was.
        on<PayOrderRequest>([](const auto &r) { return QStringLiteral("pay:") + r.orderId; });
        on<OrderDetailRequest>([](const auto &r) { return QStringLiteral("detail:") + r.orderId; },
                               [this](const auto &r) { lastAction = r.onChanged; });
        on<CreateOrderRequest>(
            [](const auto &r) { return QStringLiteral("create:%1:%2").arg(r.sectorId, r.tableId); },
            [this](const auto &r) { lastAction = r.onDone; });
        on<SimpleOrderRequest>([](const auto &r) { return QStringLiteral("simple:") + r.sectorId; },
                               [this](const auto &r) { lastAction = r.onDone; });
        on<EditTableRequest>([](const auto &r) { return QStringLiteral("editTable:") + r.table.tableId(); });
    }

    // Holds just the latest callback: a detail, create or simple order screen opened later
    // replaces it, so run it before opening the next.
    CvAsyncAction lastAction;
};

inline QJsonObject sector(const QString &id, const QString &name, int rows, int columns,
                          const QString &flag = QString(), const QString &branch = kBranch)
{
    QJsonObject row{{"sector_id", id},
                    {"branch_id", branch},
                    {"sector_name", name},
                    {"rows", rows},
                    {"columns", columns}};
    // `flag` is the name of a boolean key, such as "is_counter"; a plain dining sector has no such
    // key rather than a false one.
    if (!flag.isEmpty())
        row.insert(flag, true);
    return row;
}

inline QJsonObject table(const QString &id, const QString &sectorId, int number, int x, int y)
{
    return {
        {"table_id", id}, {"sector_id", sectorId}, {"table_number", number}, {"x_axis", x}, {"y_axis", y}};
}

// The row has no paid_at, so it stands for an unpaid order. Number and creation time are the same
// in every row, so tests tell orders apart by id.
inline QJsonObject order(const QString &id, const QString &tableId, const QString &sectorId = kHall,
                         const QString &closingAt = QString())
{
    QJsonObject row{
        {"order_id", id},    {"table_id", tableId},        {"sector_id", sectorId},
        {"order_number", 1}, {"order_is_canceled", false}, {"created_at", "2024-05-01T12:00:00+00:00"}};
    if (!closingAt.isEmpty())
        row.insert("closing_at", closingAt);
    return row;
}

// A session on a loopback backend: the branch, the role and a cache of sectors and tables set
// by the test; the orders answered per sector by `ordersOf` (after `delayOf` milliseconds).
struct PageBackend : velmora::test::LoopbackBackend {
    PageBackend()
    {
        server.setHandler([this](const RecordedRequest &request) { return answer(request); });
        velmora::test::signInOn(session, server);
        velmora::test::workAs(session->appState(), {kRole, kBranch, QString()});
    }
    // The server's handler holds `this`, so a copy would still be answered from the original's
    // tables.
    PageBackend(const PageBackend &) = delete;
    PageBackend &operator=(const PageBackend &) = delete;

    void setCache(const QJsonArray &sectors, const QJsonArray &tables)
    {
        CacheManagerStruct cache;
        QList<SectorsStruct> sectorRows;
        // A row that does not parse becomes a default struct instead of being dropped, so the row
        // count stays that of the array.
        for (const QJsonValue &row : sectors)
            sectorRows << SectorsStruct::fromMap(row.toObject()).value_or(SectorsStruct());
        QList<TablesStruct> tableRows;
        for (const QJsonValue &row : tables)
            tableRows << TablesStruct::fromMap(row.toObject()).value_or(TablesStruct());
        cache.setSectors(sectorRows);
        cache.setTables(tableRows);
        session->appState().update([&] { session->appState().setCacheManager(cache); });
    }

    // The sector a request for ORDERS names ("sector_id=in.(<id>)").
    static QString sectorOf(const RecordedRequest &request)
    {
        // The query must hold the marker, whose length is the 14 added below:
        // "sector_id=in.(sector-hall)" gives "sector-hall", and "sector_id=in.()" gives an empty
        // string.
        const QString query = queryOf(request);
        const int start = query.indexOf(QStringLiteral("sector_id=in.(")) + 14;
        return query.mid(start, query.indexOf(u')', start) - start);
    }
    static QString fragmentOf(const RecordedRequest &request)
    {
        const QString query = queryOf(request);
        // The page appends its filter after the sort key, which is 15 characters long; a query
        // that ends there has no filter and gives an empty string.
        return query.mid(query.indexOf(QStringLiteral("created_at.desc")) + 15);
    }

    ScriptedReply answer(const RecordedRequest &request)
    {
        const QString path = velmora::test::PathAnswers::pathOf(request);
        ScriptedReply reply;
        if (handler)
            if (std::optional<ScriptedReply> own = handler(request, path))
                return *own;
        if (path == QStringLiteral("/ORDERS") && request.method == "GET") {
            const QString sectorId = sectorOf(request);
            // A sector without entries in the tables gets status 200, an empty array and no delay.
            reply.status = statusOf.value(sectorId, 200);
            reply.body = QJsonDocument(ordersOf.value(sectorId)).toJson(QJsonDocument::Compact);
            reply.delayMs = delayOf.value(sectorId, 0);
            return reply;
        }
        reply.body = "[]";
        return reply;
    }

    QList<RecordedRequest> ordersRequests() const { return requestsTo(QStringLiteral("/ORDERS"), "GET"); }

    velmora::test::TestSession session;
    // Built from `session`, so it must stay declared after it: members are initialised in the
    // order of their declaration.
    RecordingOrderScreens screens{*session};
    QHash<QString, QJsonArray> ordersOf;
    QHash<QString, int> delayOf;
    QHash<QString, int> statusOf;
    std::function<std::optional<ScriptedReply>(const RecordedRequest &, const QString &)> handler;
};

} // namespace orders_page_test
