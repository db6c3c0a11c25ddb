/*
 * Scripts a loopback server as the backend for registration tests and drives a real session and
 * form model against it. The constructor points the session's addresses at that server, then
 * builds the model. An incoming request is named by nameOf, and answer looks that name up in
 * `answers`, then in the built-in replies; a search without its own entry is decided by `taken`.
 * Both tables are read when a request arrives, so a test fills them before triggering it. The
 * recorded requests are named by the same function afterwards, so the name that scripts a reply
 * also finds the request.
 */
#pragma once

#include "backend/app_settings.h"
#include "screens/auth/register_model.h"
#include "session/cv_session.h"
#include "support/loopback_server.h"
#include "support/run_sync.h"
#include "support/signed_in_session.h"
#include "support/test_session.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace velmora::test {

// The keys of a request body's outer object, in the order they were written.
inline QStringList keysInOrder(const QByteArray &body)
{
    // QJsonObject hands out its keys sorted, so the parsed object only says which keys exist, and
    // their written order is recovered from the raw text. A body that is not a JSON object has no
    // keys and gives an empty list.
    QStringList keys;
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    const QString text = QString::fromUtf8(body);
    qsizetype from = 0;
    // Each key is found after the previous one; the values of these bodies never repeat a key.
    for (;;) {
        qsizetype best = -1;
        QString next;
        for (const QString &key : object.keys()) {
            // The quotes and the colon keep a key from matching inside a longer one. They must be
            // adjacent in the text, as QJsonDocument writes them.
            const qsizetype at = text.indexOf(u'"' + key + QStringLiteral("\":"), from);
            if (at >= 0 && (best < 0 || at < best)) {
                best = at;
                next = key;
            }
        }
        if (best < 0)
            return keys;
        keys << next;
        // Continues at the colon after the key just found. For {"b":1,"a":2}, "b" is found at 1
        // and the search resumes at 4, then "a" is found at 7, giving b, a although keys() lists a
        // first.
        from = best + next.size() + 2;
    }
}

// The backend a registration meets, on the loopback server: each request is known by a short
// name, and a name missing from `answers` gets the answer of a backend where nothing typed is
// taken, the new account signs up as "new-user" and then holds one role in branch b1.
class RegistrationBackend final
{
public:
    RegistrationBackend()
    {
        // The handler keeps a pointer to this object and runs per request, so later changes to
        // `answers` and `taken` take effect.
        server.setHandler([this](const RecordedRequest &request) { return answer(request); });
        session->setBackend(server.baseUrl(), QStringLiteral("anon"));
        AppSettings settings;
        // Notifications and tracker tasks go to the same server, so they are recorded in one
        // sequence with the backend calls. The list ids below become path segments that nameOf
        // compares literally; change them in both places.
        settings.setValue(QStringLiteral("notificationServiceUrl"), server.baseUrl());
        settings.setValue(QStringLiteral("taskTrackerApiUrl"), server.baseUrl());
        settings.setValue(QStringLiteral("errorReportListId"), QStringLiteral("errors"));
        settings.setValue(QStringLiteral("activityLogListId"), QStringLiteral("logs"));
        session->setSettings(settings);
        // Built last, once the session already has its backend and settings.
        model = std::make_unique<RegisterModel>(*session);
    }

    // The text of a search's value: the quoted term of its e-mail test.
    static QString searchedValue(const RecordedRequest &request)
    {
        // Decoded first, because the markers contain quotes and brackets that may travel
        // percent-encoded.
        const QString query = QUrl::fromPercentEncoding(request.query());
        const QString start = QStringLiteral("or=(email.eq.\"");
        const QString end = QStringLiteral("\",phone_number.eq.");
        const qsizetype from = query.indexOf(start);
        const qsizetype to = query.indexOf(end);
        if (from < 0 || to < 0)
            return QString();
        return query.mid(from + start.size(), to - from - start.size());
    }

