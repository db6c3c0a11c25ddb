// Who may remove, give, raise and invite with roles, through the gateway of the local_backend
// fixture's instance as the client sends it: a company always keeps an owner, also when two
// removals arrive at the same moment; an invitation withdrawn while it is accepted lets nobody in;
// and a member who may handle roles hands out no flag beyond those of the role they act with, nor
// raises a role they hold, nor invites into a branch where they may not invite.
#include "backend/schema/util/permission_flags.h"
#include "fire_at_once.h"
#include "support/test_main.h"
#include "test_backend.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUrl>

#include <memory>

using velmora::test::BackendReply;
using velmora::test::HeaderPairs;
using velmora::test::TestBackend;

namespace {

// An empty object becomes no bytes at all instead of "{}", so the reads and deletions, which pass
// no body, go out with an empty payload. It follows that a literal "{}" cannot be sent through
// this helper.
QByteArray compact(const QJsonObject &body)
{
    return body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// The whole 2xx range counts, so a request that answers 201 or 204 passes as well as one that
// answers 200; a redirect or a status below 200 does not.
bool succeeded(const BackendReply &reply)
{
    return reply.status >= 200 && reply.status < 300;
}

// The status is filled in first because a number cannot contain a place marker. The body goes in
// last, so a "%1" inside it stays as it is.
QString describe(const BackendReply &reply)
{
    return QStringLiteral("%1 %2").arg(reply.status).arg(QString::fromUtf8(reply.body));
}

// "P0001 <message>" for a refusal, "ok" for a success, the whole answer otherwise.
QString outcome(const BackendReply &reply)
{
    // Success is decided by the status alone, before the body is looked at, so the expected value
    // "ok" does not depend on what a successful request returns.
    if (succeeded(reply))
        return QStringLiteral("ok");
    // A body that is not a JSON object gives an empty object here, hence an empty code, and the
    // reply falls through to describe.
    const QJsonObject error = reply.json().object();
    // P0001 is the code PostgreSQL gives to an exception raised by PL/pgSQL code, so the message
    // is the rule's own text and can be compared exactly. Another error, such as 23505 for a
    // duplicate key, comes out as status and body, matches no expected value, and so shows in full
    // when the comparison fails.
    if (error.value(QStringLiteral("code")).toString() == QStringLiteral("P0001"))
        return QStringLiteral("P0001 ") + error.value(QStringLiteral("message")).toString();
    return describe(reply);
}

// A signed-up account, and the requests it makes.
struct Account {
    QString userId;
    QString email;
    // The complete header value, "Bearer " included, so that raw can place it in Authorization
    // unchanged.
    QByteArray bearer;

    // A field missing from the answer turns into an empty string, and no check is made here;
    // callers learn of it from the replies to the requests that follow.
    static Account signUp(const QString &prefix)
    {
        const QJsonObject session = TestBackend::instance().signUp(prefix).object();
        const QJsonObject user = session.value(QStringLiteral("user")).toObject();
        return {user.value(QStringLiteral("id")).toString(), user.value(QStringLiteral("email")).toString(),
                "Bearer " + session.value(QStringLiteral("access_token")).toString().toUtf8()};
    }

    // Builds the request without sending it, so that fireAtOnce can be handed several prepared
    // requests. The path goes in as given, query included, so a value with accents or reserved
    // characters must be percent-encoded by the caller.
    RawRequest raw(const QByteArray &method, const QString &path, const QJsonObject &body = {},
                   const HeaderPairs &headers = {}) const
    {
        HeaderPairs all{{"Authorization", bearer}};
        all.append(headers);
        return RawRequest{method, path.toUtf8(), compact(body), all};
    }

    // Goes through raw, so a request sent alone carries the same headers and the same compact body
    // as one prepared for fireAtOnce.
    BackendReply send(const QByteArray &method, const QString &path, const QJsonObject &body = {},
                      const HeaderPairs &headers = {}) const
    {
        const RawRequest request = raw(method, path, body, headers);
        return TestBackend::instance().send(request.method, QString::fromUtf8(request.target), request.body,
                                            request.headers);
    }

    // An answer that is not a JSON list, such as an error object, gives an empty array; to the
    // caller a refused read looks the same as a read without rows.
    QJsonArray read(const QString &pathAndQuery) const { return send("GET", pathAndQuery).json().array(); }

    // Without rows, at(0) is an undefined value, which becomes an empty object and then an empty
    // string, so callers test isEmpty() instead of handling an error. A column that does not hold
    // a JSON string also reads as empty. With several rows the first one returned is taken, so the
    // filter should narrow the result to one.
    QString first(const QString &pathAndQuery, const char *column) const
    {
        return read(pathAndQuery).at(0).toObject().value(QLatin1String(column)).toString();
    }

    // The account's user role in the branch with that role; empty when it holds none.
    QString userRole(const QString &branchId, const QString &roleId) const
    {
        // All three filters are needed: an account can hold several roles in one branch, as the
        // delegate of the flag cases does with "Delegado" and "Solo invita", and the same role in
        // two branches, as the owner does once there is a second one.
        return first("/rest/v1/USER_ROLES?user_id=eq." + userId + "&branch_id=eq." + branchId +
                         "&role_id=eq." + roleId,
                     "user_role_id");
    }
};

// The bearer token says who makes the request, this header under which of that account's roles. It
// takes the id of the USER_ROLES row, not that of the role itself.
HeaderPairs actingAs(const QString &userRoleId)
{
    return {{"user_role_id", userRoleId.toUtf8()}};
}

// The body of the role editor's save: every flag, those named on.
QJsonObject roleSave(const QString &companyId, const QString &name, const QString &roleId,
                     const QStringList &flags)
{
    // An empty roleId asks for a new role and is sent as the text "null", not as a JSON null; any
    // other value names the role to change. newRole passes the empty one, the edits of the flag
    // cases a real id.
    QJsonObject body{{QStringLiteral("p_company_id"), companyId},
                     {QStringLiteral("p_role_name"), name},
                     {QStringLiteral("p_description"), QString()},
                     {QStringLiteral("p_role_id"), roleId.isEmpty() ? QStringLiteral("null") : roleId}};
    // Each known flag is sent as true or false, so the body states the full set and not a
    // difference: {"invite_user"} gives p_invite_user true and the rest false, and an empty list
    // turns them all off. A name in flags that matches no column is dropped without a word, so a
    // typing mistake there shows up as a missing permission.
    for (const PermissionFlag &flag : permissionFlags::all())
        body.insert(QStringLiteral("p_") + flag.column, flags.contains(flag.column));
    return body;
}

// Read from the same table roleSave walks, so a flag added to that table is switched on here too,
// with no list to keep in step.
QStringList everyFlag()
{
    QStringList columns;
    for (const PermissionFlag &flag : permissionFlags::all())
        columns << flag.column;
    return columns;
}

// A company registered by its owner, with the one branch "Casa central" and the sample roles.
class Company final
{
public:
    // A constructor has no result to return, so failures are left in error, which a test must
    // check before it uses the ids. The lookups run in a fixed order because each needs the one
    // before: company, then branch, then owner role, then the owner's user role.
    explicit Company(const QString &prefix) : owner(Account::signUp(prefix))
    {
        // The milliseconds at the end of the company name tell apart companies made from the same
        // prefix, as happens for every row of ownerRoleRemovals.
        const BackendReply setup = owner.send(
            "POST", QStringLiteral("/rest/v1/rpc/fn_initial_setup"),
            {{QStringLiteral("email"), owner.email},
             {QStringLiteral("phone_number"), QString()},
             {QStringLiteral("user_name"), QStringLiteral("Dueña")},
             {QStringLiteral("surname"), QStringLiteral("De Prueba")},
             {QStringLiteral("company_name"), prefix + QString::number(QDateTime::currentMSecsSinceEpoch())},
             {QStringLiteral("user_id"), owner.userId},
             {QStringLiteral("birth_date"), QString()},
             {QStringLiteral("national_identity_number"), QString()}});
        // Without a registration there is nothing to look up; stopping here keeps this message
        // instead of replacing it with the less precise one below.
        if (!succeeded(setup)) {
            error = QStringLiteral("registration: ") + describe(setup);
            return;
        }
        // This read has no filter. It counts on the account, just signed up, being shown the
        // company it has registered as the first row.
        companyId = owner.first(QStringLiteral("/rest/v1/COMPANIES?select=company_id"), "company_id");
        branchId = owner.first("/rest/v1/BRANCHES?company_id=eq." + companyId, "branch_id");
        ownerRole = role(QStringLiteral("Dueño"));
        // The last link of the chain of lookups: it is built from the branch and the role found
        // above, so the one check that follows stands for the earlier ids as well.
        ownerUserRole = owner.userRole(branchId, ownerRole);
        if (ownerUserRole.isEmpty())
            error = QStringLiteral("the owner holds no role in the new company");
    }

    // The name is percent-encoded because it goes into a query string: "Dueño" becomes
    // "Due%C3%B1o". The result is empty when the company has no role of that name.
    QString role(const QString &name) const
    {
        return owner.first("/rest/v1/ROLES?company_id=eq." + companyId + "&role_name=eq." +
                               QString::fromUtf8(QUrl::toPercentEncoding(name)),
                           "role_id");
    }

    // A role the owner creates with the flags named.
    QString newRole(const QString &name, const QStringList &flags)
    {
        // The save acts under the owner's role in the first branch, so it needs that role to be
        // still in place.
        const BackendReply saved =
            owner.send("POST", QStringLiteral("/rest/v1/rpc/fn_create_or_update_role_and_role_permissions"),
                       roleSave(companyId, name, QString(), flags), actingAs(ownerUserRole));
        // The failure is recorded but does not stop the method. The id is then looked up by name,
        // not read from the reply, so names must be distinct within a company.
        if (!succeeded(saved))
            error = QStringLiteral("role: ") + describe(saved);
        return role(name);
    }

    // The owner's second branch, "Sucursal Sur", number 2: the answer to its creation, and its id.
    BackendReply addSecondBranch() const
    {
        // Returns the reply instead of filling in error, so the caller decides what a refusal
        // means. The number 2 is what secondBranch searches for; the two must change together.
        return owner.send("POST", QStringLiteral("/rest/v1/BRANCHES"),
                          {{QStringLiteral("company_id"), companyId},
                           {QStringLiteral("branch_name"), QStringLiteral("Sucursal Sur")},
                           {QStringLiteral("branch_number"), 2}},
                          actingAs(ownerUserRole));
    }
    // Empty when addSecondBranch has not been called or was refused.
    QString secondBranch() const
    {
        return owner.first("/rest/v1/BRANCHES?branch_number=eq.2&company_id=eq." + companyId, "branch_id");
    }

    // An invitation of the owner's.
    BackendReply invite(const QString &email, const QString &roleId, const QString &branch) const
    {
        // Leaves error alone, unlike join, so a test can judge the reply itself.
        return owner.send("POST", QStringLiteral("/rest/v1/INVITED_USERS"), invitation(email, roleId, branch),
                          actingAs(ownerUserRole));
    }

    // Kept apart from invite so that somebody other than the owner can post the same body: the
    // flag cases send it with the member's token and acting role.
    QJsonObject invitation(const QString &email, const QString &roleId, const QString &branch) const
    {
        return {{QStringLiteral("branch_id"), branch},
                {QStringLiteral("role_id"), roleId},
                {QStringLiteral("invited_user_name"), QStringLiteral("Nueva")},
                {QStringLiteral("invited_user_surname"), QStringLiteral("Persona")},
                {QStringLiteral("invited_user_email"), email},
                {QStringLiteral("company_id"), companyId}};
    }

    // Encoding matters for an address: "@" becomes "%40", and a "+" would otherwise be read as a
    // space. The first match is taken, so one address should have one invitation in the company.
    QString invitationOf(const QString &email) const
    {
        return owner.first("/rest/v1/INVITED_USERS?invited_user_email=eq." +
                               QString::fromUtf8(QUrl::toPercentEncoding(email)),
                           "invited_user_id");
    }

    // The acceptance of an invitation, by the invited account.
    static RawRequest acceptance(const Account &person, const QString &invitationId)
    {
        // Sent with the invited person's own token and without an acting role, since she holds
        // none in the company yet. It is returned unsent because join sends it on its own while
        // invitationWithdrawnWhileAccepted fires it together with a withdrawal.
        return person.raw("POST", QStringLiteral("/rest/v1/rpc/fn_add_user_from_invited_user"),
                          {{QStringLiteral("p_invited_user_id"), invitationId},
                           {QStringLiteral("p_user_id"), person.userId},
                           {QStringLiteral("p_phone_number"), QString()},
                           {QStringLiteral("p_user_name"), QStringLiteral("Nueva")},
                           {QStringLiteral("p_user_surname"), QStringLiteral("Persona")},
                           {QStringLiteral("p_birth_date"), QString()},
                           {QStringLiteral("p_national_identity_number"), QString()}});
    }

    // A new account that joins by accepting the owner's invitation with the role in the branch.
    Account join(const QString &prefix, const QString &roleId, const QString &branch)
    {
        // The account comes first because the invitation is addressed to its e-mail. The person is
        // returned even when a later step fails, so callers must check error before relying on the
        // membership.
        const Account person = Account::signUp(prefix);
        const BackendReply invited = invite(person.email, roleId, branch);
        // A refused invitation leaves nothing to accept, so the method ends here and keeps this
        // message.
        if (!succeeded(invited)) {
            error = QStringLiteral("invitation: ") + describe(invited);
            return person;
        }
        const RawRequest accept = acceptance(person, invitationOf(person.email));
        const BackendReply accepted = TestBackend::instance().send(
            accept.method, QString::fromUtf8(accept.target), accept.body, accept.headers);
        if (!succeeded(accepted))
            error = QStringLiteral("acceptance: ") + describe(accepted);
        return person;
    }

    // The removal of a user role as the client sends it: the acting role in deleted_by.
    // header: where the acting role travels; the backend also takes it from user_role_id.
    static RawRequest removal(const Account &by, const QString &byUserRole, const QString &userRoleId,
                              const QByteArray &header = "deleted_by")
    {
        // byUserRole is the role acted with and userRoleId the one to delete. They may be the same
        // id, which is how an owner gives up her own role.
        return by.raw("DELETE", "/rest/v1/USER_ROLES?user_role_id=eq." + userRoleId, {},
                      {{header, byUserRole.toUtf8()}});
    }

    Account owner;
    QString companyId;
    QString branchId;
    QString ownerRole;
    // The id of the owner's row in the first branch, read once at registration. After that row is
    // deleted the id is of no more use, even if the role is given back, so tests that remove it
    // look up the current one or act under another.
    QString ownerUserRole;
    // Empty as long as no step has failed. A later failure overwrites an earlier one, so check it
    // after each group of steps if the first cause matters.
    QString error;
};

// The counterpart of fireAtOnce for a single prepared request, so a removal tested alone and one
// tested in a race are built the same way.
BackendReply sendNow(const RawRequest &request)
{
    return TestBackend::instance().send(request.method, QString::fromUtf8(request.target), request.body,
                                        request.headers);
}

// Both texts are compared with the result of outcome, so they carry its "P0001 " prefix and must
// match the backend's message letter for letter.
const QString kLastOwner = QStringLiteral("P0001 La empresa debe conservar al menos un dueño.");
const QString kOnlyOwners = QStringLiteral("P0001 Solo un dueño puede quitar el rol de dueño.");

} // namespace

// Each of these tests registers a company of its own, except the flag cases, which share one crew
// across their rows; there a row can change what later rows find, so their order matters.
class TestMembershipRules final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // When initTestCase fails, Qt Test skips the test functions, so a missing fixture is
        // reported once and not as a failure of every rule.
        QVERIFY2(TestBackend::instance().isValid(), "the local_backend fixture is not running");
    }

    // Who removes whose role, in a company of one branch: the owner, a second owner when there
    // is one, a member whose role may only remove roles, and a waiter.
    void ownerRoleRemovals_data()
    {
        // remover and removed are keys into the map of people built by the test; "second" exists
        // there only in rows where secondOwner is true.
        QTest::addColumn<bool>("secondOwner");
        QTest::addColumn<QString>("remover");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("expected");
        const QByteArray deletedBy("deleted_by");
        const QByteArray userRoleId("user_role_id");
        QTest::newRow("the only owner leaves") << false << "owner"
                                               << "owner" << deletedBy << kLastOwner;
        // This removal would also take the last owner away, yet the expected refusal is the one
        // about who may remove, not kLastOwner.
        QTest::newRow("a member removes the owner's role") << false << "member"
                                                           << "owner" << deletedBy << kOnlyOwners;
        QTest::newRow("a member removes a second owner's role") << true << "member"
                                                                << "second" << deletedBy << kOnlyOwners;
        QTest::newRow("a member named by user_role_id removes the owner's role")
            << false << "member"
            << "owner" << userRoleId << kOnlyOwners;
        QTest::newRow("an owner leaves beside another") << true << "owner"
                                                        << "owner" << deletedBy << "ok";
        QTest::newRow("an owner removes another owner") << true << "owner"
                                                        << "second" << deletedBy << "ok";
        QTest::newRow("an owner named by user_role_id removes another owner")
            << true << "owner"
            << "second" << userRoleId << "ok";
        // The counterpart of the refusals above: the member's single flag is enough to remove an
        // ordinary role, so what stops him elsewhere is the rule on owners.
        QTest::newRow("a member removes a waiter's role") << false << "member"
                                                          << "waiter" << deletedBy << "ok";
    }
    void ownerRoleRemovals()
    {
        QFETCH(bool, secondOwner);
        QFETCH(QString, remover);
        QFETCH(QString, removed);
        QFETCH(QByteArray, header);
        QFETCH(QString, expected);

        // A new company for each row, because a removal that succeeds would change the starting
        // point of the next one.
        Company c(QStringLiteral("duenos"));
        QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
        // Maps the names used in the data rows to the account and the id of the user role it acts
        // with or loses.
        QHash<QString, std::pair<Account, QString>> people{
            {QStringLiteral("owner"), {c.owner, c.ownerUserRole}}};
        if (secondOwner) {
            const Account second = c.join(QStringLiteral("socia"), c.ownerRole, c.branchId);
            people.insert(QStringLiteral("second"), {second, second.userRole(c.branchId, c.ownerRole)});
        }
        // The role has the one flag that lets it remove user roles. Without it the refusals could
        // come from a missing permission and would prove nothing about owners.
        const QString removerRole = c.newRole(QStringLiteral("Quita roles"), {QStringLiteral("user_role_d")});
        const Account member = c.join(QStringLiteral("quita"), removerRole, c.branchId);
        people.insert(QStringLiteral("member"), {member, member.userRole(c.branchId, removerRole)});
        const QString waiterRole = c.role(QStringLiteral("Mozo"));
        const Account waiter = c.join(QStringLiteral("mozo"), waiterRole, c.branchId);
        people.insert(QStringLiteral("waiter"), {waiter, waiter.userRole(c.branchId, waiterRole)});
        // newRole and join only record their failures, so one check after the last of them covers
        // the whole preparation.
        QVERIFY2(c.error.isEmpty(), qPrintable(c.error));

        // value() returns a copy; binding it to a const reference keeps that copy alive until the
        // end of the function.
        const auto &[by, byRole] = people.value(remover);
        const QString target = people.value(removed).second;
        // A name that is not in the map gives empty strings, as does a role that was not found.
        // The test stops here, before a removal is sent with an empty filter or acting role.
        QVERIFY(!byRole.isEmpty() && !target.isEmpty());
        QCOMPARE(outcome(sendNow(Company::removal(by, byRole, target, header))), expected);

        // A refused removal left the role where it was, and the company keeps an owner either way.
        if (expected != QStringLiteral("ok"))
            QCOMPARE(member.read("/rest/v1/USER_ROLES?user_role_id=eq." + target).size(), 1);
        // The member does the reading because no row removes his role, whereas the owner may just
        // have given up hers.
        QVERIFY2(!member.read("/rest/v1/USER_ROLES?role_id=eq." + c.ownerRole).isEmpty(),
                 "the company was left without an owner");
    }

    // An owner who gave up her role in the first branch, keeping it in the second, deletes the
    // second branch: she keeps the owner role in the first.
    void branchDeletionKeepsAnOwner()
    {
        Company c(QStringLiteral("sucursal"));
        QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
        const BackendReply branch = c.addSecondBranch();
        QVERIFY2(succeeded(branch), qPrintable(describe(branch)));
        const QString second = c.secondBranch();
        // Nothing in the test gives the owner a role in the new branch; creating the branch must
        // have done so, and the next line checks it.
        const QString secondRole = c.owner.userRole(second, c.ownerRole);
        QVERIFY(!secondRole.isEmpty());
        // She acts with the role of the second branch, which outlives the removal. It also leaves
        // the company an owner at this point, so the rule on the last owner does not refuse.
        QCOMPARE(outcome(sendNow(Company::removal(c.owner, secondRole, c.ownerUserRole))),
                 QStringLiteral("ok"));

        // It acts under secondRole, a role in the very branch being deleted, because
        // c.ownerUserRole has just been removed.
        const BackendReply deleted = c.owner.send("POST", QStringLiteral("/rest/v1/rpc/fn_delete_data"),
                                                  {{QStringLiteral("p_type_delete"), 3},
                                                   {QStringLiteral("p_branch_id"), second},
                                                   {QStringLiteral("p_company_id"), QString()}},
                                                  actingAs(secondRole));
        QCOMPARE(outcome(deleted), QStringLiteral("ok"));
        // Her owner role in the first branch was removed above, so finding one there now means
        // that the deletion of the second branch gave it back.
        QVERIFY2(!c.owner.userRole(c.branchId, c.ownerRole).isEmpty(),
                 "the company was left without an owner");
    }

    // Two owners remove each other's role, or each their own, at the same moment, round after
    // round: one of the two goes through, the other is refused, and the company keeps an owner.
    void ownersRemovedAtOnce_data()
    {
        QTest::addColumn<bool>("eachOther");
        QTest::newRow("each other's role") << true;
        QTest::newRow("each their own role") << false;
    }
    void ownersRemovedAtOnce()
    {
        QFETCH(bool, eachOther);
        // How two simultaneous requests interleave varies from run to run, so a single round could
        // pass by luck; repetition makes an overlap more likely.
        constexpr int kRounds = 15;

        Company c(QStringLiteral("carrera"));
        QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
        const Account second = c.join(QStringLiteral("carrera.socia"), c.ownerRole, c.branchId);
        // Checked before the next join, whose own failure would overwrite this message.
        QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
        // A waiter whose role no round touches, so she can count the owners whichever of the two
        // loses the role.
        const Account observer =
            c.join(QStringLiteral("carrera.mozo"), c.role(QStringLiteral("Mozo")), c.branchId);
        QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
        // Each owner also waits tables, so that one whose owner role goes stays in the company and
        // can be given it back.
        for (const Account &owner : {c.owner, second}) {
            // Both waiter roles are handed out by the registering owner, before the rounds start
            // to remove owner roles.
            const BackendReply waiting =
                c.owner.send("POST", QStringLiteral("/rest/v1/USER_ROLES"),
                             {{QStringLiteral("role_id"), c.role(QStringLiteral("Mozo"))},
                              {QStringLiteral("user_id"), owner.userId},
                              {QStringLiteral("branch_id"), c.branchId}},
                             actingAs(c.ownerUserRole));
            QVERIFY2(succeeded(waiting), qPrintable(describe(waiting)));
        }
        // Copies, so the exchange at the end of a round leaves c.owner as it was.
        Account a = c.owner;
        Account b = second;

        for (int round = 0; round < kRounds; ++round) {
            // Read anew in each round: a role given back is a new row with a new id, so the ids of
            // the round before no longer serve.
            const QString aRole = a.userRole(c.branchId, c.ownerRole);
            const QString bRole = b.userRole(c.branchId, c.ownerRole);
            QVERIFY(!aRole.isEmpty() && !bRole.isEmpty());
            // Each owner acts with her own role in both variants; only the target differs. When
            // they remove each other, whichever request wins also deletes the role the other one
            // is acting with.
            const QList<BackendReply> replies =
                fireAtOnce({Company::removal(a, aRole, eachOther ? bRole : aRole),
                            Company::removal(b, bRole, eachOther ? aRole : bRole)});
            // The rows are counted as well as the answers: none would mean that both removals took
            // effect, two that neither did, whatever the replies say.
            const QJsonArray owners = observer.read("/rest/v1/USER_ROLES?role_id=eq." + c.ownerRole);
            // The two answers go in through one arg call with two values, so a "%4" inside the
            // first answer is not taken for the place of the second.
            QVERIFY2(owners.size() == 1,
                     qPrintable(QStringLiteral("round %1: %2 owners left; answers %3 and %4")
                                    .arg(round)
                                    .arg(owners.size())
                                    .arg(describe(replies.at(0)), describe(replies.at(1)))));
            // Comparing the two results with != demands exactly one success; two successes or two
            // refusals both fail.
            QVERIFY2(succeeded(replies.at(0)) != succeeded(replies.at(1)),
                     qPrintable(describe(replies.at(0)) + " / " + describe(replies.at(1))));
            // One reply is already known to be 2xx, so the 400 must belong to the other. This
            // keeps a server error such as 500 from passing for a refusal.
            QVERIFY2(replies.at(0).status == 400 || replies.at(1).status == 400,
                     qPrintable(describe(replies.at(0)) + " / " + describe(replies.at(1))));

            // The remaining owner gives the other their role back for the next round.
            const QString remaining = owners.at(0).toObject().value(QStringLiteral("user_id")).toString();
            // keeper and gone are references to a and b, not copies, so a and b must not be
            // exchanged until both have been used.
            const Account &keeper = remaining == a.userId ? a : b;
            const Account &gone = remaining == a.userId ? b : a;
            // The keeper has to do this, since the other holds no owner role at this moment. The
            // acting role is looked up again so that it is one that still exists.
            const BackendReply back = keeper.send("POST", QStringLiteral("/rest/v1/USER_ROLES"),
                                                  {{QStringLiteral("role_id"), c.ownerRole},
                                                   {QStringLiteral("user_id"), gone.userId},
                                                   {QStringLiteral("branch_id"), c.branchId}},
                                                  actingAs(keeper.userRole(c.branchId, c.ownerRole)));
            QVERIFY2(succeeded(back), qPrintable(describe(back)));
            // The first place in the next pair of requests goes to the other account: the
            // registering owner leads in round 0, the second owner in round 1, and so on.
            std::swap(a, b);
        }
    }

    // An invitation withdrawn at the moment it is accepted, round after round: exactly one of the
    // two goes through, and a withdrawn invitation lets nobody in.
    void invitationWithdrawnWhileAccepted()
    {
        // An even number, so that each order of sending gets six rounds.
        constexpr int kRounds = 12;
        Company c(QStringLiteral("retiro"));
        QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
        const QString waiterRole = c.role(QStringLiteral("Mozo"));
        int joined = 0;
        for (int round = 0; round < kRounds; ++round) {
            // A new account for each round, so the roles counted at its end can come from this
            // round's invitation alone.
            const Account person = Account::signUp(QStringLiteral("retiro.invitada"));
            QVERIFY2(succeeded(c.invite(person.email, waiterRole, c.branchId)), "the invitation was refused");
            const QString invitation = c.invitationOf(person.email);
            QVERIFY(!invitation.isEmpty());
            // Every other round the withdrawal leaves first.
            const RawRequest acceptance = Company::acceptance(person, invitation);
            // The withdrawal deletes the invitation's row, sent by the owner under her own role;
            // it competes with the acceptance for that same row.
            const RawRequest withdrawal =
                c.owner.raw("DELETE", "/rest/v1/INVITED_USERS?invited_user_id=eq." + invitation, {},
                            actingAs(c.ownerUserRole));
            // Rounds 0, 2, 4 and so on put the acceptance first in the list.
            const bool acceptanceFirst = round % 2 == 0;
            const QList<BackendReply> replies =
                acceptanceFirst ? fireAtOnce({acceptance, withdrawal}) : fireAtOnce({withdrawal, acceptance});
            // The replies are taken in the order of the requests. In round 1 the list is
            // withdrawal, acceptance, so the acceptance's reply is at position 1 and the
            // withdrawal's at 0.
            const BackendReply &acceptanceReply = replies.at(acceptanceFirst ? 0 : 1);
            const BackendReply &withdrawalReply = replies.at(acceptanceFirst ? 1 : 0);
            const bool accepted = succeeded(acceptanceReply);
            const bool withdrawn = succeeded(withdrawalReply);
            const QString answers = describe(acceptanceReply) + " / " + describe(withdrawalReply);
            // Exactly one may succeed. A withdrawal that comes too late therefore has to answer
            // with an error; a success that deleted no row would fail here.
            QVERIFY2(accepted != withdrawn,
                     qPrintable(QStringLiteral("round %1: %2").arg(round).arg(answers)));
            const QJsonArray roles = c.owner.read("/rest/v1/USER_ROLES?user_id=eq." + person.userId);
            // The account is new, so it must have one role if it was accepted and none if the
            // invitation was withdrawn. This catches an answer that does not agree with what was
            // stored.
            QVERIFY2(roles.size() == (accepted ? 1 : 0),
                     qPrintable(
                         QStringLiteral("round %1: %2 roles; %3").arg(round).arg(roles.size()).arg(answers)));
            joined += accepted ? 1 : 0;
        }
        // The split depends on timing, so it is printed and not checked. A count of 0 or of all
        // the rounds tells that one side won every time.
        qInfo("%d of %d invitations were accepted before they were withdrawn", joined, kRounds);
    }

    // What a member acting with a role that may create, edit and give roles and invite (in the
    // first branch only) may hand out, and what a branch manager may invite with. The owner
    // makes the roles; each case is one request of the member's.
    void flagsWithinTheActingRole_data()
    {
        // actor picks the account and the role it acts with; request is a phrase that the test
        // translates into one call, so a new phrase needs a branch there too.
        QTest::addColumn<QString>("actor");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("expected");
        // Each rule has its own text, so a row shows not just that a request was refused but which
        // rule refused it.
        const QString beyondFlags =
            QStringLiteral("P0001 No puedes dar a un rol permisos que tu rol no tiene.");
        const QString raising =
            QStringLiteral("P0001 No puedes dar más permisos a un rol que tienes asignado.");
        const QString givingBeyond =
            QStringLiteral("P0001 No puedes asignar un rol con permisos que tu rol no tiene.");
        const QString invitingBeyond =
            QStringLiteral("P0001 No puedes invitar con un rol que tiene permisos que tu rol no tiene.");
        const QString otherBranchGive =
            QStringLiteral("P0001 No tienes permiso para asignar roles en esa sucursal.");
        const QString otherBranchInvite =
            QStringLiteral("P0001 No tienes permiso para invitar usuarios en esa sucursal.");
        QTest::newRow("creates a role with every flag") << "delegate"
                                                        << "create every flag" << beyondFlags;
        QTest::newRow("creates a role within his flags") << "delegate"
                                                         << "create within"
                                                         << "ok";
        // This edit breaks two rules at once, raising a role he holds and going beyond his own
        // flags; the expected text is the one about the flags.
        QTest::newRow("edits the other role he holds up to every flag")
            << "delegate"
            << "edit held to every flag" << beyondFlags;
        // "Solo invita" gets user_role_c on top of invite_user. "Delegado" has both, so the
        // refusal can only be due to his holding the role he raises.
        QTest::newRow("raises the other role he holds within his flags") << "delegate"
                                                                         << "raise held within" << raising;
        QTest::newRow("lowers the other role he holds") << "delegate"
                                                        << "lower held"
                                                        << "ok";
        QTest::newRow("edits a role he does not hold within his flags") << "delegate"
                                                                        << "edit free within"
                                                                        << "ok";
        QTest::newRow("gives himself a role beyond his flags") << "delegate"
                                                               << "give manager to self" << givingBeyond;
        QTest::newRow("gives a role within his flags") << "delegate"
                                                       << "give empty to waiter"
                                                       << "ok";
        // The role given has no flags, so it cannot exceed his; the branch is the one thing left
        // to refuse.
        QTest::newRow("gives a role in a branch where he may not")
            << "delegate"
            << "give empty to waiter elsewhere" << otherBranchGive;
        QTest::newRow("invites with a role beyond his flags") << "delegate"
                                                              << "invite manager here" << invitingBeyond;
        QTest::newRow("invites into a branch where he may not")
            << "delegate"
            << "invite empty elsewhere" << otherBranchInvite;
        QTest::newRow("invites with a role within his flags") << "delegate"
                                                              << "invite empty here"
                                                              << "ok";
        // The role is the manager's own and so cannot exceed her flags. The next row sends the
        // same request for her own branch and succeeds, which pins the refusal on the branch.
        QTest::newRow("a manager invites a manager into another branch")
            << "manager"
            << "invite manager elsewhere" << otherBranchInvite;
        QTest::newRow("a manager invites a manager into her branch") << "manager"
                                                                     << "invite manager here"
                                                                     << "ok";
        QTest::newRow("the owner creates a role with every flag") << "owner"
                                                                  << "create every flag"
                                                                  << "ok";
        // The owner acts with her role in the first branch here, yet she may invite into the
        // second, unlike the manager above.
        QTest::newRow("the owner invites a manager into another branch") << "owner"
                                                                         << "invite manager elsewhere"
                                                                         << "ok";
        // Last: before the rule it took the manager's flags away.
        QTest::newRow("lowers a role beyond his flags")
            << "delegate"
            << "lower manager"
            << QStringLiteral("P0001 No puedes modificar un rol con permisos que tu rol no tiene.");
    }
    void flagsWithinTheActingRole()
    {
        QFETCH(QString, actor);
        QFETCH(QString, request);
        QFETCH(QString, expected);
        // Built by the first row that runs and kept for the others, since it takes many requests,
        // and left out of initTestCase so that the other tests do not pay for it. If building
        // fails, the crew stays with its error and each row reports it.
        if (!m_crew)
            m_crew = std::make_unique<Crew>();
        Crew &w = *m_crew;
        QVERIFY2(w.c.error.isEmpty(), qPrintable(w.c.error));

        // Anything other than "owner" or "manager" means the delegate, so a misspelled actor would
        // act as him without complaint. The result is a reference into the crew, not a copy.
        const Account &by = actor == QStringLiteral("owner")     ? w.c.owner
                            : actor == QStringLiteral("manager") ? w.manager
                                                                 : w.delegate;
        // Must choose in step with the account above; a token paired with somebody else's role
        // would test something different.
        const QString byRole = actor == QStringLiteral("owner")     ? w.c.ownerUserRole
                               : actor == QStringLiteral("manager") ? w.managerUserRole
                                                                    : w.delegateUserRole;
        const QString unique = QString::number(++w.serial);
        const QString save = QStringLiteral("/rest/v1/rpc/fn_create_or_update_role_and_role_permissions");
        // Company::newRole would not do here: it acts as the owner and hides the reply. The name
        // is sent on edits too, so they repeat the role's present name to leave it unchanged.
        const auto saveRole = [&](const QString &name, const QString &roleId, const QStringList &flags) {
            return by.send("POST", save, roleSave(w.c.companyId, name, roleId, flags), actingAs(byRole));
        };
        const auto give = [&](const QString &roleId, const Account &to, const QString &branch) {
            return by.send("POST", QStringLiteral("/rest/v1/USER_ROLES"),
                           {{QStringLiteral("role_id"), roleId},
                            {QStringLiteral("user_id"), to.userId},
                            {QStringLiteral("branch_id"), branch}},
                           actingAs(byRole));
        };
        // The address belongs to no account that the test signs up, since the cases end with the
        // invitation itself. The row's number and the company's id keep it from matching an
        // earlier invitation.
        const auto invite = [&](const QString &roleId, const QString &branch) {
            return by.send(
                "POST", QStringLiteral("/rest/v1/INVITED_USERS"),
                w.c.invitation("invitada." + unique + "." + w.c.companyId + "@example.com", roleId, branch),
                actingAs(byRole));
        };

        BackendReply reply;
        if (request == QStringLiteral("create every flag"))
            reply = saveRole("Todo " + unique, QString(), everyFlag());
        else if (request == QStringLiteral("create within"))
            reply = saveRole("Invitador " + unique, QString(), {QStringLiteral("invite_user")});
        else if (request == QStringLiteral("edit held to every flag"))
            reply = saveRole(QStringLiteral("Solo invita"), w.heldRole, everyFlag());
        else if (request == QStringLiteral("raise held within"))
            reply = saveRole(QStringLiteral("Solo invita"), w.heldRole,
                             {QStringLiteral("invite_user"), QStringLiteral("user_role_c")});
        else if (request == QStringLiteral("lower held"))
            reply = saveRole(QStringLiteral("Solo invita"), w.heldRole, {});
        else if (request == QStringLiteral("edit free within"))
            reply = saveRole(QStringLiteral("Libre"), w.freeRole, {QStringLiteral("invite_user")});
        else if (request == QStringLiteral("lower manager"))
            reply = saveRole(QStringLiteral("Encargado"), w.managerRole, {});
        else if (request == QStringLiteral("give manager to self"))
            reply = give(w.managerRole, by, w.c.branchId);
        else if (request == QStringLiteral("give empty to waiter"))
            reply = give(w.emptyRole, w.waiter, w.c.branchId);
        else if (request == QStringLiteral("give empty to waiter elsewhere"))
            reply = give(w.emptyRole, w.waiter, w.otherBranch);
        else if (request == QStringLiteral("invite manager here"))
            reply = invite(w.managerRole, w.c.branchId);
        else if (request == QStringLiteral("invite manager elsewhere"))
            reply = invite(w.managerRole, w.otherBranch);
        else if (request == QStringLiteral("invite empty elsewhere"))
            reply = invite(w.emptyRole, w.otherBranch);
        else if (request == QStringLiteral("invite empty here"))
            reply = invite(w.emptyRole, w.c.branchId);
        else
            QFAIL("unknown request");
        QCOMPARE(outcome(reply), expected);
    }

