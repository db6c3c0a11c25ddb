// The invitation's look-up on the seeded stand-in: only a role that may invite users is answered,
// with at most the one user the value matches exactly, and only their id, name, surname and e-mail.
#include "support/test_main.h"
#include "test_backend.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using velmora::test::TestBackend;

// Posts one search at a time to the look-up function over HTTP and checks the status and the rows
// that come back. Each data row names an account, a role, a search text and the expected outcome.
// lookup() signs in when there is an account, sends the role in a header beside the token, and
// then follows one of three paths: refused, answered with nobody, or answered with one user. The
// rows depend on the accounts, phone and identity numbers seeded in the backend.
class TestInvitationLookup final : public QObject
{
    Q_OBJECT

private slots:
    void lookup_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("userRole");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("status");
        // The expected user_name. Empty together with status 200 means an empty list; in refused
        // rows it is not read.
        QTest::addColumn<QString>("found");
        const QString owner = QStringLiteral("e0000000-0000-4000-8000-000000000001");
        QTest::newRow("owner, by phone") << "dueno@velmora.test"
                                         << "Dueno-2024" << owner << "1155550002" << 200 << "Lucas";
        QTest::newRow("owner, by identity number") << "dueno@velmora.test"
                                                   << "Dueno-2024" << owner << "35111222" << 200 << "Sofía";
        QTest::newRow("owner, by e-mail") << "dueno@velmora.test"
                                          << "Dueno-2024" << owner << "mozo@velmora.test" << 200 << "Lucas";
        // The address as accounts keep it: other capitals or look-alike letters are the same person.
        QTest::newRow("owner, by e-mail in capitals")
            << "dueno@velmora.test"
            << "Dueno-2024" << owner << "Mozo@Velmora.TEST" << 200 << "Lucas";
        // Full-width m, o, z, o, which Unicode compatibility normalisation turns into plain
        // "mozo".
        QTest::newRow("owner, by e-mail in full-width letters")
            << "dueno@velmora.test"
            << "Dueno-2024" << owner << "\uFF4D\uFF4F\uFF5A\uFF4F@velmora.test" << 200 << "Lucas";
        // The phone number 1155550002 without its last digit: nine digits of ten are no match.
        QTest::newRow("owner, a prefix finds nobody") << "dueno@velmora.test"
                                                      << "Dueno-2024" << owner << "115555000" << 200 << "";
        // Commas, dots and brackets have a meaning in PostgREST filters. Read as a filter, this
        // text would add a condition that nearly every user meets; as a plain value it matches
        // nobody.
        QTest::newRow("owner, a filter-looking text finds nobody")
            << "dueno@velmora.test"
            << "Dueno-2024" << owner << "x,email.neq.y)" << 200 << "";
        // The number is the waiter's own, the same one the owner finds Lucas by, so the refusal
        // comes from the role and not from the search.
        QTest::newRow("waiter") << "mozo@velmora.test"
                                << "Mozo-2024"
                                << "e0000000-0000-4000-8000-000000000003"
                                << "1155550002" << 400 << "";
        // The empty e-mail makes lookup() skip signing in and send neither the token nor the role.
        QTest::newRow("anonymous") << ""
                                   << ""
                                   << ""
                                   << "1155550002" << 401 << "";
    }
    void lookup()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, userRole);
        QFETCH(QString, search);
        QFETCH(int, status);
        QFETCH(QString, found);
        const TestBackend &backend = TestBackend::instance();
        QVERIFY(backend.isValid());
        velmora::test::HeaderPairs headers{{"Content-Type", "application/json"}};
        if (!email.isEmpty()) {
            const QString token = backend.signIn(email, password);
            QVERIFY(!token.isEmpty());
            headers.append({"Authorization", "Bearer " + token.toUtf8()});
            headers.append({"user_role_id", userRole.toUtf8()});
        }
        // Building the body as JSON escapes whatever the search text holds.
        const QByteArray body =
            QJsonDocument(QJsonObject{{"p_search", search}}).toJson(QJsonDocument::Compact);
        const auto reply =
            backend.send("POST", QStringLiteral("/rest/v1/rpc/fn_invitation_user_lookup"), body, headers);
        // Any status from 400 to 499 passes here, so the 400 and 401 in the table only choose this
        // branch.
        if (status != 200) {
            // Refused: nothing about any user comes back.
            QVERIFY2(reply.status >= 400 && reply.status < 500, reply.body.constData());
            // Lucas is whom the refused rows search for, so his name would show that the answer
            // gave something away.
            QVERIFY(!reply.body.contains("Lucas"));
            return;
        }
        QCOMPARE(reply.status, 200);
        const QJsonArray rows = reply.json().array();
        if (found.isEmpty()) {
            QVERIFY(rows.isEmpty());
            return;
        }
        QCOMPARE(rows.size(), 1);
        const QJsonObject row = rows.first().toObject();
        QCOMPARE(row.value("user_name").toString(), found);
        QStringList keys = row.keys();
        std::sort(keys.begin(), keys.end());
        // The whole list is compared, so an extra field fails as surely as a lacking one. Sorting
        // makes the order irrelevant.
        QCOMPARE(keys, (QStringList{"email", "user_id", "user_name", "user_surname"}));
    }
};

VELMORA_TEST(TestInvitationLookup)
#include "tst_invitation_lookup.moc"