    // Compares whole paths, so the query plays no part except for USER_ROLES. The names returned
    // here are the keys of `answers` and the arguments of requests(); renaming one silently
    // detaches the tests' entries for it.
    static QString nameOf(const RecordedRequest &request)
    {
        const QByteArray path = request.path();
        if (path == "/auth/v1/signup")
            return QStringLiteral("signup");
        if (path == "/auth/v1/token")
            return QStringLiteral("token");
        if (path == "/api/v1/notifications")
            return QStringLiteral("mail");
        if (path == "/api/v2/list/errors/task")
            return QStringLiteral("report");
        if (path == "/api/v2/list/logs/task")
            return QStringLiteral("log");
        if (path == "/rest/v1/vw_user_search")
            return QStringLiteral("search");
        if (path == "/rest/v1/rpc/fn_invited_user_information")
            return QStringLiteral("invitation");
        if (path == "/rest/v1/rpc/fn_initial_setup")
            return QStringLiteral("setup");
        if (path == "/rest/v1/rpc/fn_add_user_from_invited_user")
            return QStringLiteral("accept");
        if (path == "/rest/v1/USERS")
            return QStringLiteral("user");
        // Only a query that begins with the user filter counts as "roles"; other USER_ROLES
        // requests fall through and keep the table's name, so the two can be scripted and counted
        // apart.
        if (path == "/rest/v1/USER_ROLES" && request.query().startsWith("user_id=eq."))
            return QStringLiteral("roles");
        // Cuts the nine characters of the prefix: /rest/v1/BRANCHES becomes BRANCHES, and a
        // function keeps its rpc/ part, as in rpc/fn_database_status.
        return QString::fromUtf8(path.mid(QByteArray("/rest/v1/").size()));
    }

    ScriptedReply answer(const RecordedRequest &request)
    {
        const QString name = nameOf(request);
        // Handled apart because its default depends on the searched value, not on the name alone.
        // An entry in `answers` still wins over `taken`.
        if (name == QStringLiteral("search")) {
            if (answers.contains(name))
                return answers.value(name);
            // Each taken value is one row, as the user search view answers.
            return reply(200, taken.contains(searchedValue(request))
                                  ? QByteArray(R"([{"user_id":null,"email":"x"}])")
                                  : QByteArray("[]"));
        }
        if (answers.contains(name))
            return answers.value(name);
        // Seconds since the epoch, taken at reply time, so the tokens have an hour left however
        // long the test has been running.
        const qint64 expires = QDateTime::currentSecsSinceEpoch() + 3600;
        if (name == QStringLiteral("signup"))
            return reply(200, json(QJsonObject{
                                  {"access_token", "signup-token"},
                                  {"refresh_token", "signup-refresh"},
                                  {"expires_at", expires},
                                  {"user", QJsonObject{{"id", "new-user"}, {"email", "ana@velmora.test"}}}}));
        if (name == QStringLiteral("token"))
            return reply(200, json(QJsonObject{
                                  {"access_token", "token-1"},
                                  {"refresh_token", "refresh-1"},
                                  {"expires_at", expires},
                                  {"user", QJsonObject{{"id", "new-user"}, {"email", "Ana@Velmora.test"}}}}));
        if (name == QStringLiteral("user"))
            return reply(200, json(QJsonArray{QJsonObject{{"user_id", "new-user"},
                                                          {"user_name", "Ana"},
                                                          {"user_surname", "Sosa"},
                                                          {"email", "ana@velmora.test"}}}));
        // The ids chain through the replies below: role r1 is in ROLES, branch b1 is in BRANCHES,
        // and that branch's company c1 is in COMPANIES. Changing one id alone breaks the chain.
        if (name == QStringLiteral("roles") || name == QStringLiteral("USER_ROLES"))
            return reply(200, json(QJsonArray{QJsonObject{{"user_role_id", "ur1"},
                                                          {"role_id", "r1"},
                                                          {"user_id", "new-user"},
                                                          {"branch_id", "b1"}}}));
        if (name == QStringLiteral("rpc/fn_database_status"))
            return reply(200, R"([{"message":"","current_version":"1.3.0"}])");
        if (name == QStringLiteral("CACHE_MANAGER_STATUS"))
            return reply(200, R"([{"branch_id":"b1","menu_management_updated_at":"1"}])");
        if (name == QStringLiteral("BRANCHES"))
            return reply(200, R"([{"branch_id":"b1","company_id":"c1","branch_name":"Casa central"}])");
        if (name == QStringLiteral("COMPANIES"))
            return reply(200, R"([{"company_id":"c1","company_name":"Café Sur"}])");
        if (name == QStringLiteral("ROLES"))
            return reply(200, R"([{"role_id":"r1","role_name":"Dueño"}])");
        // Both ways of completing a registration succeed with no body; names() tells which one was
        // called.
        if (name == QStringLiteral("setup") || name == QStringLiteral("accept"))
            return reply(204, QByteArray());
        // Also the default for "invitation", "mail", "report" and "log": without inviteWith, the
        // lookup finds no row.
        return reply(200, "[]");
    }

