/*
 * Sets up order tests against a scripted loopback server: a test fills the reply tables or the
 * handler, runs an order sequence on the session, then checks the recorded requests and the
 * screens that were opened. The session sends its requests to the server, which passes each one to
 * the backend's own reply function. The screens are bound to the same session, so a sequence can
 * go from request to screen and on without a user. Replies and screen answers are looked up when
 * they are needed, so a test can set them after the fixture is built.
 */
#pragma once

#include "app_state.h"
#include "components/search_clients_request.h"
#include "custom_code/actions/ticket_requests.h"
#include "custom_dialogs/menu_managment_request.h"
#include "invoices/arg_invoice_request.h"
#include "orders/discounts_request.h"
#include "orders/edit_order_request.h"
#include "orders/edit_product_variant_request.h"
#include "orders/order_detail_request.h"
#include "orders/pay_order_request.h"
#include "session/cv_session.h"
#include "support/loopback_server.h"
#include "support/run_sync.h"
#include "support/screen_answers.h"
#include "support/test_session.h"
#include "ui/help/help_requests.h"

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
    // Only arrays and objects come through: a plain string or number turns into an empty object
    // and gives "{}".
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// The screens the order sequences open, answered from a table: each records that it opened and
// gives what the test set.
struct RecordingOrderScreens final : velmora::test::ScreenAnswers {
    explicit RecordingOrderScreens(CvSession &session) : ScreenAnswers(session)
    {
        // The first function gives the label to record, the second the answer. This answer is not
        // used up, so each opening of the search gets the same client until the test changes it.
        on<SearchClientRequest>([](const auto &) { return QStringLiteral("searchClient"); },
                                [this](const auto &) { return searchAnswer; });
        on<ClientInfoRequest>(
            [](const auto &r) { return QStringLiteral("clientInfo:") + r.client.clientId(); });
        on<MenuManagmentRequest>([](const auto &) { return QStringLiteral("picker"); },
                                 [this](const auto &) -> std::optional<ProductVariantsStruct> {
                                     // An empty list answers with no product, which is how a run
                                     // of picks ends. With two picks queued, the third opening
                                     // gets nullopt.
                                     if (picks.isEmpty())
                                         return std::nullopt;
                                     return picks.takeFirst();
                                 });
        on<EditOrderRequest>([](const auto &r) { return QStringLiteral("edit:") + r.order.orderId(); });
        on<DiscountsRequest>([](const auto &r) { return QStringLiteral("discounts:") + r.order.orderId(); });
        on<PayOrderRequest>([](const auto &r) {
            // Order "o1" with total 12.5 and sector 3 is recorded as "pay:o1:12.5:3".
            return QStringLiteral("pay:%1:%2:%3").arg(r.orderId).arg(r.total.toDouble()).arg(r.sectorId);
        });
        on<IssueInvoiceRequest>([](const auto &r) { return QStringLiteral("invoice:") + r.order.orderId(); });
        on<PrintControlTicketRequest>([](const auto &r) {
            // Only the number of items goes into the label, not which ones they are.
            return QStringLiteral("print:%1:%2").arg(r.order.orderId()).arg(r.items.size());
        });
        on<PrintArgTicketRequest>(
            [](const auto &r) { return QStringLiteral("invoiceTicket:") + r.order.orderId(); });
        on<OrderDetailRequest>([](const auto &r) { return QStringLiteral("detail:") + r.orderId; });
        on<NewSubOrderRequest>([](const auto &r) { return QStringLiteral("newSubOrder:") + r.orderId; });
        on<HelpPageRequest>([](const auto &r) { return QStringLiteral("help:") + r.path; });
    }

    std::optional<ClientsStruct> searchAnswer;
    QList<ProductVariantsStruct> picks;
};

// A session on a loopback backend whose answers the test sets per table or view (the path after
// "/rest/v1"), with a delay each; every request is recorded.
struct OrdersBackend {
    OrdersBackend()
    {
        // The handler holds a pointer to this object and is set before the session learns the
        // server's address.
        server.setHandler([this](const RecordedRequest &request) { return answer(request); });
        session->setBackend(server.baseUrl(), QStringLiteral("anon-key"));
        CurrentCompanyStruct current;
        UserRolesStruct role;
        role.setUserRoleId(kRole);
        // Role and branch share one branch id, and branch and company one company id, so the three
        // records agree with each other.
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
    // A copy would leave the server's handler pointing at the first object, so copying is ruled
    // out.
    OrdersBackend(const OrdersBackend &) = delete;
    OrdersBackend &operator=(const OrdersBackend &) = delete;

    ScriptedReply answer(const RecordedRequest &request)
    {
        const QString path = QString::fromUtf8(request.path()).remove(QStringLiteral("/rest/v1"));
        // The handler goes first and sees the whole request; when it returns nullopt, the tables
        // decide.
        if (handler)
            if (auto reply = handler(request, path))
                return *reply;
        ScriptedReply reply;
        reply.status = statuses.value(path, 200);
        // A path the test did not set answers 200 with "[]", the same as a table without rows.
        reply.body = bodies.value(path, QByteArray("[]"));
        reply.delayMs = delays.value(path, 0);
        return reply;
    }

    // The requests to a path, in order.
    QList<RecordedRequest> requestsTo(const QString &path) const
    {
        // The prefix is cut as it is for replies, so the key used in the tables also works here;
        // the match is on the whole path.
        QList<RecordedRequest> list;
        for (const RecordedRequest &request : server.requests())
            if (QString::fromUtf8(request.path()).remove(QStringLiteral("/rest/v1")) == path)
                list << request;
        return list;
    }
    // The body as sent, without the blanks between its tokens: keys keep their order.
    static QByteArray compactBody(const RecordedRequest &request)
    {
        // Works on the raw bytes because QJsonObject sorts its keys, so parsing and writing again
        // would lose the order sent.
        QByteArray compact;
        bool inText = false;
        for (qsizetype i = 0; i < request.body.size(); ++i) {
            const char c = request.body.at(i);
            if (inText && c == '\\') {
                // An escaped character is copied along with its backslash, so \" inside a text
                // does not end it: {"a": "x \" y"} becomes {"a":"x \" y"}.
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
        // A body that is an array or not valid JSON gives an empty object.
        return QJsonDocument::fromJson(request.body).object();
    }
    static QStringList keysOf(const RecordedRequest &request)
    {
        // The body's keys in the order sent.
        QStringList keys;
        const QString text = QString::fromUtf8(request.body);
        // Finds keys at every depth, repeats included, but only those of lowercase letters and
        // underscores with the colon right after the quote.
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
    // Built from the session, so it has to be declared after it; it is also destroyed before it.
    RecordingOrderScreens screens{*session};
};

} // namespace orders_test
