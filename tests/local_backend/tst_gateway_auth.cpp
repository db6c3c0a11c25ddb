// Accounts on the stand-in: sign-up, password sign-in, rotating refresh tokens, and the exact
// error answers the client's error check reads.
#include "support/test_main.h"
#include "test_backend.h"

#include <QDateTime>
#include <QJsonObject>
#include <QTest>

using velmora::test::TestBackend;

namespace {

// The tests share this one instance and none of them deletes the accounts it makes, so a test that
// needs a fresh account has to bring an address of its own.
const TestBackend &backend()
{
    return TestBackend::instance();
}

// The same two-field body serves sign-up and the password grant. The JSON writer does the
// escaping, so a password with quotes, such as the one in the SQL row, arrives as plain text
// inside its string.
QByteArray credentials(const QString &email, const QString &password)
{
    return QJsonDocument(
               QJsonObject{{QStringLiteral("password"), password}, {QStringLiteral("email"), email}})
        .toJson(QJsonDocument::Compact);
}

// Only the refresh token goes into the body. The refresh requests here carry no access token, so
// the session is found by this value alone.
QByteArray refreshBody(const QString &token)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("refresh_token"), token}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

class TestGatewayAuth final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // When a check in initTestCase fails, Qt Test runs none of the other slots, so a fixture
        // that did not start shows as this one message and not as a failure in every test.
        QVERIFY2(backend().isValid(), "the local_backend fixture did not leave a status file");
    }

    // One account goes through the whole cycle, and each step uses what the one before returned:
    // the stored e-mail signs in, the session's refresh token gives a second pair, and the spent
    // token is then sent again. The steps cannot be reordered.
    void signUpSignInRefresh()
    {
        const QJsonObject signedUp =
            backend().signUp(QStringLiteral("Cycle.User"), QStringLiteral("clave-123")).object();
        const QJsonObject user = signedUp.value(QStringLiteral("user")).toObject();
        const QString userId = user.value(QStringLiteral("id")).toString();
        const QString email = user.value(QStringLiteral("email")).toString();
        // The later comparisons of ids rest on this check: a missing field reads as empty text,
        // and two empty ids would compare equal.
        QVERIFY(!userId.isEmpty());
        QVERIFY2(email.startsWith(QLatin1String("cycle.user.")), qPrintable(email)); // stored lower-cased
        QVERIFY(!signedUp.value(QStringLiteral("access_token")).toString().isEmpty());

        // Sign-in accepts the e-mail in any case.
        auto reply = backend().send("POST", QStringLiteral("/auth/v1/token?grant_type=password"),
                                    credentials(email.toUpper(), QStringLiteral("clave-123")));
        QCOMPARE(reply.status, 200);
        const QJsonObject session = reply.json().object();
        QCOMPARE(session.value(QStringLiteral("token_type")).toString(), QStringLiteral("bearer"));
        QCOMPARE(session.value(QStringLiteral("expires_in")).toInteger(), 3600);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // The clock is read after the answer has come, and the two clocks may differ a little,
        // hence the margin. With now at 1,000,000 the target is 1,003,600, and values from
        // 1,003,541 to 1,003,659 pass.
        QVERIFY(qAbs(session.value(QStringLiteral("expires_at")).toInteger() - (now + 3600)) < 60);
        const QJsonObject sessionUser = session.value(QStringLiteral("user")).toObject();
        QCOMPARE(sessionUser.value(QStringLiteral("id")).toString(), userId);
        QCOMPARE(sessionUser.value(QStringLiteral("email")).toString(), email);
        // Nothing in this test confirms the address, so a filled email_confirmed_at means that
        // sign-up alone confirmed it.
        QVERIFY(!sessionUser.value(QStringLiteral("email_confirmed_at")).toString().isEmpty());
        QVERIFY(!sessionUser.value(QStringLiteral("last_sign_in_at")).toString().isEmpty());

        const QString firstRefresh = session.value(QStringLiteral("refresh_token")).toString();
        reply = backend().send("POST", QStringLiteral("/auth/v1/token?grant_type=refresh_token"),
                               refreshBody(firstRefresh));
        QCOMPARE(reply.status, 200);
        const QJsonObject refreshed = reply.json().object();
        const QString secondRefresh = refreshed.value(QStringLiteral("refresh_token")).toString();
        // A missing field would read as empty text, which also differs from the first token. This
        // check has to stand beside the next one for the rotation to be proved.
        QVERIFY(!secondRefresh.isEmpty());
        QVERIFY(secondRefresh != firstRefresh);
        // Passes when the access token is a new one, or when its text is the same but its expiry
        // is no earlier than that of the first session.
        QVERIFY(refreshed.value(QStringLiteral("access_token")).toString() !=
                    session.value(QStringLiteral("access_token")).toString() ||
                refreshed.value(QStringLiteral("expires_at")).toInteger() >=
                    session.value(QStringLiteral("expires_at")).toInteger());
        QCOMPARE(refreshed.value(QStringLiteral("user")).toObject().value(QStringLiteral("id")).toString(),
                 userId);

        // The refreshed access token is accepted by the REST interface.
        reply = backend().send(
            "POST", QStringLiteral("/rest/v1/rpc/gw_whoami"), "{}",
            {{"Authorization",
              "Bearer " + refreshed.value(QStringLiteral("access_token")).toString().toUtf8()}});
        // The uid is the database's own view of the caller, so equality shows that the refreshed
        // token still stands for the account that signed up, not only that it was let through.
        QCOMPARE(reply.json().object().value(QStringLiteral("uid")).toString(), userId);

        // A used refresh token is refused, and its reuse ends the session: its successor goes too.
        reply = backend().send("POST", QStringLiteral("/auth/v1/token?grant_type=refresh_token"),
                               refreshBody(firstRefresh));
        QCOMPARE(reply.status, 400);
        // The whole body is compared byte by byte, so the order of the fields and the lack of
        // spaces count as much as the wording.
        QCOMPARE(reply.body, QByteArray("{\"code\":400,\"error_code\":\"refresh_token_already_used\","
                                        "\"msg\":\"Invalid Refresh Token: Already Used\"}"));
        // The second token has not been spent yet, so its refusal can only come from the reuse
        // just before. If it were sent ahead of the first token's replay, it would be exchanged as
        // a good one and prove nothing about the session's end.
        reply = backend().send("POST", QStringLiteral("/auth/v1/token?grant_type=refresh_token"),
                               refreshBody(secondRefresh));
        QCOMPARE(reply.status, 400);
    }

    void refusedSignIn_data()
    {
        // The text "known" in this column is a marker, not an address: the test puts the e-mail of
        // a real account in its place. Other values are sent as they stand.
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << "known"
                                        << "wrong-password";
        // This row expects the same answer as a wrong password for an existing account, so the
        // reply does not tell whether an address is registered.
        QTest::newRow("unknown e-mail") << "nobody@example.com"
                                        << "clave-123";
        // An empty password counts as wrong credentials here, not as a malformed request: the
        // expected code is invalid_credentials and not validation_failed.
        QTest::newRow("empty password") << "known"
                                        << "";
        QTest::newRow("password with sql") << "known"
                                           << "' OR '1'='1";
    }
    void refusedSignIn()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        // Being static, the account is made when the first row runs and kept for the rest, so the
        // four rows cost one sign-up.
        static const QString known = backend()
                                         .signUp(QStringLiteral("refused"))
                                         .object()
                                         .value(QStringLiteral("user"))
                                         .toObject()
                                         .value(QStringLiteral("email"))
                                         .toString();
        const auto reply =
            backend().send("POST", QStringLiteral("/auth/v1/token?grant_type=password"),
                           credentials(email == QLatin1String("known") ? known : email, password));
        QCOMPARE(reply.status, 400);
        QCOMPARE(reply.body, QByteArray("{\"code\":400,\"error_code\":\"invalid_credentials\",\"msg\":"
                                        "\"Invalid login credentials\"}"));
        // The code has to stand in this header too, where it can be read without parsing the body.
        QCOMPARE(reply.headers.value("x-sb-error-code"), QByteArray("invalid_credentials"));
    }

    void otherRefusals_data()
    {
        // Each row is one POST with the status and error code it must get. The bodies are written
        // out by hand because one of them is deliberately not JSON.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorCode");
        // A token that was never issued has a code of its own, apart from
        // refresh_token_already_used for one that was issued and spent.
        QTest::newRow("unknown refresh token")
            << "/auth/v1/token?grant_type=refresh_token" << QByteArray("{\"refresh_token\":\"made-up\"}")
            << 400 << "refresh_token_not_found";
        // Five characters are too few. The next row sends six, so that its refusal is about the
        // address and not about the password.
        QTest::newRow("weak password")
            << "/auth/v1/signup" << QByteArray("{\"password\":\"12345\",\"email\":\"weak@example.com\"}")
            << 422 << "weak_password";
        QTest::newRow("bad e-mail") << "/auth/v1/signup"
                                    << QByteArray("{\"password\":\"123456\",\"email\":\"not-an-email\"}")
                                    << 400 << "validation_failed";
        // The text breaks off after the first key, so there is no object to read any field from.
        QTest::newRow("not json") << "/auth/v1/signup" << QByteArray("{\"password\"") << 400 << "bad_json";
        QTest::newRow("unknown grant")
            << "/auth/v1/token?grant_type=magic" << QByteArray("{}") << 400 << "unsupported_grant_type";
    }
    void otherRefusals()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, errorCode);
        const auto reply = backend().send("POST", path, body);
        QCOMPARE(reply.status, status);
        const QJsonObject error = reply.json().object();
        // The status is told twice, on the HTTP status line and as a number in the body, and the
        // two must agree: a weak password gives 422 in both.
        QCOMPARE(error.value(QStringLiteral("code")).toInt(), status);
        QCOMPARE(error.value(QStringLiteral("error_code")).toString(), errorCode);
        // The wording of the message is left free for these rows; it only has to be there.
        QVERIFY(!error.value(QStringLiteral("msg")).toString().isEmpty());
    }

    void secondSignUpIsRefused()
    {
        const QString email = backend()
                                  .signUp(QStringLiteral("twice"))
                                  .object()
                                  .value(QStringLiteral("user"))
                                  .toObject()
                                  .value(QStringLiteral("email"))
                                  .toString();
        // The second attempt brings another password, so it is the address alone that makes it a
        // repeat.
        const auto reply = backend().send("POST", QStringLiteral("/auth/v1/signup"),
                                          credentials(email, QStringLiteral("otra-clave")));
        QCOMPARE(reply.status, 422);
        QCOMPARE(
            reply.body,
            QByteArray(
                "{\"code\":422,\"error_code\":\"user_already_exists\",\"msg\":\"User already registered\"}"));
    }

    // One account per address: an address written with other capitals, or with letters that look
    // the same (full-width, the long s, the Kelvin sign, a ligature), is the same account at
    // sign-up and at sign-in.
    void lookAlikeAddressesAreOneAccount_data()
    {
        QTest::addColumn<QString>("first"); // "#" stands for a number of this run
        QTest::addColumn<QString>("second");

        QTest::newRow("capitals") << "ana.#@example.com"
                                  << "Ana.#@EXAMPLE.com";
        // Full-width forms are separate code points, which changing capitals to small letters does
        // not turn into plain ones. Matching them takes a compatibility mapping as well.
        QTest::newRow("full-width letters") << "ana.#@example.com"
                                            << "\uFF41\uFF4E\uFF41.#@example.com";
        QTest::newRow("the long s") << "sofia.#@example.com"
                                    << "\u017Fofia.#@example.com";
        QTest::newRow("the Kelvin sign") << "kevin.#@example.com"
                                         << "\u212Aevin.#@example.com";
        // One code point stands for the two letters "fi", so the two spellings of this address
        // differ in length as well as in their characters.
        QTest::newRow("a ligature") << "fito.#@example.com"
                                    << "\uFB01to.#@example.com";
        // An empty second address means that no second sign-up is tried. The test then builds the
        // sign-in address itself, from the first one with blanks around it.
        QTest::newRow("surrounding blanks at sign-in only") << "luis.#@example.com"
                                                            << "";
    }
    void lookAlikeAddressesAreOneAccount()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        const QString run = QString::number(QDateTime::currentMSecsSinceEpoch());
        first.replace(u'#', run);
        second.replace(u'#', run);
        const auto created = backend().send("POST", QStringLiteral("/auth/v1/signup"),
                                            credentials(first, QStringLiteral("clave-123")));
        QVERIFY2(created.status == 200, created.body.constData());
        const QString id = created.json()
                               .object()
                               .value(QStringLiteral("user"))
                               .toObject()
                               .value(QStringLiteral("id"))
                               .toString();

        if (!second.isEmpty()) {
            // The password differs from the first one on purpose. The sign-in below still uses
            // "clave-123", so it also shows that the refused sign-up did not replace the stored
            // password.
            const auto again = backend().send("POST", QStringLiteral("/auth/v1/signup"),
                                              credentials(second, QStringLiteral("otra-clave")));
            QVERIFY2(again.status == 422, again.body.constData());
            QCOMPARE(again.json().object().value(QStringLiteral("error_code")).toString(),
                     QStringLiteral("user_already_exists"));
        } else {
            // Two blanks go in front and one behind, so trimming only one end, or only one blank,
            // would not be enough.
            second = QStringLiteral("  ") + first + QStringLiteral(" ");
        }
        const auto signedIn = backend().send("POST", QStringLiteral("/auth/v1/token?grant_type=password"),
                                             credentials(second, QStringLiteral("clave-123")));
        QVERIFY2(signedIn.status == 200, signedIn.body.constData());
        // A status of 200 could also come from a second account with the same password; the equal
        // id rules that out.
        QCOMPARE(signedIn.json()
                     .object()
                     .value(QStringLiteral("user"))
                     .toObject()
                     .value(QStringLiteral("id"))
                     .toString(),
                 id);
    }

    void authNeedsTheKey()
    {
        // The request differs from the refused sign-ins above in its last argument, false, and the
        // answer is then 401 and not the 400 that bad credentials get: the key is asked for before
        // the password matters.
        const auto reply =
            backend().send("POST", QStringLiteral("/auth/v1/token?grant_type=password"),
                           credentials(QStringLiteral("a@example.com"), QStringLiteral("x")), {}, false);
        QCOMPARE(reply.status, 401);
    }
};

VELMORA_TEST(TestGatewayAuth)
#include "tst_gateway_auth.moc"
