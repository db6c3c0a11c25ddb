#pragma once

#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "session/cv_session.h"
#include "support/loopback_server.h"
#include "support/run_sync.h"
#include "support/test_session.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// The one way a test area's session signs in against a scripted backend on the loopback server:
// the backend's address, the user's token when the area's requests carry one, and the role,
// branch and company the selection card would have chosen.
namespace velmora::test {

// Who the session works as; an empty id is left unset.
struct WorkingAs {
    QString userRole;
    QString branch;
    QString company;
};

// The current company of `state` becomes `as`: the user role (in its branch), the branch (of its
// company) and `company` with the company's id. An area that shows more of them than their ids
// passes its own `branch` and `role` too; the ids of `as` are set on them.
inline void workAs(CvAppState &state, const WorkingAs &as, CompaniesStruct company = CompaniesStruct(),
                   BranchesStruct branch = BranchesStruct(), UserRolesStruct role = UserRolesStruct())
{
    CurrentCompanyStruct current;
    if (!as.userRole.isEmpty())
        role.setUserRoleId(as.userRole);
    if (!as.branch.isEmpty())
        role.setBranchId(as.branch);
    current.setUserRole(role);
    if (!as.branch.isEmpty())
        branch.setBranchId(as.branch);
    if (!as.company.isEmpty())
        branch.setCompanyId(as.company);
    current.setBranch(branch);
    if (!as.company.isEmpty())
        company.setCompanyId(as.company);
    current.setCompany(company);
    state.setCurrentCompany(current);
}

// Who signs in: the user's id, the tokens, when the access token runs out (never, when unset)
// and the user's row, when the area reads it.
struct SigningIn {
    QString userId;
    QString token;
    QString refreshToken;
    std::optional<QDateTime> expiration;
    std::optional<UsersStruct> user;
};

// Points `session` at `server` and signs `as` in, so that the requests carry the token. An area
// whose checks read who is signed in, or when the token runs out, says so here.
inline void signInOn(TestSession &session, const LoopbackServer &server, const SigningIn &as)
{
    session->setBackend(server.baseUrl(), QStringLiteral("anon-key"));
    runSync(session->auth().signIn(as.userId, as.token, as.refreshToken, as.expiration, as.user));
}

// Points `session` at `server`. With a token, the user "u1" is signed in with it first (an hour
// left on it), so that the requests carry it; without one they carry the key alone.
inline void signInOn(TestSession &session, const LoopbackServer &server,
                     const std::optional<QString> &token = std::nullopt)
{
    if (token)
        signInOn(session, server,
                 {QStringLiteral("u1"), *token, QStringLiteral("refresh-1"),
                  QDateTime::currentDateTime().addSecs(3600), std::nullopt});
    else
        session->setBackend(server.baseUrl(), QStringLiteral("anon-key"));
}

// The requests the server received whose path ends with `pathEnd` (and whose method is
// `method`, when one is given), in order.
inline QList<RecordedRequest> requestsTo(const LoopbackServer &server, const QByteArray &pathEnd,
                                         const QByteArray &method = QByteArray())
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : server.requests())
        if (request.path().endsWith(pathEnd) && (method.isEmpty() || request.method == method))
            found.append(request);
    return found;
}

// A request by what it reached: "CATEGORIES", "rpc/fn_…", "storage:AppData/…", "tracker" (the
// task tracker), or the path for anything else.
inline QString targetOf(const RecordedRequest &request)
{
    const QString path = QString::fromUtf8(request.path());
    if (path.startsWith(QStringLiteral("/rest/v1/")))
        return path.mid(9);
    if (path.startsWith(QStringLiteral("/storage/v1/object/")))
        return QStringLiteral("storage:") + path.mid(19);
    if (path.startsWith(QStringLiteral("/api/v2/list/")))
        return QStringLiteral("tracker");
    return path;
}

// A write: neither a read, nor the database's status, nor a report to the task tracker.
inline bool isWrite(const RecordedRequest &request)
{
    const QString target = targetOf(request);
    return request.method != "GET" && !target.startsWith(QStringLiteral("rpc/fn_database_status")) &&
           target != QStringLiteral("tracker");
}

// The writes the server received, in order.
inline QList<RecordedRequest> writesTo(const LoopbackServer &server)
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : server.requests())
        if (isWrite(request))
            found.append(request);
    return found;
}

