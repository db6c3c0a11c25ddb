/*
 * Runs the sign-in of LoginModel against a loopback server that stands in for the backend, the
 * mail service and the error reports at once, and checks the requests sent, the dialogs shown and
 * the session left behind. Each request is reduced to a short name by its path and query, then
 * answered from a table of overrides or, failing that, with the data of a user who has one role. A
 * test therefore puts its overrides in first, signs in once, and then compares names and state.
 * The rule for the e-mail field is checked separately, without a server.
 */
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/app_settings.h"
#include "kit/nav/app_state_notifier.h"
#include "screens/auth/login_model.h"
#include "session/cv_session.h"
#include "support/loopback_server.h"
#include "support/run_sync.h"
#include "support/test_main.h"
#include "support/test_session.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using velmora::test::LoopbackServer;
using velmora::test::RecordedRequest;
using velmora::test::runSync;
using velmora::test::ScriptedReply;
using velmora::test::TestSession;

namespace {

// Accepts an array or an object. Any other value goes through toObject(), which yields an empty
// object, so it would be written as "{}".
QByteArray json(const QJsonValue &value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// What each request of a sign-in meets, by a short name; a name missing from `answers` gets the
// default: the backend of a user with one role in branch b1.
struct SignInBackend {
    SignInBackend()
    {
        // The handler captures this, so the struct must stay where it was built: a copy or a move
        // would leave the server calling the old address.
        server.setHandler([this](const RecordedRequest &request) { return answer(request); });
        session->setBackend(server.baseUrl(), QStringLiteral("anon"));
        AppSettings settings;
        // The mail service and the task tracker point to the same server as the backend. This puts
        // all requests into one recorded sequence, and nameOf() has to tell them apart by path.
        settings.setValue(QStringLiteral("notificationServiceUrl"), server.baseUrl());
        settings.setValue(QStringLiteral("taskTrackerApiUrl"), server.baseUrl());
        settings.setValue(QStringLiteral("errorReportListId"), QStringLiteral("errors"));
        session->setSettings(settings);
    }

    static QString nameOf(const RecordedRequest &request)
    {
        const QByteArray path = request.path();
        // The password sign-in and the token refresh share one path and differ only in the grant
        // type of the query.
        if (path == "/auth/v1/token")
            return request.query().contains("grant_type=password") ? QStringLiteral("token")
                                                                   : QStringLiteral("refresh");
        if (path == "/api/v1/notifications")
            return QStringLiteral("mail");
        if (path.startsWith("/api/v2/list/"))
            return QStringLiteral("report");
        // Only a read that filters first by this user is the profile read of the sign-in. Other
        // queries on the table fall through and keep the table's name, "USERS".
        if (path == "/rest/v1/USERS" && request.query().startsWith("user_id=eq.user-1"))
            return QStringLiteral("user");
        // The same split for roles: a read by user is "roles", while any other query on the table
        // is "USER_ROLES". A test can override the first and leave the second with its default.
        if (path == "/rest/v1/USER_ROLES" && request.query().startsWith("user_id=eq."))
            return QStringLiteral("roles");
        // The remaining names are the path without its nine-character prefix, so
        // "/rest/v1/rpc/fn_database_status" becomes "rpc/fn_database_status".
        return QString::fromUtf8(path.mid(QByteArray("/rest/v1/").size()));
    }

    ScriptedReply answer(const RecordedRequest &request)
    {
        const QString name = nameOf(request);
        // An override replaces the default reply entirely, including its status, and applies to
        // every request of that name.
        if (answers.contains(name))
            return answers.value(name);
        ScriptedReply reply;
        if (name == QStringLiteral("token")) {
            // The expiry lies an hour ahead of the current time, so the session does not count as
            // expired while a test runs.
            reply.body =
                json(QJsonObject{{"access_token", "token-1"},
                                 {"refresh_token", "refresh-1"},
                                 {"expires_at", QDateTime::currentSecsSinceEpoch() + 3600},
                                 {"user", QJsonObject{{"id", "user-1"}, {"email", "ana@velmora.test"}}}});
        } else if (name == QStringLiteral("user")) {
            // The e-mail differs on purpose of the comparison from the one in the token reply, so
            // a test can see which of the two the session keeps.
            reply.body = json(QJsonArray{QJsonObject{{"user_id", "user-1"},
                                                     {"user_name", "Ana"},
                                                     {"user_surname", "Sosa"},
                                                     {"email", "other@velmora.test"}}});
        } else if (name == QStringLiteral("roles") || name == QStringLiteral("USER_ROLES")) {
            // The ids link the default replies: the role row points to branch b1 and role r1, the
            // branch to company c1. Changing one of them breaks the chain that the selected
            // company is found through.
            reply.body = json(QJsonArray{QJsonObject{
                {"user_role_id", "ur1"}, {"role_id", "r1"}, {"user_id", "user-1"}, {"branch_id", "b1"}}});
        } else if (name == QStringLiteral("CACHE_MANAGER_STATUS")) {
            reply.body =
                json(QJsonArray{QJsonObject{{"branch_id", "b1"}, {"menu_management_updated_at", "1"}}});
        } else if (name == QStringLiteral("rpc/fn_database_status")) {
            reply.body = json(QJsonArray{QJsonObject{{"message", ""}, {"current_version", "1.3.0"}}});
        } else if (name == QStringLiteral("BRANCHES")) {
            reply.body = json(QJsonArray{QJsonObject{{"branch_id", "b1"}, {"company_id", "c1"}}});
        } else if (name == QStringLiteral("COMPANIES")) {
            reply.body = json(QJsonArray{QJsonObject{{"company_id", "c1"}, {"company_name", "Café Sur"}}});
        } else if (name == QStringLiteral("ROLES")) {
            reply.body = json(QJsonArray{QJsonObject{{"role_id", "r1"}, {"role_name", "Dueño"}}});
        } else {
            // Names without data of their own get an empty list, the form in which a table read
            // reports that there are no rows.
            reply.body = "[]";
        }
        return reply;
    }

    QStringList names() const
    {
        QStringList list;
        for (const RecordedRequest &request : server.requests())
            list << nameOf(request);
        return list;
    }

    bool signIn(const QString &email = QStringLiteral("ana@velmora.test"),
                const QString &password = QStringLiteral("secreto"))
    {
        // The model lives only for this call. What the tests check afterwards is kept in the
        // session, which outlasts it.
        LoginModel model(*session);
        return runSync(model.signIn(email, password));
    }

    // Despite the name, the status may also be 200: the "no profile" row uses this to send a
    // successful but empty answer.
    static ScriptedReply failing(int status, const QByteArray &body)
    {
        ScriptedReply reply;
        reply.status = status;
        reply.body = body;
        return reply;
    }

    // Members are destroyed in reverse order, so the session goes away before the server it talks
    // to.
    LoopbackServer server;
    TestSession session;
    QHash<QString, ScriptedReply> answers;
};

} // namespace

class TestSignInSequence final : public QObject
{
    Q_OBJECT

private slots:
    // The e-mail field's rule of the sign-in page.
    void emailRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << ""
                               << "Campo requerido";
        QTest::newRow("plain") << "dueno@velmora.test"
                               << "";
        QTest::newRow("upper case and plus") << "Ana.Perez+caja@Velmora.TEST"
                                             << "";
        QTest::newRow("quoted local part") << "\"ana,perez\"@velmora.test"
                                           << "";
        // Quoting admits a comma, as the row before shows, but not a blank.
        QTest::newRow("space in quoted local part") << "\"ana perez\"@velmora.test"
                                                    << "Tiene que ser un email válido";
        QTest::newRow("address literal") << "ana@[192.168.0.1]"
                                         << "";
        QTest::newRow("leading blank") << " dueno@velmora.test"
                                       << "Tiene que ser un email válido";
        QTest::newRow("trailing blank") << "dueno@velmora.test "
                                        << "Tiene que ser un email válido";
        // The counterpart of the line feed row in the registration rules: a "$" anchor in a
        // regular expression would accept this text.
        QTest::newRow("trailing line feed") << "dueno@velmora.test\n"
                                            << "Tiene que ser un email válido";
        QTest::newRow("single label domain") << "dueno@localhost"
                                             << "Tiene que ser un email válido";
        QTest::newRow("hyphen ends label") << "dueno@velmora-.test"
                                           << "Tiene que ser un email válido";
        QTest::newRow("double dot") << "ana..perez@velmora.test"
                                    << "Tiene que ser un email válido";
        // Each number of an address literal must fit in 0 to 255, so 256 is the first value to be
        // refused.
        QTest::newRow("literal out of range") << "ana@[256.1.1.1]"
                                              << "Tiene que ser un email válido";
    }
    void emailRule()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(LoginModel::emailAddressTextControllerValidator(text).value_or(QString()), message);
    }

    void oneRoleSignsInInOrderAndSelectsTheRole()
    {
        SignInBackend backend;
        QVERIFY(backend.signIn());

        const QStringList names = backend.names();
        // Only the first four names are compared, so the order of the reads that follow the roles
        // is left open.
        QCOMPARE(names.mid(0, 4), QStringList({"token", "user", "mail", "roles"}));
        QVERIFY(!names.contains(QStringLiteral("report")));
        QVERIFY(backend.session.prompts.errors.isEmpty());

        const CustomAuthManager &auth = backend.session->auth();
        QVERIFY(auth.loggedIn());
        QCOMPARE(auth.uid().value_or(QString()), QStringLiteral("user-1"));
        QCOMPARE(auth.authenticationToken().value_or(QString()), QStringLiteral("token-1"));
        // The stored record keeps the sign-in answer's e-mail, not the profile row's.
        QCOMPARE(auth.currentUserData()->email(), QStringLiteral("ana@velmora.test"));
        QCOMPARE(auth.currentUserData()->userName(), QStringLiteral("Ana"));
        // Every request after the sign-in carries the new session's token.
        for (const RecordedRequest &request : backend.server.requests().mid(1))
            if (request.path().startsWith("/rest/v1/"))
                QCOMPARE(request.header("Authorization"), QByteArray("Bearer token-1"));

        // The company name arrives by way of the role's branch and the branch's company, so this
        // also shows that the whole chain of reads was followed.
        const CurrentCompanyStruct &selection = backend.session->appState().currentCompany();
        QCOMPARE(selection.userRole().userRoleId(), QStringLiteral("ur1"));
        QCOMPARE(selection.company().companyName(), QStringLiteral("Café Sur"));
    }

    void aRefusedSignInShowsWhyAndSendsNothingMore_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<bool>("reported");
        // Bad credentials are the user's mistake and not a failure of the service: the dialog
        // explains them in words, and no error report is sent.
        QTest::newRow("wrong password")
            << "token" << 400 << QByteArray(R"({"error_code":"invalid_credentials","msg":"Invalid"})")
            << "Error"
            << "El email o contraseña es incorrecto." << QStringList{"token"} << false;
        // A service that answers but cannot work is shown as a request that got no answer; the
        // report still keeps the status and the body.
        QTest::newRow("authentication down") << "token" << 503 << QByteArray(R"({"msg":"down","code":503})")
                                             << "-1" << QString() << QStringList{"token", "report"} << true;
        QTest::newRow("authentication fails")
            << "token" << 500 << QByteArray(R"({"msg":"boom","code":500})") << "500"
            << "El servidor no pudo completar la operación." << QStringList{"token", "report"} << true;
        // The token was already granted when this read fails, yet the test below still expects
        // nobody to be signed in.
        QTest::newRow("user read refused")
            << "user" << 500 << QByteArray(R"({"message":"boom","code":"XX000"})") << "500"
            << "El servidor no pudo completar la operación." << QStringList{"token", "user", "report"}
            << true;
        // The read succeeds but finds no row. It stops the sign-in like a failure does, though
        // without a status as title and without a report.
        QTest::newRow("no profile") << "user" << 200 << QByteArray("[]") << "Error"
                                    << "No se encontró el perfil de este usuario."
                                    << QStringList{"token", "user"} << false;
    }
    void aRefusedSignInShowsWhyAndSendsNothingMore()
    {
        QFETCH(QString, failing);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QStringList, sent);
        QFETCH(bool, reported);
        SignInBackend backend;
        backend.answers.insert(failing, SignInBackend::failing(status, body));

        QVERIFY(!backend.signIn());
        // The exact list is compared, which proves that nothing is sent after the refusal apart
        // from the report.
        QCOMPARE(backend.names(), sent);
        QVERIFY(!backend.session.prompts.errors.isEmpty());
        QCOMPARE(backend.session.prompts.errors.first().title, title);
        QCOMPARE(backend.session.prompts.errors.first().text, text);
        QCOMPARE(backend.names().contains(QStringLiteral("report")), reported);
        QVERIFY(!backend.session->auth().loggedIn());
        QVERIFY(backend.session->appState().currentCompany().userRole().userRoleId().isEmpty());
    }

    void noAnswerAtAllIsTheStatusMinusOne()
    {
        SignInBackend backend;
        ScriptedReply dropped;
        // The server closes the connection without a status line, so there is no HTTP status to
        // show and the title falls back to -1.
        dropped.closeWithoutAnswer = true;
        backend.answers.insert(QStringLiteral("token"), dropped);
        QVERIFY(!backend.signIn());
        QCOMPARE(backend.session.prompts.errors.first().title, QStringLiteral("-1"));
        QVERIFY(!backend.session->auth().loggedIn());
    }

    void aFailedMailStopsNothing()
    {
        SignInBackend backend;
        backend.answers.insert(QStringLiteral("mail"),
                               SignInBackend::failing(400, R"({"errors":["template not found"]})"));
        QVERIFY(backend.signIn());
        // The report of the failed mail takes the fourth place, ahead of the roles, so the roles
        // are looked for separately in the line below.
        QCOMPARE(backend.names().mid(0, 4), QStringList({"token", "user", "mail", "report"}));
        QVERIFY(backend.names().contains(QStringLiteral("roles")));
        QCOMPARE(backend.session.prompts.errors.first().title, QStringLiteral("400"));
        QVERIFY(backend.session->auth().loggedIn());
        QCOMPARE(backend.session->appState().currentCompany().userRole().userRoleId(), QStringLiteral("ur1"));
    }

    void severalRolesAskTheUserAndNoRolesSayWhy()
    {
        {
            SignInBackend backend;
            // One object serves as both the server's second row and the user's choice, so the two
            // cannot drift apart.
            const QJsonObject second{
                {"user_role_id", "ur2"}, {"role_id", "r1"}, {"user_id", "user-1"}, {"branch_id", "b1"}};
            ScriptedReply two;
            two.body = json(QJsonArray{
                QJsonObject{
                    {"user_role_id", "ur1"}, {"role_id", "r1"}, {"user_id", "user-1"}, {"branch_id", "b1"}},
                second});
            backend.answers.insert(QStringLiteral("roles"), two);
            // Set before the sign-in, because the prompt replies with it as soon as the choice is
            // asked for. The second role is chosen, so simply taking the first row would fail the
            // test.
            backend.session.prompts.chosenRole = UserRolesStruct::maybeFromMap(second);
            QVERIFY(backend.signIn());
            QCOMPARE(backend.session.prompts.roleChoices, 1);
            QCOMPARE(backend.session->appState().currentCompany().userRole().userRoleId(),
                     QStringLiteral("ur2"));
        }
        {
            SignInBackend backend;
            ScriptedReply none;
            none.body = "[]";
            backend.answers.insert(QStringLiteral("roles"), none);
            // Signed in all the same: the page still opens the home page.
            QVERIFY(backend.signIn());
            QVERIFY(backend.names().contains(QStringLiteral("report")));
            // The last error is read because the check is about the final message, whatever was
            // shown before it.
            QCOMPARE(backend.session.prompts.errors.last().text,
                     QStringLiteral(
                         "No tienes roles asignado. - El equipo ya fue informado acerca de este error y "
                         "se pondrá en contacto en caso de ser necesario. Lamentamos los "
                         "inconvenientes ocasionados :("));
            QVERIFY(backend.session->appState().currentCompany().userRole().userRoleId().isEmpty());
        }
    }

    void aSignInWithoutAWaitingLocationLeavesTheNavigationToThePage()
    {
        SignInBackend backend;
        AppStateNotifier &route = backend.session->routeState();
        QVERIFY(backend.signIn());
        // Read after the sign-in has finished. False means that the change of user does not by
        // itself make the router navigate, which leaves that step to the page.
        QVERIFY(!route.notifyAuthChange());
    }
};

VELMORA_TEST(TestSignInSequence)
#include "tst_sign_in_sequence.moc"
