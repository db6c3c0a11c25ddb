#pragma once

#include "app_state.h"
#include "session/cv_session.h"
#include "support/loopback_server.h"
#include "support/run_sync.h"
#include "support/screen_answers.h"
#include "support/signed_in_session.h"
#include "support/test_session.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace branch_setup_test {

using velmora::test::RecordedRequest;
using velmora::test::ScriptedReply;

inline const QString kRole = QStringLiteral("role-owner");
inline const QString kBranch = QStringLiteral("branch-1");
inline const QString kCompany = QStringLiteral("company-1");

// An owner of kBranch (company kCompany) on a loopback backend. Writes answer as the test sets
// them per table (the path after "/rest/v1") and method; the cache synchronisation that follows
// a write finds the branch's status row and the required version, the selection's own role,
// branch and company, and empty lists, unless the test answers a list itself. Every
// request is recorded.
struct SetupBackend {
    SetupBackend()
    {
        server.setHandler([this](const RecordedRequest &request) { return answer(request); });
        velmora::test::signInOn(session, server);
        velmora::test::workAs(session->appState(), {kRole, kBranch, kCompany});
    }
    SetupBackend(const SetupBackend &) = delete;
    SetupBackend &operator=(const SetupBackend &) = delete;

    ScriptedReply answer(const RecordedRequest &request)
    {
        const QString path = pathOf(request);
        ScriptedReply reply;
        if (path == QStringLiteral("/CACHE_MANAGER_STATUS")) {
            reply.body = "[{\"branch_id\":\"branch-1\",\"menu_management_updated_at\":\"s1\"}]";
            return reply;
        }
        if (path == QStringLiteral("/rpc/fn_database_status")) {
            reply.body = "[{\"message\":\"\",\"current_version\":\"1.3.0\"}]";
            return reply;
        }
        const QString key = QString::fromLatin1(request.method) + QLatin1Char(' ') + path;
        // The lists the selection is resolved from after a synchronisation, unless the test
        // answers them itself.
        if (bodies.contains(key)) {
            reply.status = statuses.value(key, request.method == "GET" ? 200 : 201);
            reply.body = bodies.value(key);
            return reply;
        }
        if (request.method == "GET" && path == QStringLiteral("/USER_ROLES")) {
            reply.body = "[{\"user_role_id\":\"role-owner\",\"branch_id\":\"branch-1\"}]";
            return reply;
        }
        if (request.method == "GET" && path == QStringLiteral("/BRANCHES")) {
            reply.body = "[{\"branch_id\":\"branch-1\",\"company_id\":\"company-1\"}]";
            return reply;
        }
        if (request.method == "GET" && path == QStringLiteral("/COMPANIES")) {
            reply.body = "[{\"company_id\":\"company-1\"}]";
            return reply;
        }
        reply.status = statuses.value(key, request.method == "GET" ? 200 : 201);
        reply.body = bodies.value(key, QByteArray("[]"));
        return reply;
    }

    static QString pathOf(const RecordedRequest &request)
    {
        return velmora::test::PathAnswers::pathOf(request);
    }
    // The writes sent, as "METHOD /TABLE".
    QStringList writes() const
    {
        QStringList list;
        for (const RecordedRequest &request : server.requests())
            if (request.method != "GET" && !pathOf(request).startsWith(QStringLiteral("/rpc/")))
                list << QString::fromLatin1(request.method) + QLatin1Char(' ') + pathOf(request);
        return list;
    }
    // The last write sent to `path` by `method`; an empty request when none was.
    RecordedRequest lastWrite(const QByteArray &method, const QString &path) const
    {
        const QList<RecordedRequest> found =
            velmora::test::requestsTo(server, "/rest/v1" + path.toUtf8(), method);
        return found.isEmpty() ? RecordedRequest() : found.last();
    }
    static QString queryOf(const RecordedRequest &request)
    {
        return QUrl::fromPercentEncoding(request.query());
    }

    // Answers by "METHOD /TABLE": a status and a body.
    QHash<QString, int> statuses;
    QHash<QString, QByteArray> bodies;
    velmora::test::LoopbackServer server;
    velmora::test::TestSession session;
    velmora::test::ScreenAnswers screens{*session};
};

// A refusal as the backend words it.
inline const QByteArray kRefusal =
    "{\"code\":\"P0001\",\"message\":\"No tienes permiso para modificar sucursales.\"}";

} // namespace branch_setup_test
