/*
 * Test scaffolding for the client screens' models: JSON rows to serve as backend answers, a
 * signed-in session on a loopback server, and a table that stands in for the screens a model
 * opens. A test builds a ClientsBackend, sets its replies, and hands the session to the model
 * under test. Requests then reach the scripted server, while opened screens leave a text line in
 * the recorder. Both work on the one session the backend owns.
 */
#pragma once

#include "app_state.h"
#include "screens/clients/search_clients_request.h"
#include "screens/orders/order_detail_request.h"
#include "session/cv_session.h"
#include "support/loopback_server.h"
#include "support/run_sync.h"
#include "support/screen_answers.h"
#include "support/signed_in_session.h"
#include "support/test_session.h"
#include "ui/help/help_requests.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <optional>
#include <utility>

namespace clients_test {

using velmora::test::RecordedRequest;
using velmora::test::ScriptedReply;

inline const QString kRole = QStringLiteral("role-owner");
inline const QString kBranch = QStringLiteral("branch-1");
inline const QString kCompany = QStringLiteral("company-1");

using velmora::test::json;

// A client row of the clients view: the client's columns and its newest movement's.
inline QJsonObject clientRow(const QString &id, const QString &name, const QString &surname, double balance,
                             const QString &movedAt = QString())
{
    QJsonObject row{{"client_id", id},
                    {"client_name", name},
                    {"client_surname", surname},
                    {"national_identity_number", "30" + id},
                    {"email", id + "@correo.test"},
                    {"phone_number", "11" + id},
                    {"balance", balance}};
    // Without a movement date the key is absent rather than null or empty.
    if (!movedAt.isEmpty())
        row.insert("created_at", movedAt);
    return row;
}

inline QJsonObject movementRow(int number, double amount, double balance)
{
    // One number ties the row together: 20 gives "m20" and "order-20". The date is the same in
    // every row, so only balance_history_number tells their order.
    return {{"balance_history_id", QString("m%1").arg(number)},
            {"amount", amount},
            {"balance", balance},
            {"concept", "Cashback"},
            {"detail", QString("Cashback de la orden #%1").arg(number)},
            {"order_id", QString("order-%1").arg(number)},
            {"balance_history_number", number},
            {"created_at", "2024-05-03T14:22:11+00:00"}};
}

// The screens opened from the clients' screens, answered from a table.
struct RecordingScreens final : velmora::test::ScreenAnswers {
    explicit RecordingScreens(CvSession &session) : ScreenAnswers(session)
    {
        // The answer is read through this when the request comes, so a test may set searchAnswer
        // after construction.
        on<SearchClientRequest>([](const auto &) { return QStringLiteral("searchClient"); },
                                [this](const auto &) { return searchAnswer; });
        on<ClientInfoRequest>(
            [](const auto &r) { return QStringLiteral("clientInfo:") + r.client.clientId(); });
        on<OrderDetailRequest>([](const auto &r) { return QStringLiteral("detail:") + r.orderId; });
        on<HelpPageRequest>([](const auto &r) { return QStringLiteral("help:") + r.path; });
        on<OpenAddressRequest>([](const auto &r) { return QStringLiteral("open:") + r.address; });
    }

    // Stays empty until a test sets it, so the search then yields no client.
    std::optional<ClientsStruct> searchAnswer;
};

// A session on a loopback backend whose answers the test sets per table or view (the path after
// "/rest/v1"), with a delay each; every request is recorded.
struct ClientsBackend : velmora::test::ScriptedBackend {
    explicit ClientsBackend(CompaniesStruct company = CompaniesStruct())
    {
        velmora::test::signInOn(session, server);
        velmora::test::workAs(session->appState(), {kRole, kBranch, kCompany}, std::move(company));
    }
    // A copy's search answer would still point at the original's searchAnswer.
    ClientsBackend(const ClientsBackend &) = delete;
    ClientsBackend &operator=(const ClientsBackend &) = delete;

    // A query parameter of a request, decoded.
    static QString parameter(const RecordedRequest &request, const QString &name)
    {
        // An absent parameter gives an empty string, and a "+" stays a plus, since QUrlQuery
        // doesn't read it as a space.
        return QUrlQuery(QString::fromUtf8(request.query())).queryItemValue(name, QUrl::FullyDecoded);
    }

    velmora::test::TestSession session;
    // Declared after session because it is built from it; members are initialised in declaration
    // order and destroyed in reverse.
    RecordingScreens screens{*session};
};

} // namespace clients_test
