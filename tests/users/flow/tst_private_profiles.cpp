// Private profiles on the seeded stand-in, through real requests: who reads a colleague's identity
// number, phone, birth date and last sign-in; a role given to somebody outside the company is an
// invitation they accept; and the look-ups of people are one value a request and a limited number
// a minute for each caller.
#include "support/test_main.h"
#include "test_backend.h"

#include <QDateTime>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>
#include <QUrl>

#include <functional>
#include <optional>

using velmora::test::BackendReply;
using velmora::test::HeaderPairs;
using velmora::test::TestBackend;

namespace {

const QString kCompany = QStringLiteral("c0000000-0000-4000-8000-000000000001");
const QString kOwnerId = QStringLiteral("11111111-1111-4111-8111-111111111111");
const QString kWaiterId = QStringLiteral("22222222-2222-4222-8222-222222222222");
const QString kNorth = QStringLiteral("b0000000-0000-4000-8000-000000000002");
const QStringList kPrivate = {"national_identity_number", "phone_number", "birth_date", "last_seen"};
// The look-ups a caller may make in a minute (app.lookup_limit of the stand-in).
constexpr int kLookupsPerMinute = 60;

const TestBackend &backend()
{
    return TestBackend::instance();
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

HeaderPairs signedIn(const QString &token, const QString &userRole = QString())
{
    HeaderPairs headers{{"Authorization", "Bearer " + token.toUtf8()}, {"Content-Type", "application/json"}};
    if (!userRole.isEmpty())
        headers.append({"user_role_id", userRole.toUtf8()});
    return headers;
}

// A new account that registered a company of its own: its token, id, e-mail and owner's role.
struct Owner {
    QString token;
    QString userId;
    QString email;
    QString userRole;
    QString branch;
    QString role;
    QString phone;
    QString identity;
};

Owner registerOwner(const QString &prefix)
{
    Owner owner;
    const QJsonObject session = backend().signUp(prefix).object();
    owner.token = session.value("access_token").toString();
    owner.userId = session.value("user").toObject().value("id").toString();
    owner.email = session.value("user").toObject().value("email").toString();
    const QString unique = QString::number(QDateTime::currentMSecsSinceEpoch() % 100000000) +
                           QString::number(QRandomGenerator::global()->bounded(100, 999));
    owner.phone = "11" + unique;
    owner.identity = unique;
    const BackendReply setup = backend().send("POST", QStringLiteral("/rest/v1/rpc/fn_initial_setup"),
                                              compact({{"email", owner.email},
                                                       {"phone_number", owner.phone},
                                                       {"user_name", "Persona"},
                                                       {"surname", prefix},
                                                       {"company_name", "Empresa " + prefix + unique},
                                                       {"user_id", owner.userId},
                                                       {"birth_date", "1990-05-03T03:00:00Z"},
                                                       {"national_identity_number", owner.identity}}),
                                              signedIn(owner.token));
    if (setup.status != 204)
        qWarning() << "registration failed" << setup.status << setup.body;
    const QJsonArray roles =
        backend()
            .send("GET", "/rest/v1/USER_ROLES?user_id=eq." + owner.userId, {}, signedIn(owner.token))
            .json()
            .array();
    const QJsonObject role = roles.first().toObject();
    owner.userRole = role.value("user_role_id").toString();
    owner.branch = role.value("branch_id").toString();
    owner.role = role.value("role_id").toString();
    return owner;
}

QString companyOf(const Owner &owner)
{
    return backend()
        .send("GET", "/rest/v1/BRANCHES?branch_id=eq." + owner.branch, {}, signedIn(owner.token))
        .json()
        .array()
        .first()
        .toObject()
        .value("company_id")
        .toString();
}

QString messageOf(const BackendReply &reply)
{
    return reply.json().object().value("message").toString();
}

QString quoted(const QString &value)
{
    return QString::fromUtf8(QUrl::toPercentEncoding(QLatin1Char('"') + value + QLatin1Char('"')));
}

// The registration's question, whether a value is taken: one or-filter of three equality tests.
QString takenQuery(const QString &value)
{
    const QString v = quoted(value);
    return "/rest/v1/vw_user_search?or=(email.eq." + v + ",phone_number.eq." + v +
           ",national_identity_number.eq." + v + ")";
}

// An anonymous request sent from a loopback address of its own (any 127.x.y.z reaches the
// gateway), so that the look-ups it counts are nobody else's: the gateway tells the database the
// address a request came from.
BackendReply sendFrom(const QHostAddress &from, const QByteArray &method, const QString &path,
                      const QByteArray &body = {})
{
    return backend().sendRaw(method, path.toUtf8(), body, {{"Content-Type", "application/json"}}, from);
}

// A loopback address of this run's own, so that no other test's registration counts.
QHostAddress ownLoopbackAddress()
{
    const quint32 random = QRandomGenerator::global()->bounded(1u << 16);
    return QHostAddress(QStringLiteral("127.%1.%2.%3")
                            .arg(1 + (random >> 8) % 250)
                            .arg(random & 0xff)
                            .arg(2 + QRandomGenerator::global()->bounded(250)));
}

// Sends look-ups until one is refused (within two minutes' worth, one minute's window is used up
// whatever the start); the refusal, or none.
std::optional<BackendReply> refusedLookup(const std::function<BackendReply(int)> &lookUp)
{
    for (int i = 1; i <= 2 * kLookupsPerMinute + 1; ++i) {
        const BackendReply reply = lookUp(i);
        if (reply.status != 200)
            return reply;
    }
    return std::nullopt;
}

} // namespace

class TestPrivateProfiles final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(backend().isValid());
        m_searcher = backend().signUp(QStringLiteral("busca")).object().value("access_token").toString();
        QVERIFY(!m_searcher.isEmpty());
    }

    // A colleague's identity number, phone, birth date and last sign-in are answered only to the
    // person, to the company's owners, and to a request whose acting role (its user_role_id
    // header) manages people (invite_user, user_role_c or user_role_d) in a branch the colleague
    // holds a role in. The cashier is also manager, with invite_user, in Sucursal Norte: acting
    // as manager she reads the private columns of the people of that branch (the owner), not the
    // waiter's of Casa central; acting as cashier, or naming no role, she reads what every other
    // colleague reads, names and e-mails and null for the rest, through the table and through
    // the settings page's view alike.
    void privateColumnsOfColleagues_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("actingRole"); // the user_role_id header, none when empty
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("openBranch"); // whose people she reads in full, besides herself
        QTest::addColumn<bool>("everybodyOpen");
        const QString table = QStringLiteral("/rest/v1/USERS?order=user_name");
        const QString view = "/rest/v1/vw_users_by_company?company_id=eq." + kCompany + "&order=user_name";
        const QString ownerCentral = QStringLiteral("e0000000-0000-4000-8000-000000000001");
        const QString ownerNorth = QStringLiteral("e0000000-0000-4000-8000-000000000002");
        const QString waiterCentral = QStringLiteral("e0000000-0000-4000-8000-000000000003");
        const QString cashierCentral = QStringLiteral("e0000000-0000-4000-8000-000000000004");
        const QString managerNorth = QStringLiteral("e0000000-0000-4000-8000-000000000005");
        QTest::newRow("waiter, table") << "mozo@velmora.test"
                                       << "Mozo-2024" << QString() << table << QString() << false;
        QTest::newRow("waiter acting as waiter, settings view")
            << "mozo@velmora.test"
            << "Mozo-2024" << waiterCentral << view << QString() << false;
        QTest::newRow("owner, table") << "dueno@velmora.test"
                                      << "Dueno-2024" << QString() << table << QString() << true;
        QTest::newRow("owner, settings view") << "dueno@velmora.test"
                                              << "Dueno-2024" << QString() << view << QString() << true;
        QTest::newRow("owner acting in Sucursal Norte, settings view")
            << "dueno@velmora.test"
            << "Dueno-2024" << ownerNorth << view << QString() << true;
        QTest::newRow("cashier naming no role, settings view")
            << "cajera@velmora.test"
            << "Cajera-2024" << QString() << view << QString() << false;
        QTest::newRow("cashier acting as cashier, settings view")
            << "cajera@velmora.test"
            << "Cajera-2024" << cashierCentral << view << QString() << false;
        QTest::newRow("cashier naming the owner's role, settings view")
            << "cajera@velmora.test"
            << "Cajera-2024" << ownerCentral << view << QString() << false;
        QTest::newRow("cashier acting as manager of Sucursal Norte, settings view")
            << "cajera@velmora.test"
            << "Cajera-2024" << managerNorth << view << kNorth << false;
        QTest::newRow("cashier acting as manager of Sucursal Norte, table")
            << "cajera@velmora.test"
            << "Cajera-2024" << managerNorth << table << kNorth << false;
    }
    void privateColumnsOfColleagues()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, actingRole);
        QFETCH(QString, path);
        QFETCH(QString, openBranch);
        QFETCH(bool, everybodyOpen);
        const QString token = backend().signIn(email, password);
        QVERIFY(!token.isEmpty());
        // The people who hold a role in the branch whose people the acting role manages.
        QStringList openPeople;
        if (!openBranch.isEmpty()) {
            for (const QJsonValue &row :
                 backend()
                     .send("GET", "/rest/v1/USER_ROLES?select=user_id&branch_id=eq." + openBranch, {},
                           signedIn(token))
                     .json()
                     .array())
                openPeople << row.toObject().value("user_id").toString();
            QVERIFY(openPeople.contains(kOwnerId));
            QVERIFY(!openPeople.contains(kWaiterId));
        }
        const BackendReply reply = backend().send("GET", path, {}, signedIn(token, actingRole));
        QCOMPARE(reply.status, 200);
        const QJsonArray users = reply.json().array();
        QVERIFY(users.size() >= 3);
        for (const QJsonValue &value : users) {
            const QJsonObject user = value.toObject();
            QVERIFY(!user.value("user_name").toString().isEmpty());
            QVERIFY(!user.value("email").toString().isEmpty());
            const bool open = everybodyOpen || user.value("email").toString() == email ||
                              openPeople.contains(user.value("user_id").toString());
            for (const QString &column : kPrivate) {
                QVERIFY2(user.contains(column), qPrintable(column));
                if (column == QStringLiteral("last_seen"))
                    continue; // nobody has signed in through the profile yet: null for all
                QVERIFY2(user.value(column).isNull() == !open,
                         qPrintable(user.value("email").toString() + QLatin1Char(' ') + column));
            }
        }
    }

    // A pending invitation holds the invited person's phone and identity number, so it follows
    // the same rule: the owner reads every one of the company; a request acting with a role that
    // may invite reads those of its branch only; the waiter, and the cashier acting as cashier or
    // naming no role, read none.
    void invitationsOnlyToThoseWhoManagePeople_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("actingRole");
        QTest::addColumn<bool>("readsCentral"); // the invitation into Casa central
        QTest::addColumn<bool>("readsNorth");   // the invitation into Sucursal Norte
        QTest::newRow("owner") << "dueno@velmora.test"
                               << "Dueno-2024" << QString() << true << true;
        QTest::newRow("waiter") << "mozo@velmora.test"
                                << "Mozo-2024" << QString() << false << false;
        QTest::newRow("cashier naming no role") << "cajera@velmora.test"
                                                << "Cajera-2024" << QString() << false << false;
        QTest::newRow("cashier acting as cashier")
            << "cajera@velmora.test"
            << "Cajera-2024" << QStringLiteral("e0000000-0000-4000-8000-000000000004") << false << false;
        QTest::newRow("cashier acting as manager of Sucursal Norte")
            << "cajera@velmora.test"
            << "Cajera-2024" << QStringLiteral("e0000000-0000-4000-8000-000000000005") << false << true;
    }
    void invitationsOnlyToThoseWhoManagePeople()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, actingRole);
        QFETCH(bool, readsCentral);
        QFETCH(bool, readsNorth);
        const QString owner =
            backend().signIn(QStringLiteral("dueno@velmora.test"), QStringLiteral("Dueno-2024"));
        const QString reader = backend().signIn(email, password);
        QVERIFY(!owner.isEmpty() && !reader.isEmpty());
        const QString ownerRole = QStringLiteral("e0000000-0000-4000-8000-000000000001");
        const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch()) +
                              QString::number(QRandomGenerator::global()->bounded(1000));
        const auto invite = [&](const QString &branch, const QString &who) {
            const QString address = QStringLiteral("privada.%1.%2@example.com").arg(who, stamp);
            const BackendReply invited =
                backend().send("POST", QStringLiteral("/rest/v1/INVITED_USERS"),
                               compact({{"branch_id", branch},
                                        {"role_id", "a0000000-0000-4000-8000-000000000002"},
                                        {"invited_user_name", "Paula"},
                                        {"invited_user_surname", "Privada"},
                                        {"invited_user_national_identity_number", ""},
                                        {"invited_user_phone_number", "1199990000"},
                                        {"invited_user_email", address},
                                        {"created_by", ownerRole},
                                        {"company_id", kCompany}}),
                               signedIn(owner, ownerRole));
            return invited.status == 201 ? address : QString();
        };
        const QString central = invite(QStringLiteral("b0000000-0000-4000-8000-000000000001"), "central");
        const QString north = invite(kNorth, "norte");
        QVERIFY(!central.isEmpty() && !north.isEmpty());
        const auto readBy = [&](const QString &token, const QString &role, const QString &address) {
            const BackendReply seen = backend().send(
                "GET", "/rest/v1/INVITED_USERS?invited_user_email=eq." + QUrl::toPercentEncoding(address), {},
                signedIn(token, role));
            return seen.status == 200 ? int(seen.json().array().size()) : -1;
        };
        QCOMPARE(readBy(owner, QString(), central), 1);
        QCOMPARE(readBy(reader, actingRole, central), readsCentral ? 1 : 0);
        QCOMPARE(readBy(reader, actingRole, north), readsNorth ? 1 : 0);
        for (const QString &address : {central, north})
            QCOMPARE(
                backend()
                    .send("DELETE",
                          "/rest/v1/INVITED_USERS?invited_user_email=eq." + QUrl::toPercentEncoding(address),
                          {}, signedIn(owner, ownerRole))
                    .status,
                204);
    }

    // Another company's owner finds our owner by phone, and can neither give her a role nor read
    // anything of her profile; his invitation gives her the role only when she accepts it.
    void anOutsiderIsInvitedNotGivenARole()
    {
        const Owner her = registerOwner(QStringLiteral("ella"));
        const Owner him = registerOwner(QStringLiteral("el"));
        QVERIFY(!her.userRole.isEmpty() && !him.userRole.isEmpty());

        const BackendReply found =
            backend().send("POST", QStringLiteral("/rest/v1/rpc/fn_invitation_user_lookup"),
                           compact({{"p_search", her.phone}}), signedIn(him.token, him.userRole));
        QCOMPARE(found.status, 200);
        QCOMPARE(found.json().array().size(), 1);

        const BackendReply given = backend().send(
            "POST", QStringLiteral("/rest/v1/USER_ROLES"),
            compact({{"role_id", him.role}, {"user_id", her.userId}, {"branch_id", him.branch}}),
            signedIn(him.token, him.userRole));
        QCOMPARE(given.status, 400);
        QCOMPARE(given.json().object().value("code").toString(), QStringLiteral("P0001"));
        QCOMPARE(messageOf(given),
                 QStringLiteral("Esta persona todavía no forma parte de la empresa: invítala y "
                                "tendrá el rol cuando acepte la invitación."));
        QCOMPARE(backend()
                     .send("GET", "/rest/v1/USERS?user_id=eq." + her.userId, {}, signedIn(him.token))
                     .json()
                     .array()
                     .size(),
                 0);

        const QString hisCompany = companyOf(him);
        const BackendReply invited = backend().send("POST", QStringLiteral("/rest/v1/INVITED_USERS"),
                                                    compact({{"branch_id", him.branch},
                                                             {"role_id", him.role},
                                                             {"invited_user_name", "Persona"},
                                                             {"invited_user_surname", "ella"},
                                                             {"invited_user_national_identity_number", ""},
                                                             {"invited_user_phone_number", ""},
                                                             {"invited_user_email", her.email},
                                                             {"created_by", him.userRole},
                                                             {"company_id", hisCompany}}),
                                                    signedIn(him.token, him.userRole) +
                                                        HeaderPairs{{"Prefer", "return=representation"}});
        QCOMPARE(invited.status, 201);
        const QString invitation =
            invited.json().array().first().toObject().value("invited_user_id").toString();
        // Until she accepts, he still sees nothing of her.
        QCOMPARE(backend()
                     .send("GET", "/rest/v1/vw_users_by_company?company_id=eq." + hisCompany, {},
                           signedIn(him.token))
                     .json()
                     .array()
                     .size(),
                 1);

        // Only the invited account accepts it.
        const BackendReply byHim =
            backend().send("POST", QStringLiteral("/rest/v1/rpc/fn_accept_invitation"),
                           compact({{"p_invited_user_id", invitation}}), signedIn(him.token));
        QCOMPARE(byHim.status, 400);
        const BackendReply accepted =
            backend().send("POST", QStringLiteral("/rest/v1/rpc/fn_accept_invitation"),
                           compact({{"p_invited_user_id", invitation}}), signedIn(her.token));
        QCOMPARE(accepted.status, 204);
        const QJsonArray hers =
            backend()
                .send("GET", "/rest/v1/USER_ROLES?user_id=eq." + her.userId + "&branch_id=eq." + him.branch,
                      {}, signedIn(her.token))
                .json()
                .array();
        QCOMPARE(hers.size(), 1);
        QCOMPARE(
            backend()
                .send("GET", "/rest/v1/INVITED_USERS?company_id=eq." + hisCompany, {}, signedIn(him.token))
                .json()
                .array()
                .size(),
            0);
    }

    // The registration's question is answered for one value; a list of values, or an or-group of
    // different values, is refused as a whole and tells nothing.
    void userSearchTakesOneValue_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("answered");
        QTest::newRow("the client's question") << takenQuery(QStringLiteral("30111222")) << true;
        QTest::newRow("one value in a list")
            << "/rest/v1/vw_user_search?national_identity_number=in.(30111222)" << true;
        QTest::newRow("a list of numbers")
            << "/rest/v1/vw_user_search?national_identity_number=in.(30111222,40111222,99999999)" << false;
        QTest::newRow("an or-group of numbers")
            << "/rest/v1/vw_user_search?or=(national_identity_number.eq.30111222,national_identity_number.eq."
               "40111222)"
            << false;
        QTest::newRow("two filters") << "/rest/v1/vw_user_search?email=eq.a%40b.c&phone_number=eq.1155550001"
                                     << false;
    }
    void userSearchTakesOneValue()
    {
        QFETCH(QString, query);
        QFETCH(bool, answered);
        // A signed-in caller of its own, whose look-ups no other test counts.
        const BackendReply reply = backend().send("GET", query, {}, signedIn(m_searcher));
        if (answered) {
            QCOMPARE(reply.status, 200);
            QCOMPARE(reply.json().array().size(), 1);
            return;
        }
        QCOMPARE(reply.status, 400);
        QCOMPARE(messageOf(reply),
                 QStringLiteral("La búsqueda de usuarios admite un solo valor por consulta."));
    }

    // Each caller may look people up a limited number of times a minute: an anonymous caller (by
    // the address the request came from) asking whether values are taken or for the invitations
    // of an e-mail, and a signed-in inviter looking people up. Past the limit the look-up is
    // refused with a message; other callers are still answered.
    void lookupsAreLimitedPerCaller_data()
    {
        QTest::addColumn<QString>("lookup");
        QTest::newRow("anonymous: is it taken") << "taken";
        QTest::newRow("anonymous: invitations of an e-mail") << "invitations";
        QTest::newRow("signed in: the invitation's look-up") << "inviter";
    }
    void lookupsAreLimitedPerCaller()
    {
        QFETCH(QString, lookup);
        const QHostAddress mine = ownLoopbackAddress();
        std::optional<BackendReply> refused;
        if (lookup == QStringLiteral("taken")) {
            refused = refusedLookup(
                [&](int i) { return sendFrom(mine, "GET", takenQuery(QString::number(50000000 + i))); });
        } else if (lookup == QStringLiteral("invitations")) {
            refused = refusedLookup([&](int i) {
                return sendFrom(
                    mine, "POST", QStringLiteral("/rest/v1/rpc/fn_invited_user_information"),
                    compact({{"p_invited_user_email", QStringLiteral("nadie.%1@example.com").arg(i)}}));
            });
        } else {
            const Owner inviter = registerOwner(QStringLiteral("invita"));
            refused = refusedLookup([&](int i) {
                return backend().send("POST", QStringLiteral("/rest/v1/rpc/fn_invitation_user_lookup"),
                                      compact({{"p_search", QString::number(60000000 + i)}}),
                                      signedIn(inviter.token, inviter.userRole));
            });
        }
        QVERIFY(refused.has_value());
        QCOMPARE(refused->status, 400);
        QCOMPARE(messageOf(*refused),
                 QStringLiteral("Demasiadas búsquedas de usuarios. Espera un minuto y vuelve a intentarlo."));
        // Other callers are still answered.
        QCOMPARE(sendFrom(ownLoopbackAddress(), "GET", takenQuery(QStringLiteral("30111222"))).status, 200);
    }

private:
    QString m_searcher;
};

VELMORA_TEST(TestPrivateProfiles)
#include "tst_private_profiles.moc"