// "METHOD target" of each write, for comparing sequences.
inline QStringList writeLinesTo(const LoopbackServer &server)
{
    QStringList lines;
    for (const RecordedRequest &request : writesTo(server))
        lines << QString::fromLatin1(request.method) + QLatin1Char(' ') + QString::fromUtf8(request.target);
    return lines;
}

// How many times the server was asked to read `target`.
inline int readsOf(const LoopbackServer &server, const QString &target)
{
    int n = 0;
    for (const RecordedRequest &request : server.requests())
        n += request.method == "GET" && targetOf(request) == target;
    return n;
}

// How many reports reached the task tracker.
inline int trackerReportsTo(const LoopbackServer &server)
{
    int n = 0;
    for (const RecordedRequest &request : server.requests())
        n += targetOf(request) == QStringLiteral("tracker");
    return n;
}

// The query of a request as the backend reads it: percent-decoding undone.
inline QString queryOf(const RecordedRequest &request)
{
    return QUrl::fromPercentEncoding(request.query());
}

// The body of a request as a JSON object (empty for none or for another kind).
inline QJsonObject bodyOf(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// A JSON array or object as an answer's body, without blanks.
inline QByteArray json(const QJsonValue &value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// A scripted backend's answers by REST path (the path after "/rest/v1"): a body, a status and a
// delay the test sets per path, or per method and path ("POST /SECTORS", which comes first);
// other paths answer "[]" at once, a read with 200 and a write with `writeStatus`. A handler,
// when set, answers first and may leave a request to the table (none). A fixture that derives
// from this keeps the answers alive until its server and session are gone.
struct PathAnswers {
    using Handler = std::function<std::optional<ScriptedReply>(const RecordedRequest &, const QString &)>;

    static QString pathOf(const RecordedRequest &request)
    {
        return QString::fromUtf8(request.path()).remove(QStringLiteral("/rest/v1"));
    }

    ScriptedReply answer(const RecordedRequest &request) const
    {
        const QString path = pathOf(request);
        if (handler)
            if (std::optional<ScriptedReply> own = handler(request, path))
                return *own;
        const QString withMethod = QString::fromLatin1(request.method) + QLatin1Char(' ') + path;
        const auto valueOf = [&](const auto &table, auto fallback) {
            return table.value(withMethod, table.value(path, fallback));
        };
        ScriptedReply reply;
        reply.status = valueOf(statuses, request.method == "GET" ? 200 : writeStatus);
        reply.body = valueOf(bodies, QByteArray("[]"));
        reply.delayMs = valueOf(delays, 0);
        return reply;
    }

    QHash<QString, QByteArray> bodies;
    QHash<QString, int> statuses;
    QHash<QString, int> delays;
    int writeStatus = 200;
    Handler handler;
};

// A backend on the loopback server and what it received, the shape every area's fixture takes:
// the requests to a path, a request's query and body.
struct LoopbackBackend {
    // The requests the server received whose path ends with `pathEnd` taken as whole segments
    // ("/ORDERS" and "ORDERS" alike, never "/SUB_ORDERS"; "/rpc/fn_pay_order"), and whose method
    // is `method` when one is given, in order.
    QList<RecordedRequest> requestsTo(const QString &pathEnd, const QByteArray &method = QByteArray()) const
    {
        const QString end = pathEnd.startsWith(QLatin1Char('/')) ? pathEnd : QLatin1Char('/') + pathEnd;
        return velmora::test::requestsTo(server, end.toUtf8(), method);
    }
    static QString queryOf(const RecordedRequest &request) { return velmora::test::queryOf(request); }
    static QJsonObject bodyOf(const RecordedRequest &request) { return velmora::test::bodyOf(request); }

    LoopbackServer server;
};

// A backend on the loopback server answering from its table by path (PathAnswers). The answers
// outlive the server, which answers until the session has finished its work, which it waits for
// when it goes.
struct ScriptedBackend : PathAnswers, LoopbackBackend {
    ScriptedBackend()
    {
        server.setHandler([this](const RecordedRequest &request) { return answer(request); });
    }
    ScriptedBackend(const ScriptedBackend &) = delete;
    ScriptedBackend &operator=(const ScriptedBackend &) = delete;
};

} // namespace velmora::test
