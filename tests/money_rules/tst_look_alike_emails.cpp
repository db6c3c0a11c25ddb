// Two e-mail addresses a person cannot tell apart are one account: an address with an invisible
// character inside (a zero-width space, a soft hyphen, a word joiner, a byte order mark), or a
// wide, no-break or blank-looking character around it, or other capitals, signs up as nothing
// new and signs in to the account it looks like; an address that still holds a blank, a
// blank-looking or a control character inside is no address. Two addresses a person tells apart
// are two accounts, though a compatibility form or a case folding would make them one (a dotless
// or a dotted capital i and an i, a raised or a circled digit and the digit). Accounts keep
// signing in whatever form their address was stored in, and the invitation's look-up finds a
// person by any form of her address.
#include "database.h"
#include "support/test_main.h"
#include "test_backend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>
#include <QUrl>

namespace {

const velmora::test::TestBackend &backend()
{
    return velmora::test::TestBackend::instance();
}

const QString kOwnerEmail = QStringLiteral("dueno@velmora.test");
const QString kOwnerPassword = QStringLiteral("Dueno-2024");
const QString kOwnerId = QStringLiteral("11111111-1111-4111-8111-111111111111");
const QString kOwnerRole = QStringLiteral("e0000000-0000-4000-8000-000000000001");

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

velmora::test::BackendReply signUp(const QString &email, const QString &password)
{
    return backend().send(
        "POST", QStringLiteral("/auth/v1/signup"),
        compact({{QStringLiteral("email"), email}, {QStringLiteral("password"), password}}));
}

// The account a session answer's token names, or empty.
QString subjectOf(const QString &token)
{
    return QJsonDocument::fromJson(QByteArray::fromBase64(token.section(QLatin1Char('.'), 1, 1).toUtf8(),
                                                          QByteArray::Base64UrlEncoding))
        .object()
        .value(QStringLiteral("sub"))
        .toString();
}

// Accounts whose stored address is not the owner's but reads as it once the characters a person
// cannot see are taken out.
int ownerLookAlikes()
{
    return Database::instance()
        .value(QStringLiteral("select count(*)::int from auth.users where email <> $1 and "
                              "regexp_replace(email, '[^a-z@.]', '', 'g') = $1"),
               {kOwnerEmail})
        .toInt();
}

} // namespace

