/*
 * Sets up order tests: a signed-in session against a scripted backend, with the screens that order
 * sequences open replaced by recorded answers. A screen request is turned into a short text naming
 * it and its main ids, so a test can compare what opened with plain strings. The data requests go
 * to the loopback server instead, where keysOf() helps to check the bodies sent.
 */
#pragma once

#include "app_state.h"
#include "screens/clients/search_clients_request.h"
#include "screens/menu/menu_management_request.h"
#include "screens/orders/arg_invoice_request.h"
#include "screens/orders/discounts_request.h"
#include "screens/orders/edit_order_request.h"
#include "screens/orders/edit_product_variant_request.h"
#include "screens/orders/order_detail_request.h"
#include "screens/orders/pay_order_request.h"
#include "session/cv_session.h"
#include "support/loopback_server.h"
#include "support/run_sync.h"
#include "support/screen_answers.h"
#include "support/signed_in_session.h"
#include "support/test_session.h"
#include "ui/help/help_requests.h"
#include "ui/tickets/ticket_requests.h"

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

// The role, branch and company the session works as, for tests to expect in requests.
inline const QString kRole = QStringLiteral("role-waiter");
inline const QString kBranch = QStringLiteral("branch-1");
inline const QString kCompany = QStringLiteral("company-1");

using velmora::test::json;

// The screens the order sequences open, answered from a table: each records that it opened and
// gives what the test set.
struct RecordingOrderScreens final : velmora::test::ScreenAnswers {
    explicit RecordingOrderScreens(CvSession &session) : ScreenAnswers(session)
    {
        // The first function gives the text to record, the second the answer. The answer is read
        // through `this` when the screen opens, so a test may set it after construction, but this
        // object must stay where it is.
        on<SearchClientRequest>([](const auto &) { return QStringLiteral("searchClient"); },
                                [this](const auto &) { return searchAnswer; });
        on<ClientInfoRequest>(
            [](const auto &r) { return QStringLiteral("clientInfo:") + r.client.clientId(); });
        // Each opening uses up one pick, in order; once none are left the picker answers with
        // nothing, as if no variant was chosen.
        on<MenuManagementRequest>([](const auto &) { return QStringLiteral("picker"); },
                                  [this](const auto &) -> std::optional<ProductVariantsStruct> {
                                      if (picks.isEmpty())
                                          return std::nullopt;
                                      return picks.takeFirst();
                                  });
        on<EditOrderRequest>([](const auto &r) { return QStringLiteral("edit:") + r.order.orderId(); });
        on<DiscountsRequest>([](const auto &r) { return QStringLiteral("discounts:") + r.order.orderId(); });
        // Order "o1" with a total of 12.5 in sector "s1" is recorded as "pay:o1:12.5:s1".
        on<PayOrderRequest>([](const auto &r) {
            return QStringLiteral("pay:%1:%2:%3").arg(r.orderId).arg(r.total.toDouble()).arg(r.sectorId);
        });
        on<IssueInvoiceRequest>([](const auto &r) { return QStringLiteral("invoice:") + r.order.orderId(); });
        // Records how many items were sent to print, not which: three items of "o1" give
        // "print:o1:3".
        on<PrintControlTicketRequest>([](const auto &r) {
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
struct OrdersBackend : velmora::test::ScriptedBackend {
    OrdersBackend()
    {
        velmora::test::signInOn(session, server);
        velmora::test::workAs(session->appState(), {kRole, kBranch, kCompany});
    }
    OrdersBackend(const OrdersBackend &) = delete;
    OrdersBackend &operator=(const OrdersBackend &) = delete;

    // Works on the raw text because QJsonObject sorts its keys and would lose the order sent.
    // {"total":5,"order_id":"a"} gives total, order_id. Keys of nested objects are listed too, and
    // repeated ones stay repeated. Only names of lowercase letters and underscores match, with the
    // colon right after the quote.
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

    // Declared before `screens`, which is built from it and so must also be destroyed first.
    velmora::test::TestSession session;
    RecordingOrderScreens screens{*session};
};

} // namespace orders_test