private:
    // The company of the flag cases: a second branch, a delegate who holds "Delegado" (create,
    // edit and give roles, invite) and "Solo invita" in the first branch, a manager of the first
    // branch, and a waiter.
    struct Crew {
        // Runs in the order of what depends on what: branch, roles, then the people who join with
        // those roles. Problems go into c.error, as in Company, because a check made here could
        // not stop the calling test.
        Crew() : c(QStringLiteral("banderas"))
        {
            if (!c.error.isEmpty())
                return;
            const BackendReply branch = c.addSecondBranch();
            if (!succeeded(branch)) {
                c.error = QStringLiteral("branch: ") + describe(branch);
                return;
            }
            otherBranch = c.secondBranch();
            // These four flags cover every kind of request the cases make, so a refusal comes from
            // a limit on what may be handed out and not from lacking the permission altogether.
            const QString delegateRole = c.newRole(
                QStringLiteral("Delegado"),
                {QStringLiteral("role_and_role_permissions_c"), QStringLiteral("role_and_role_permissions_u"),
                 QStringLiteral("user_role_c"), QStringLiteral("invite_user")});
            heldRole = c.newRole(QStringLiteral("Solo invita"), {QStringLiteral("invite_user")});
            // No one in the crew holds this role, which sets its edit apart from that of heldRole.
            freeRole = c.newRole(QStringLiteral("Libre"), {});
            // Without flags it lies within any acting role, so the cases that use it depend on the
            // branch alone.
            emptyRole = c.newRole(QStringLiteral("Sin permisos"), {});
            managerRole = c.role(QStringLiteral("Encargado"));
            delegate = c.join(QStringLiteral("delegado"), delegateRole, c.branchId);
            // He is about to hold two roles in this branch; his requests act with this one, whose
            // flags are the limit the cases measure.
            delegateUserRole = delegate.userRole(c.branchId, delegateRole);
            // Given directly instead of through join, which would sign up another account; the
            // delegate is already a member.
            const BackendReply held = c.owner.send("POST", QStringLiteral("/rest/v1/USER_ROLES"),
                                                   {{QStringLiteral("role_id"), heldRole},
                                                    {QStringLiteral("user_id"), delegate.userId},
                                                    {QStringLiteral("branch_id"), c.branchId}},
                                                   actingAs(c.ownerUserRole));
            if (!succeeded(held))
                c.error = QStringLiteral("held role: ") + describe(held);
            manager = c.join(QStringLiteral("encargada"), managerRole, c.branchId);
            managerUserRole = manager.userRole(c.branchId, managerRole);
            waiter = c.join(QStringLiteral("mozo"), c.role(QStringLiteral("Mozo")), c.branchId);
            // Looked at only when nothing failed before, so that the general message does not
            // replace a precise one. It catches lookups that found nothing and therefore left no
            // error of their own.
            if (c.error.isEmpty() &&
                (otherBranch.isEmpty() || delegateUserRole.isEmpty() || managerUserRole.isEmpty()))
                c.error = QStringLiteral("the crew is incomplete");
        }

        Company c;
        QString otherBranch;
        QString heldRole;
        QString freeRole;
        QString emptyRole;
        QString managerRole;
        Account delegate;
        QString delegateUserRole;
        Account manager;
        QString managerUserRole;
        Account waiter;
        int serial = 0;
    };
    // Null until the first flag case runs, then kept for the remaining rows. What one row changes,
    // such as the flags taken from "Solo invita", stays changed for the next.
    std::unique_ptr<Crew> m_crew;
};

VELMORA_TEST(TestMembershipRules)
#include "tst_membership_rules.moc"
