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
// them per method and table ("POST /SECTORS", the path after "/rest/v1"), 201 when it sets
// none; the cache synchronisation that follows a write finds the branch's status row and the
// required version, the selection's own role, branch and company, and empty lists, unless the
// test answers a list itself. Every request is recorded.
struct SetupBackend : velmora::test::ScriptedBackend {
    SetupBackend()
    {
        writeStatus = 201;
        handler = [this](const RecordedRequest &request,
                         const QString &path) -> std::optional<ScriptedReply> {
            return standing(request, path);
        };
        velmora::test::signInOn(session, server);
        velmora::test::workAs(session->appState(), {kRole, kBranch, kCompany});
    }

    // What the backend answers unless the test set an answer: the status row, the version and
    // the lists the selection is resolved from after a synchronisation.
    std::optional<ScriptedReply> standing(const RecordedRequest &request, const QString &path) const
    {
        ScriptedReply reply;
        if (path == QStringLiteral("/CACHE_MANAGER_STATUS")) {
            reply.body = "[{\"branch_id\":\"branch-1\",\"menu_management_updated_at\":\"s1\"}]";
            return reply;
        }
        if (path == QStringLiteral("/rpc/fn_database_status")) {
            reply.body = "[{\"message\":\"\",\"current_version\":\"1.3.0\"}]";
            return reply;
        }
        if (request.method != "GET" || bodies.contains(QStringLiteral("GET ") + path))
            return std::nullopt;
        if (path == QStringLiteral("/USER_ROLES")) {
            reply.body = "[{\"user_role_id\":\"role-owner\",\"branch_id\":\"branch-1\"}]";
            return reply;
        }
        if (path == QStringLiteral("/BRANCHES")) {
            reply.body = "[{\"branch_id\":\"branch-1\",\"company_id\":\"company-1\"}]";
            return reply;
        }
        if (path == QStringLiteral("/COMPANIES")) {
            reply.body = "[{\"company_id\":\"company-1\"}]";
            return reply;
        }
        return std::nullopt;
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
        const QList<RecordedRequest> found = requestsTo(path, method);
        return found.isEmpty() ? RecordedRequest() : found.last();
    }

    velmora::test::TestSession session;
    velmora::test::ScreenAnswers screens{*session};
};

// A refusal as the backend words it.
inline const QByteArray kRefusal =
    "{\"code\":\"P0001\",\"message\":\"No tienes permiso para modificar sucursales.\"}";

} // namespace branch_setup_test