    // Worked out from the server's record on each call, in its order, so a test can compare the
    // whole sequence of calls.
    QStringList names() const
    {
        QStringList list;
        for (const RecordedRequest &request : server.requests())
            list << nameOf(request);
        return list;
    }
    // The requests of that name, in order.
    QList<RecordedRequest> requests(const QString &name) const
    {
        QList<RecordedRequest> list;
        for (const RecordedRequest &request : server.requests())
            if (nameOf(request) == name)
                list << request;
        return list;
    }
    // The searched values, in order.
    QStringList searches() const
    {
        // Includes searches answered from `answers`; one without the expected markers appears as
        // an empty string.
        QStringList list;
        for (const RecordedRequest &request : requests(QStringLiteral("search")))
            list << searchedValue(request);
        return list;
    }

    // The invitation lookup answers this row (as the seeded pending invitation reads).
    void inviteWith(const QJsonObject &row)
    {
        // Wrapped in an array because the lookup answers a list of rows. A second call replaces
        // the first row.
        answers.insert(QStringLiteral("invitation"), reply(200, json(QJsonArray{row})));
    }

    // Only builds the row; it takes effect once passed to inviteWith. Each call returns a new
    // object, so a test can change fields first.
    static QJsonObject invitationRow()
    {
        return QJsonObject{{"invited_user_id", "inv-1"},
                           {"invited_user_name", "Tomás"},
                           {"invited_user_surname", "Herrera"},
                           {"invited_user_national_identity_number", "42111222"},
                           {"invited_user_phone_number", "1155550005"},
                           {"user_name", "Marta"},
                           {"user_surname", "Quiroga"},
                           {"role_name", "Mozo"},
                           {"branch_name", "Casa central"},
                           {"company_name", "La Esquina Bodegón"}};
    }

    // Fills the three pages as a person without an invitation would.
    void fillForm(const QString &company = QStringLiteral("Café Sur"))
    {
        // Only sets values and sends nothing. The default company name equals the one in the
        // COMPANIES reply.
        model->emailAddressTextController->setValue(QStringLiteral("ana@velmora.test"));
        model->dniTextController->setValue(QStringLiteral("30111222"));
        model->phoneNumberTextController->setValue(QStringLiteral("1144443333"));
        model->nameTextController->setValue(QStringLiteral("Ana"));
        model->surnameTextController->setValue(QStringLiteral("Sosa"));
        model->datePicked = QDate(1990, 5, 3);
        model->passwordTextController1->setValue(QStringLiteral("secreto1"));
        model->passwordTextController2->setValue(QStringLiteral("secreto1"));
        model->companyNameTextController->setValue(company);
    }

    LoopbackServer server;
    TestSession session;
    QHash<QString, ScriptedReply> answers;
    QSet<QString> taken;
    // Declared after the session it is built from, so it is destroyed before it.
    std::unique_ptr<RegisterModel> model;
};

} // namespace velmora::test