class TestLookAlikeEmails final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(backend().isValid(), "the local_backend fixture is not running");
        QVERIFY2(Database::instance().isOpen(), qPrintable(Database::instance().error()));
    }

    // The demo owner's address as a person would read it, in forms that differ in what no one
    // sees: signing up with it is refused (the account exists), signing in with it opens the
    // owner's account.
    void oneAccountPerAddress_data()
    {
        QTest::addColumn<QString>("email");
        QTest::newRow("a no-break space after it") << kOwnerEmail + QChar(0x00A0);
        QTest::newRow("an ideographic space around it") << QChar(0x3000) + kOwnerEmail + QChar(0x3000);
        QTest::newRow("a zero-width space inside") << QStringLiteral("due\u200Bno@velmora.test");
        QTest::newRow("a soft hyphen inside") << QStringLiteral("due\u00ADno@velmora.test");
        QTest::newRow("a word joiner inside") << QStringLiteral("dueno@velmora\u2060.test");
        QTest::newRow("a byte order mark before it") << QChar(0xFEFF) + kOwnerEmail;
        QTest::newRow("a right-to-left mark after it") << kOwnerEmail + QChar(0x200F);
        QTest::newRow("a blank braille pattern after it") << kOwnerEmail + QChar(0x2800);
        QTest::newRow("capitals") << QStringLiteral("Dueno@Velmora.TEST");
        QTest::newRow("full-width letters") << QStringLiteral("\uFF44\uFF55\uFF45\uFF4E\uFF4F@velmora.test");
    }
    void oneAccountPerAddress()
    {
        QFETCH(QString, email);
        const auto signedUp = signUp(email, QStringLiteral("otra-clave-123"));
        QVERIFY2(signedUp.status == 422, signedUp.body.constData());
        QCOMPARE(signedUp.json().object().value(QStringLiteral("error_code")).toString(),
                 QStringLiteral("user_already_exists"));
        QCOMPARE(ownerLookAlikes(), 0);

        const QString token = backend().signIn(email, kOwnerPassword);
        QVERIFY2(!token.isEmpty(), "the owner could not sign in with her address in this form");
        QCOMPARE(subjectOf(token), kOwnerId);
    }

    // What is left of an address once the invisible characters and the blanks around it are gone
    // must hold no blank, control or visible format character: such a text is no address, and
    // no account is made for it.
    void notAnAddress_data()
    {
        QTest::addColumn<QString>("email");
        QTest::newRow("a no-break space inside") << QStringLiteral("due\u00A0no.%1@velmora.test");
        QTest::newRow("an ideographic space inside") << QStringLiteral("due\u3000no.%1@velmora.test");
        QTest::newRow("a line separator inside") << QStringLiteral("due\u2028no.%1@velmora.test");
        QTest::newRow("a next-line control inside") << QStringLiteral("due\u0085no.%1@velmora.test");
        QTest::newRow("an Arabic number sign inside") << QStringLiteral("due\u0600no.%1@velmora.test");
        QTest::newRow("a blank braille pattern before the @")
            << QStringLiteral("dueno.%1\u2800@velmora.test");
        QTest::newRow("a Khitan filler inside") << QStringLiteral("due\U00016FE4no.%1@velmora.test");
        QTest::newRow("a musical null notehead inside") << QStringLiteral("due\U0001D159no.%1@velmora.test");
    }
    void notAnAddress()
    {
        QFETCH(QString, email);
        email = email.arg(QRandomGenerator::global()->bounded(1000000000));
        const auto signedUp = signUp(email, QStringLiteral("clave-123"));
        QVERIFY2(signedUp.status == 400, signedUp.body.constData());
        QCOMPARE(signedUp.json().object().value(QStringLiteral("error_code")).toString(),
                 QStringLiteral("validation_failed"));
        QCOMPARE(Database::instance()
                     .value(QStringLiteral("select count(*)::int from auth.users where email like '%' || $1"),
                            {email.section(QLatin1Char('.'), -2)})
                     .toInt(),
                 0);
    }

    // An address and one that differs from it by a letter or digit a person tells apart: the second
    // signs up as an account of its own, and each signs in to its own.
    void lettersApartAreTwoAccounts_data()
    {
        QTest::addColumn<QString>("other"); // "#": a number of this run; the first is "cliente1.#"
        QTest::newRow("a dotless i") << QStringLiteral("cl\u0131ente1.#@velmora.test");
        QTest::newRow("a dotted capital I") << QStringLiteral("cl\u0130ente1.#@velmora.test");
        QTest::newRow("a superscript digit") << QStringLiteral("cliente\u00B9.#@velmora.test");
        QTest::newRow("a subscript digit") << QStringLiteral("cliente\u2081.#@velmora.test");
        QTest::newRow("a circled digit") << QStringLiteral("cliente\u2460.#@velmora.test");
    }
    void lettersApartAreTwoAccounts()
    {
        QFETCH(QString, other);
        const QString run = QString::number(QRandomGenerator::global()->bounded(1000000000));
        const QString first = QStringLiteral("cliente1.#@velmora.test").replace(u'#', run);
        other.replace(u'#', run);
        const auto signedUp = [](const QString &email, const QString &password) {
            const auto reply = signUp(email, password);
            return reply.status == 200
                       ? subjectOf(reply.json().object().value(QStringLiteral("access_token")).toString())
                       : QStringLiteral("%1 %2").arg(reply.status).arg(QString::fromUtf8(reply.body));
        };
        const QString firstId = signedUp(first, QStringLiteral("primera-123"));
        QVERIFY2(!firstId.contains(u' '), qPrintable(firstId));
        const QString otherId = signedUp(other, QStringLiteral("segunda-123"));
        QVERIFY2(!otherId.contains(u' '), qPrintable(otherId));
        QVERIFY(otherId != firstId);
        QCOMPARE(subjectOf(backend().signIn(other, QStringLiteral("segunda-123"))), otherId);
        QCOMPARE(subjectOf(backend().signIn(first, QStringLiteral("primera-123"))), firstId);
        QVERIFY(backend().signIn(other, QStringLiteral("primera-123")).isEmpty());
    }

    // Accounts sign in whatever form their address was stored in: the seeded ones, and one whose
    // stored address is lower case but not the form sign-up keeps (a final sigma, which the kept
    // form writes as the other small sigma).
    void storedAccountsSignIn_data()
    {
        QTest::addColumn<QString>("stored"); // "#": a number of this run
        QTest::addColumn<QString>("typed");
        QTest::newRow("a seeded account") << QString() << QStringLiteral("mozo@velmora.test");
        QTest::newRow("an odd stored case, typed as stored")
            << QStringLiteral("odd.#.\u03B1\u03C2@velmora.test")
            << QStringLiteral("odd.#.\u03B1\u03C2@velmora.test");
        QTest::newRow("an odd stored case, typed in capitals")
            << QStringLiteral("odd.#.\u03B1\u03C2@velmora.test")
            << QStringLiteral("ODD.#.\u0391\u03A3@VELMORA.TEST");
    }
    void storedAccountsSignIn()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        const QString run = QString::number(QRandomGenerator::global()->bounded(1000000000));
        stored.replace(u'#', run);
        typed.replace(u'#', run);
        QString password = QStringLiteral("Mozo-2024");
        QString id = QStringLiteral("22222222-2222-4222-8222-222222222222");
        if (!stored.isEmpty()) {
            password = QStringLiteral("clave-rara-123");
            id = Database::instance()
                     .value(QStringLiteral(
                                "insert into auth.users (email, encrypted_password, email_confirmed_at) "
                                "values ($1, extensions.crypt($2, extensions.gen_salt('bf')), now()) "
                                "returning id::text"),
                            {stored, password})
                     .toString();
            QVERIFY2(!id.isEmpty(), qPrintable(Database::instance().error()));
        }
        const QString token = backend().signIn(typed, password);
        QVERIFY2(!token.isEmpty(), "the account could not sign in");
        QCOMPARE(subjectOf(token), id);
    }

    // The invitation's look-up finds a person by any form of her address.
    void lookUpFindsAnyForm_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("as kept") << QStringLiteral("mozo@velmora.test");
        QTest::newRow("capitals") << QStringLiteral("MOZO@velmora.test");
        QTest::newRow("a zero-width space inside") << QStringLiteral("mo\u200Bzo@velmora.test");
        QTest::newRow("a no-break space after it") << QStringLiteral("mozo@velmora.test\u00A0");
    }
    void lookUpFindsAnyForm()
    {
        QFETCH(QString, typed);
        const QString owner = backend().signIn(kOwnerEmail, kOwnerPassword);
        QVERIFY(!owner.isEmpty());
        const auto found = backend().send(
            "POST", QStringLiteral("/rest/v1/rpc/fn_invitation_user_lookup"),
            compact({{QStringLiteral("p_search"), typed}}),
            {{"Authorization", "Bearer " + owner.toUtf8()}, {"user_role_id", kOwnerRole.toUtf8()}});
        QVERIFY2(found.status == 200, found.body.constData());
        const QJsonArray rows = found.json().array();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).toObject().value(QStringLiteral("email")).toString(),
                 QStringLiteral("mozo@velmora.test"));
    }

    // The registration's check whether an address is taken sees the account in any form of it.
    void takenCheckSeesAnyForm_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("as kept") << QStringLiteral("mozo@velmora.test");
        QTest::newRow("capitals") << QStringLiteral("Mozo@Velmora.test");
        QTest::newRow("a soft hyphen inside") << QStringLiteral("mo\u00ADzo@velmora.test");
    }
    void takenCheckSeesAnyForm()
    {
        QFETCH(QString, typed);
        // A fresh account asks, so that no other test's look-ups count against it.
        const QString searcher = backend()
                                     .signUp(QStringLiteral("pregunta"))
                                     .object()
                                     .value(QStringLiteral("access_token"))
                                     .toString();
        QVERIFY(!searcher.isEmpty());
        const QString v =
            QString::fromUtf8(QUrl::toPercentEncoding(QLatin1Char('"') + typed + QLatin1Char('"')));
        const auto reply = backend().send("GET",
                                          "/rest/v1/vw_user_search?or=(email.eq." + v + ",phone_number.eq." +
                                              v + ",national_identity_number.eq." + v + ")",
                                          {}, {{"Authorization", "Bearer " + searcher.toUtf8()}});
        QVERIFY2(reply.status == 200, reply.body.constData());
        QCOMPARE(reply.json().array().size(), 1);
    }
};

VELMORA_TEST(TestLookAlikeEmails)
#include "tst_look_alike_emails.moc"
