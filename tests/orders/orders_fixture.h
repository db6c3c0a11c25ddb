#pragma once

#include "app_state.h"
#include "session/cv_session.h"
#include "session/order_screens.h"
#include "support/loopback_server.h"
#include "support/run_sync.h"
#include "support/test_session.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace orders_test {

using velmora::test::RecordedRequest;
using velmora::test::ScriptedReply;

inline const QString kRole = QStringLiteral("role-waiter");
inline const QString kBranch = QStringLiteral("branch-1");
inline const QString kCompany = QStringLiteral("company-1");

inline QByteArray json(const QJsonValue &value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// The order screens a test answers itself: each records that it opened and gives what the test
// set.
class RecordingOrderScreens final : public OrderScreens
{
public:
    QCoro::Task<std::optional<ClientsStruct>> searchClient() override
    {
        opened << QStringLiteral("searchClient");
        co_return searchAnswer;
    }
    QCoro::Task<> showClientInfo(ClientsStruct client) override
    {
        opened << QStringLiteral("clientInfo:") + client.clientId();
        co_return;
    }
    QCoro::Task<std::optional<ProductVariantsStruct>> pickProductVariant() override
    {
        opened << QStringLiteral("picker");
        if (picks.isEmpty())
            co_return std::nullopt;
        co_return picks.takeFirst();
    }
    QCoro::Task<> editOrder(OrdersStruct order) override
    {
        opened << QStringLiteral("edit:") + order.orderId();
        co_return;
    }
    QCoro::Task<> editDiscounts(OrdersStruct order) override
    {
        opened << QStringLiteral("discounts:") + order.orderId();
        co_return;
    }
    QCoro::Task<> payOrder(QString orderId, CvMoney total, QString sectorId) override
    {
        opened << QStringLiteral("pay:%1:%2:%3").arg(orderId).arg(total.toDouble()).arg(sectorId);
        co_return;
    }
    QCoro::Task<> issueInvoice(OrdersStruct order) override
    {
        opened << QStringLiteral("invoice:") + order.orderId();
        co_return;
    }
    QCoro::Task<> printControlTicket(OrdersStruct order, QList<SubOrderItemsStruct> items) override
    {
        opened << QStringLiteral("print:%1:%2").arg(order.orderId()).arg(items.size());
        co_return;
    }
    QCoro::Task<> printArgTicket(OrdersStruct order, QList<SubOrderItemsStruct>, ArgInvoicesStruct) override
    {
        opened << QStringLiteral("invoiceTicket:") + order.orderId();
        co_return;
    }
    QCoro::Task<> openOrderDetail(QString orderId, CvAsyncAction) override
    {
        opened << QStringLiteral("detail:") + orderId;
        co_return;
    }
    QCoro::Task<> openNewSubOrder(QString orderId, CvAsyncAction) override
    {
        opened << QStringLiteral("newSubOrder:") + orderId;
        co_return;
    }
    QCoro::Task<> openHelp(QString path) override
    {
        opened << QStringLiteral("help:") + path;
        co_return;
    }

    QStringList opened;
    std::optional<ClientsStruct> searchAnswer;
    QList<ProductVariantsStruct> picks;
};

// A session on a loopback backend whose answers the test sets per table or view (the path after
// "/rest/v1"), with a delay each; every request is recorded.
struct OrdersBackend {
    OrdersBackend()
    {
        server.setHandler([this](const RecordedRequest &request) { return answer(request); });
        session->setBackend(server.baseUrl(), QStringLiteral("anon-key"));
        session->setOrderScreens(&screens);
        CurrentCompanyStruct current;
        UserRolesStruct role;
        role.setUserRoleId(kRole);
        role.setBranchId(kBranch);
        current.setUserRole(role);
        BranchesStruct branch;
        branch.setBranchId(kBranch);
        branch.setCompanyId(kCompany);
        current.setBranch(branch);
        CompaniesStruct company;
        company.setCompanyId(kCompany);
        current.setCompany(company);
        session->appState().setCurrentCompany(current);
    }
    ~OrdersBackend() { session->setOrderScreens(nullptr); }
    OrdersBackend(const OrdersBackend &) = delete;
    OrdersBackend &operator=(const OrdersBackend &) = delete;

    ScriptedReply answer(const RecordedRequest &request)
    {
        const QString path = QString::fromUtf8(request.path()).remove(QStringLiteral("/rest/v1"));
        if (handler)
            if (auto reply = handler(request, path))
                return *reply;
        ScriptedReply reply;
        reply.status = statuses.value(path, 200);
        reply.body = bodies.value(path, QByteArray("[]"));
        reply.delayMs = delays.value(path, 0);
        return reply;
    }

    // The requests to a path, in order.
    QList<RecordedRequest> requestsTo(const QString &path) const
    {
        QList<RecordedRequest> list;
        for (const RecordedRequest &request : server.requests())
            if (QString::fromUtf8(request.path()).remove(QStringLiteral("/rest/v1")) == path)
                list << request;
        return list;
    }
    // The body as sent, without the blanks between its tokens: keys keep their order.
    static QByteArray compactBody(const RecordedRequest &request)
    {
        QByteArray compact;
        bool inText = false;
        for (qsizetype i = 0; i < request.body.size(); ++i) {
            const char c = request.body.at(i);
            if (inText && c == '\\') {
                compact.append(c).append(request.body.at(++i));
                continue;
            }
            if (c == '"')
                inText = !inText;
            if (inText || !QChar::isSpace(uchar(c)))
                compact.append(c);
        }
        return compact;
    }
    static QJsonObject bodyOf(const RecordedRequest &request)
    {
        return QJsonDocument::fromJson(request.body).object();
    }
    static QStringList keysOf(const RecordedRequest &request)
    {
        // The body's keys in the order sent.
        QStringList keys;
        const QString text = QString::fromUtf8(request.body);
        static const QRegularExpression key(QStringLiteral("\"([a-z_]+)\":"));
        auto matches = key.globalMatch(text);
        while (matches.hasNext())
            keys << matches.next().captured(1);
        return keys;
    }

    // The answers come first: the server answers until the session has finished its work, which
    // it waits for when it goes.
    QHash<QString, QByteArray> bodies;
    QHash<QString, int> statuses;
    QHash<QString, int> delays;
    std::function<std::optional<ScriptedReply>(const RecordedRequest &, const QString &)> handler;
    velmora::test::LoopbackServer server;
    velmora::test::TestSession session;
    RecordingOrderScreens screens;
};

} // namespace orders_test
