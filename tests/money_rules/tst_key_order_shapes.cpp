// Writers take the rows and turns of one step of the lock order in key order, whatever the shape of
// the request (SCHEMA.md, "The lock order"): one person accepting several invitations of a company
// at once, each acceptance using up all of them; lists of new tables whose rows name two sectors
// in either order, each row taking its sector's table-number turn; and lists of cash movements or
// counts whose rows name two branches in either order, each row taking its branch's number before
// the rows' guard refuses the branch the acting role is not in. Each shape is sent at once, round
// after round, to the fixture's stand-in, which checks the lock order, and to a stand-in of the
// test's own that does not (as the run command's does not): no answer is a server error (a
// deadlock, or a lock taken out of order), each is written or refused in words, and what was
// written keeps its rule (one role per acceptance, one number per table).
#include "database.h"
#include "private_backend.h"
#include "sales_company.h"
#include "side_session.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>
#include <memory>

using velmora::test::BackendReply;
using velmora::test::HeaderPairs;
using velmora::test::TestBackend;

namespace {

constexpr int kRounds = 20;
const QString kUsedUp = QStringLiteral("La invitación no existe o ya fue usada.");
const QString kRegistered = QStringLiteral("El usuario ya tiene un perfil registrado.");

// A stand-in the rounds are sent to: the fixture's (the lock order checked) or the test's own
// (not checked), and its database as its owner.
struct Target {
    QString apiUrl;
    QString anonKey;
    std::function<QJsonArray(const QString &)> rows;

    QList<BackendReply> fire(const QList<RawRequest> &requests) const
    {
        return fireAtOnce(requests, apiUrl, anonKey);
    }
    QString text(const QString &query) const
    {
        const QJsonArray answer = rows(query);
        return answer.isEmpty() ? QString() : answer.at(0).toObject().begin().value().toString();
    }
    qint64 count(const QString &query) const
    {
        const QJsonArray answer = rows(query);
        return answer.isEmpty() ? -1 : answer.at(0).toObject().begin().value().toInteger();
    }
};

// What the rounds of a shape were answered: the deadlocks among them, and every answer that is
// neither the write nor the refusal in words it may meet, one line each.
struct Tally {
    explicit Tally(int rounds) : rounds(rounds) {}

    int rounds;
    int deadlocks = 0;
    QStringList faults;

    void unexpected(int round, const BackendReply &reply)
    {
        if (errorCode(reply) == QStringLiteral("40P01"))
            ++deadlocks;
        faults << QStringLiteral("round %1: %2").arg(round).arg(describe(reply));
    }
    // The figures, printed for the log, and whether the rounds went as they should.
    bool clean(const char *shape) const
    {
        qInfo("%s: %d deadlocks in %d rounds, %lld other faults", shape, deadlocks, rounds,
              static_cast<long long>(faults.size() - deadlocks));
        return faults.isEmpty();
    }
    QString summary() const { return faults.join(u'\n'); }
};

bool refusedInWords(const BackendReply &reply)
{
    return reply.status == 400 && errorCode(reply) == QStringLiteral("P0001");
}

QByteArray compact(const QJsonValue &body)
{
    return body.isArray() ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                          : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
}

QString quoted(const QStringList &ids)
{
    QStringList list;
    for (const QString &id : ids)
        list << QLatin1Char('\'') + id + QLatin1Char('\'');
    return list.join(u',');
}

// A company with two branches inviting a person who works elsewhere, by the e-mail of her account.
struct Invitations {
    QString companyId;
    QStringList branches;
    QString roleId;    // a role of the company that is not the owner's
    QString createdBy; // an owner's role in the company
    QString personId;
    QString email;
    QByteArray bearer; // the person's
};

// Two sectors of a branch (by key, the lowest first), the tables they had before the test, and the
// owner's headers there.
struct Sectors {
    QStringList ids;
    QStringList sample;
    HeaderPairs acting;
};

// Two branches of a company, a register of each, the owner's role in each and the company's cash.
struct TwoBranches {
    QStringList branches;
    QStringList registers;
    QStringList roles;
    QString cash;
    QByteArray bearer;
};

// Free cells of a sector's map, the first rows first.
QJsonArray freeCells(const Target &target, const QString &sector, int count)
{
    return target.rows(
        QStringLiteral("select x, y from \"SECTORS\" s, generate_series(0, s.\"columns\" - 1) x, "
                       "generate_series(0, s.\"rows\" - 1) y where s.sector_id = '%1' and not "
                       "exists (select 1 from \"TABLES\" t where t.sector_id = s.sector_id and "
                       "t.x_axis = x and t.y_axis = y) order by y, x limit %2")
            .arg(sector)
            .arg(count));
}

QJsonObject newTable(const QString &sector, const QJsonValue &cell)
{
    return {{QStringLiteral("sector_id"), sector},
            {QStringLiteral("x_axis"), cell[QStringLiteral("x")]},
            {QStringLiteral("y_axis"), cell[QStringLiteral("y")]}};
}

RawRequest post(const QString &table, const QJsonArray &rows, HeaderPairs headers)
{
    headers.append(qMakePair(QByteArray("Prefer"), QByteArray("return=representation")));
    return RawRequest{"POST", "/rest/v1/" + table.toUtf8(), compact(rows), headers};
}

} // namespace

class TestKeyOrderShapes final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VERIFY_STAND_IN();
        m_company = std::make_unique<SalesCompany>(QStringLiteral("claves"));
        VERIFY_COMPANY(*m_company);
        m_invitee = std::make_unique<SalesCompany>(QStringLiteral("invitada"));
        VERIFY_COMPANY(*m_invitee);
        Database &db = Database::instance();
        m_checked.apiUrl = TestBackend::instance().apiUrl;
        m_checked.anonKey = TestBackend::instance().anonKey;
        m_checked.rows = [](const QString &query) { return Database::instance().rows(query); };

        const SalesCompany &c = *m_company;
        m_checkedInvitations.companyId = c.companyId;
        m_checkedInvitations.branches = {c.firstBranchId, c.branchId};
        m_checkedInvitations.roleId = m_checked.text(
            QStringLiteral("select role_id from \"ROLES\" where company_id = '%1' and not is_owner "
                           "order by role_name limit 1")
                .arg(c.companyId));
        m_checkedInvitations.createdBy = c.userRoleId;
        m_checkedInvitations.personId =
            m_checked.text(QStringLiteral("select user_id from \"USER_ROLES\" where user_role_id = '%1'")
                               .arg(m_invitee->userRoleId));
        m_checkedInvitations.email =
            m_checked.text(QStringLiteral("select email from auth.users where id = '%1'")
                               .arg(m_checkedInvitations.personId));
        m_checkedInvitations.bearer = m_invitee->acting().at(0).second;

        const QString hall = m_checked.text(
            QStringLiteral(
                "select sector_id from \"SECTORS\" where branch_id = '%1' and sector_name = 'Salón'")
                .arg(c.branchId));
        const QString patio = m_checked.text(
            QStringLiteral(
                "insert into \"SECTORS\" (branch_id, sector_name, description, \"rows\", \"columns\") "
                "values ('%1', 'Patio', 'Mesas afuera', 4, 4) returning sector_id")
                .arg(c.branchId));
        m_checkedSectors.ids = {std::min(hall, patio), std::max(hall, patio)};
        m_checkedSectors.sample = tablesOf(m_checked, m_checkedSectors.ids);
        m_checkedSectors.acting = c.acting();

        m_checkedBranches.branches = {c.firstBranchId, c.branchId};
        for (const QString &branch : m_checkedBranches.branches)
            m_checkedBranches.registers << m_checked.text(
                QStringLiteral("select cash_register_id from \"CASH_REGISTERS\" where branch_id = '%1' and "
                               "cash_register_name = 'Caja mostrador'")
                    .arg(branch));
        m_checkedBranches.roles = {c.firstUserRoleId, c.userRoleId};
        m_checkedBranches.cash = c.cash;
        m_checkedBranches.bearer = c.acting().at(0).second;

        const QStringList needed{m_checkedInvitations.roleId, m_checkedInvitations.personId,
                                 m_checkedInvitations.email, hall, patio};
        QVERIFY2(!needed.contains(QString()) && !m_checkedBranches.registers.contains(QString()),
                 qPrintable(QStringLiteral("the companies' data is incomplete: ") + db.error()));
        QVERIFY2(m_holder.isOpen() && m_owner.isOpen(), qPrintable(m_holder.error() + m_owner.error()));
    }

    void invitationsAcceptedAtOnce_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("invitations");
        QTest::newRow("two, the lock order checked") << true << 2;
        QTest::newRow("four, the lock order checked") << true << 4;
        QTest::newRow("two, without the check") << false << 2;
        QTest::newRow("four, without the check") << false << 4;
    }

    // The person is invited into the company's two branches by one e-mail (several times when
    // asked, with the company's roles) and accepts every invitation at once, round after round:
    // one acceptance gives her its role and uses the others up, which are refused in words. Before
    // the acceptances took the e-mail's invitations in key order, each locked its own and then met
    // the others' in the deletion, crosswise.
    void invitationsAcceptedAtOnce()
    {
        QFETCH(bool, checked);
        QFETCH(int, invitations);
        QVERIFY(ready(checked));
        const Target &target = checked ? m_checked : m_unchecked;
        const Invitations &place = checked ? m_checkedInvitations : m_uncheckedInvitations;
        Tally tally{kRounds};
        for (int round = 0; round < kRounds; ++round) {
            target.rows(
                QStringLiteral("delete from \"USER_ROLES\" where user_id = '%1' and branch_id in (%2) "
                               "returning 1")
                    .arg(place.personId, quoted(place.branches)));
            const QJsonArray made = target.rows(
                QStringLiteral(
                    "insert into \"INVITED_USERS\" (branch_id, role_id, company_id, created_by, "
                    "invited_user_name, invited_user_surname, invited_user_email) select (array[%1])[1 + g % "
                    "2]::uuid, "
                    "'%2', '%3', '%4', 'Invitada', 'Varias veces', '%5' from generate_series(0, %6 - 1) g "
                    "returning invited_user_id")
                    .arg(quoted(place.branches), place.roleId, place.companyId, place.createdBy, place.email)
                    .arg(invitations));
            QCOMPARE(made.size(), invitations);
            QList<RawRequest> acceptances;
            for (const QJsonValue &row : made)
                acceptances << RawRequest{"POST",
                                          "/rest/v1/rpc/fn_accept_invitation",
                                          compact(QJsonObject{{QStringLiteral("p_invited_user_id"),
                                                               row[QStringLiteral("invited_user_id")]}}),
                                          {{"Authorization", place.bearer}}};
            int accepted = 0;
            for (const BackendReply &reply : target.fire(acceptances)) {
                if (reply.status == 204)
                    ++accepted;
                else if (!refusedInWords(reply) || errorMessage(reply) != kUsedUp)
                    tally.unexpected(round, reply);
            }
            const qint64 roles = target.count(
                QStringLiteral(
                    "select count(*) from \"USER_ROLES\" where user_id = '%1' and branch_id in (%2)")
                    .arg(place.personId, quoted(place.branches)));
            const qint64 left = target.count(
                QStringLiteral("select count(*) from \"INVITED_USERS\" where invited_user_email = '%1' and "
                               "company_id = '%2'")
                    .arg(place.email, place.companyId));
            if (accepted != 1 || roles != 1 || left != 0)
                tally.faults << QStringLiteral("round %1: %2 accepted, %3 roles given, %4 invitations left")
                                    .arg(round)
                                    .arg(accepted)
                                    .arg(roles)
                                    .arg(left);
        }
        QVERIFY2(
            tally.clean(QTest::currentDataTag() ? QTest::currentDataTag() : QTest::currentTestFunction()),
            qPrintable(tally.summary()));
    }

    // Registration accepts the invitation of a new account the same way: a new account invited into
    // both branches registers with both invitations at once. One registration goes through; the
    // other finds its invitation used up, where the two met crosswise.
    void registrationsAtOnce()
    {
        const Invitations &place = m_checkedInvitations;
        Tally tally{kRounds / 2};
        for (int round = 0; round < kRounds / 2; ++round) {
            const QJsonObject session =
                TestBackend::instance().signUp(QStringLiteral("dos-invitaciones")).object();
            const QByteArray bearer = "Bearer " + session[QStringLiteral("access_token")].toString().toUtf8();
            const QString userId = session[QStringLiteral("user")][QStringLiteral("id")].toString();
            const QString email = session[QStringLiteral("user")][QStringLiteral("email")].toString();
            QVERIFY2(!userId.isEmpty(), "the sign-up gave no account");
            QList<RawRequest> registrations;
            for (const QString &branch : place.branches) {
                const QString invitation = m_checked.text(
                    QStringLiteral(
                        "insert into \"INVITED_USERS\" (branch_id, role_id, company_id, created_by, "
                        "invited_user_name, invited_user_surname, invited_user_email) values ('%1', "
                        "'%2', '%3', '%4', 'Nueva', 'Persona', '%5') returning invited_user_id")
                        .arg(branch, place.roleId, place.companyId, place.createdBy, email));
                registrations << RawRequest{
                    "POST",
                    "/rest/v1/rpc/fn_add_user_from_invited_user",
                    compact(QJsonObject{{QStringLiteral("p_invited_user_id"), invitation},
                                        {QStringLiteral("p_user_id"), userId},
                                        {QStringLiteral("p_phone_number"), QString()},
                                        {QStringLiteral("p_user_name"), QStringLiteral("Nueva")},
                                        {QStringLiteral("p_user_surname"), QStringLiteral("Persona")},
                                        {QStringLiteral("p_birth_date"), QString()},
                                        {QStringLiteral("p_national_identity_number"), QString()}}),
                    {{"Authorization", bearer}}};
            }
            // The second finds its invitation used up, or, when it comes once the first has
            // ended, the account registered.
            int registered = 0;
            for (const BackendReply &reply : m_checked.fire(registrations)) {
                if (reply.status == 204)
                    ++registered;
                else if (!refusedInWords(reply) ||
                         (errorMessage(reply) != kUsedUp && errorMessage(reply) != kRegistered))
                    tally.unexpected(round, reply);
            }
            const qint64 roles = m_checked.count(
                QStringLiteral("select count(*) from \"USER_ROLES\" where user_id = '%1'").arg(userId));
            if (registered != 1 || roles != 1)
                tally.faults << QStringLiteral("round %1: %2 registered, %3 roles given")
                                    .arg(round)
                                    .arg(registered)
                                    .arg(roles);
        }
        QVERIFY2(
            tally.clean(QTest::currentDataTag() ? QTest::currentDataTag() : QTest::currentTestFunction()),
            qPrintable(tally.summary()));
    }

    void tableListKeepsTheLockOrder_data()
    {
        QTest::addColumn<QString>("sectors");
        QTest::newRow("sectors in key order") << "0 1";
        QTest::newRow("sectors in descending key order") << "1 0";
        QTest::newRow("ten tables, the sectors mixed") << "1 0 0 1 1 0 1 0 0 1";
    }

    // Under the tests' lock-order check a list of new tables is written whole, whatever the order
    // of its sectors: every table numbered, no two alike in a sector.
    void tableListKeepsTheLockOrder()
    {
        QFETCH(QString, sectors);
        const Sectors &place = m_checkedSectors;
        const QStringList order = sectors.split(u' ');
        QJsonArray list;
        QList<QJsonArray> cells{freeCells(m_checked, place.ids.at(0), 10),
                                freeCells(m_checked, place.ids.at(1), 10)};
        QList<int> used{0, 0};
        for (const QString &which : order) {
            const int at = which.toInt();
            list.append(newTable(place.ids.at(at), cells.at(at).at(used[at]++)));
        }
        const BackendReply reply = m_checked.fire({post(QStringLiteral("TABLES"), list, place.acting)}).at(0);
        QVERIFY2(reply.status == 201, qPrintable(describe(reply)));
        QCOMPARE(reply.json().array().size(), list.size());
        for (const QString &sector : place.ids)
            QCOMPARE(m_checked.count(
                         QStringLiteral("select count(*) - count(distinct table_number) from \"TABLES\" "
                                        "where sector_id = '%1'")
                             .arg(sector)),
                     0);
        QVERIFY(dropNewTables(m_checked, place));
    }

    // The owner's own statement writes tables of the two sectors, the higher key first, as a list
    // whose sectors no interface names beforehand. Free, it is written under the check. While a
    // session holds the table-number turn of the lower sector, the second row holds the higher
    // one's already: it does not wait for the turn out of key order, and the list is refused in
    // words at once.
    void ownerTableListWithoutItsSectorsNamed()
    {
        const Sectors &place = m_checkedSectors;
        const QJsonValue low = freeCells(m_checked, place.ids.at(0), 1).at(0);
        const QJsonValue high = freeCells(m_checked, place.ids.at(1), 1).at(0);
        const QString insert = QStringLiteral("insert into \"TABLES\" (sector_id, x_axis, y_axis) values "
                                              "('%1', %2, %3), ('%4', %5, %6)")
                                   .arg(place.ids.at(1))
                                   .arg(high[QStringLiteral("x")].toInt())
                                   .arg(high[QStringLiteral("y")].toInt())
                                   .arg(place.ids.at(0))
                                   .arg(low[QStringLiteral("x")].toInt())
                                   .arg(low[QStringLiteral("y")].toInt());
        const bool free = m_owner.exec(QStringLiteral("begin; ") + insert);
        const QString freeError = m_owner.errorCode() + QLatin1Char(' ') + m_owner.error();
        QVERIFY2(m_owner.exec(QStringLiteral("rollback")), qPrintable(m_owner.error()));
        QVERIFY2(free, qPrintable(freeError));

        QVERIFY2(m_holder.exec(
                     QStringLiteral("begin; select app.take_table_number_turn('%1')").arg(place.ids.at(0))),
                 qPrintable(m_holder.error()));
        QVERIFY2(m_owner.start(insert), qPrintable(m_owner.error()));
        QVERIFY(m_owner.doneOrWaiting());
        const bool waited = !m_owner.done();
        QVERIFY2(m_holder.exec(QStringLiteral("rollback")), qPrintable(m_holder.error()));
        const bool went = m_owner.finish();
        QVERIFY2(!waited, "the list waited for the lower sector's turn holding the higher one's");
        QVERIFY2(!went && m_owner.errorCode() == QStringLiteral("P0001") &&
                     m_owner.error().contains(QStringLiteral("vuelve a intentar")),
                 qPrintable(went ? QStringLiteral("the list went in") : m_owner.error()));
    }

    void tableListsAtOnce_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::newRow("the lock order checked") << true;
        QTest::newRow("without the check") << false;
    }

    // Two lists of new tables of the branch's two sectors, one in each order, sent at once round
    // after round: both are written, each table with a number of its own. Before the lists took
    // their sectors' turns in key order, each held its first sector's turn and waited for the
    // other's.
    void tableListsAtOnce()
    {
        QFETCH(bool, checked);
        QVERIFY(ready(checked));
        const Target &target = checked ? m_checked : m_unchecked;
        const Sectors &place = checked ? m_checkedSectors : m_uncheckedSectors;
        Tally tally{kRounds};
        for (int round = 0; round < kRounds; ++round) {
            QVERIFY(dropNewTables(target, place));
            const QJsonArray low = freeCells(target, place.ids.at(0), 2);
            const QJsonArray high = freeCells(target, place.ids.at(1), 2);
            QVERIFY2(low.size() == 2 && high.size() == 2, "the sectors have no free cells");
            const QJsonArray ascending{newTable(place.ids.at(0), low.at(0)),
                                       newTable(place.ids.at(1), high.at(0))};
            const QJsonArray descending{newTable(place.ids.at(1), high.at(1)),
                                        newTable(place.ids.at(0), low.at(1))};
            for (const BackendReply &reply :
                 target.fire({post(QStringLiteral("TABLES"), ascending, place.acting),
                              post(QStringLiteral("TABLES"), descending, place.acting)}))
                if (reply.status != 201)
                    tally.unexpected(round, reply);
            for (const QString &sector : place.ids)
                if (target.count(
                        QStringLiteral("select count(*) - count(distinct table_number) from \"TABLES\" "
                                       "where sector_id = '%1'")
                            .arg(sector)) != 0)
                    tally.faults
                        << QStringLiteral("round %1: two tables of a sector share a number").arg(round);
        }
        QVERIFY(dropNewTables(target, place));
        QVERIFY2(
            tally.clean(QTest::currentDataTag() ? QTest::currentDataTag() : QTest::currentTestFunction()),
            qPrintable(tally.summary()));
    }

    void listsOfTwoBranchesAtOnce_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("table");
        QTest::newRow("cash movements, the lock order checked") << true << "CASH_REGISTER_MOVEMENTS";
        QTest::newRow("cash counts, the lock order checked") << true << "CASH_COUNTS";
        QTest::newRow("cash movements, without the check") << false << "CASH_REGISTER_MOVEMENTS";
        QTest::newRow("cash counts, without the check") << false << "CASH_COUNTS";
    }

    // The owner works in both branches and sends, under each role, a list naming both branches:
    // one in each order, at once, round after round. Each row takes its branch's number as it is
    // written, before the rows' guard refuses the branch the acting role is not in, so the two
    // met each other's numbers crosswise; now the number of a branch before one the list holds is
    // taken only when nobody holds it. Every answer is a refusal in words, and nothing is written.
    void listsOfTwoBranchesAtOnce()
    {
        QFETCH(bool, checked);
        QFETCH(QString, table);
        QVERIFY(ready(checked));
        const Target &target = checked ? m_checked : m_unchecked;
        const TwoBranches &place = checked ? m_checkedBranches : m_uncheckedBranches;
        const auto row = [&](int branch) {
            if (table == QStringLiteral("CASH_COUNTS"))
                return QJsonObject{{QStringLiteral("cash_register_id"), place.registers.at(branch)},
                                   {QStringLiteral("initial_amount"), 0}};
            return QJsonObject{{QStringLiteral("cash_register_id"), place.registers.at(branch)},
                               {QStringLiteral("payment_method_id"), place.cash},
                               {QStringLiteral("cash_register_movement_amount"), 10},
                               {QStringLiteral("branch_id"), place.branches.at(branch)}};
        };
        const auto acting = [&](int branch) {
            return HeaderPairs{{"Authorization", place.bearer},
                               {"user_role_id", place.roles.at(branch).toUtf8()}};
        };
        const QString written =
            QStringLiteral("select count(*) from public.\"%1\" where cash_register_id in (%2)")
                .arg(table, quoted(place.registers));
        const qint64 before = target.count(written);
        Tally tally{kRounds};
        for (int round = 0; round < kRounds; ++round)
            for (const BackendReply &reply : target.fire(
                     {post(table, {row(0), row(1)}, acting(0)), post(table, {row(1), row(0)}, acting(1))}))
                if (!refusedInWords(reply))
                    tally.unexpected(round, reply);
        if (target.count(written) != before)
            tally.faults << QStringLiteral("a list naming two branches was written");
        QVERIFY2(
            tally.clean(QTest::currentDataTag() ? QTest::currentDataTag() : QTest::currentTestFunction()),
            qPrintable(tally.summary()));
    }

    void cleanupTestCase() { m_private.reset(); }

private:
    // The stand-in the rounds go to: the fixture's, or the test's own, started once.
    bool ready(bool checked) { return checked || uncheckedStandIn(); }

    // The tables the rounds made in the sectors (all but the sample's), deleted as the owner.
    static bool dropNewTables(const Target &target, const Sectors &place)
    {
        target.rows(QStringLiteral(
                        "delete from \"TABLES\" where sector_id in (%1) and table_id <> all('{%2}'::uuid[]) "
                        "returning 1")
                        .arg(quoted(place.ids), place.sample.join(u',')));
        return target.count(QStringLiteral("select count(*) from \"TABLES\" where sector_id in (%1)")
                                .arg(quoted(place.ids))) == place.sample.size();
    }

    // The sectors' tables as they are before the rounds.
    static QStringList tablesOf(const Target &target, const QStringList &sectors)
    {
        QStringList tables;
        for (const QJsonValue &row :
             target.rows(QStringLiteral("select table_id from \"TABLES\" where sector_id in (%1)")
                             .arg(quoted(sectors))))
            tables << row[QStringLiteral("table_id")].toString();
        return tables;
    }

    // The demo data of the stand-in of the test's own, which does not check the lock order:
    // the first company's two branches, its owner (who works in both), and the other company's
    // owner, who is invited into them.
    bool uncheckedStandIn()
    {
        if (m_private)
            return !m_uncheckedSectors.ids.isEmpty();
        m_private = std::make_unique<PrivateBackend>(false);
        QString output;
        if (!m_private->script(QStringLiteral("start"), &output, true)) {
            qWarning("the stand-in of the test's own did not start: %s", qPrintable(output));
            return false;
        }
        PrivateBackend *backend = m_private.get();
        m_unchecked.apiUrl = backend->status(QStringLiteral("API_URL"));
        m_unchecked.anonKey = backend->status(QStringLiteral("ANON_KEY"));
        m_unchecked.rows = [backend](const QString &query) { return backend->rows(query); };
        const QByteArray owner =
            "Bearer " +
            backend->signIn(QStringLiteral("dueno@velmora.test"), QStringLiteral("Dueno-2024")).toUtf8();
        const QString company = QStringLiteral("c0000000-0000-4000-8000-000000000001");
        const QStringList branches{QStringLiteral("b0000000-0000-4000-8000-000000000001"),
                                   QStringLiteral("b0000000-0000-4000-8000-000000000002")};
        const QStringList roles{QStringLiteral("e0000000-0000-4000-8000-000000000001"),
                                QStringLiteral("e0000000-0000-4000-8000-000000000002")};

        Invitations &invitations = m_uncheckedInvitations;
        invitations.companyId = company;
        invitations.branches = branches;
        invitations.roleId = QStringLiteral("a0000000-0000-4000-8000-000000000002");
        invitations.createdBy = roles.at(0);
        invitations.email = QStringLiteral("otra.duena@velmora.test");
        invitations.personId = m_unchecked.text(
            QStringLiteral("select id from auth.users where email = '%1'").arg(invitations.email));
        invitations.bearer =
            "Bearer " + backend->signIn(invitations.email, QStringLiteral("Otra-2024")).toUtf8();

        m_uncheckedBranches.branches = branches;
        for (const QString &branch : branches)
            m_uncheckedBranches.registers << m_unchecked.text(
                QStringLiteral(
                    "select cash_register_id from \"CASH_REGISTERS\" where branch_id = '%1' order by "
                    "cash_register_id limit 1")
                    .arg(branch));
        m_uncheckedBranches.roles = roles;
        m_uncheckedBranches.cash = m_unchecked.text(
            QStringLiteral("select payment_method_id from \"PAYMENT_METHODS\" where company_id = '%1' "
                           "and payment_method_name = 'Efectivo'")
                .arg(company));
        m_uncheckedBranches.bearer = owner;

        const QString hall = m_unchecked.text(
            QStringLiteral(
                "select sector_id from \"SECTORS\" where branch_id = '%1' and sector_name = 'Salón'")
                .arg(branches.at(1)));
        const QString patio = m_unchecked.text(
            QStringLiteral(
                "insert into \"SECTORS\" (branch_id, sector_name, description, \"rows\", \"columns\") "
                "values ('%1', 'Patio', 'Mesas afuera', 4, 4) returning sector_id")
                .arg(branches.at(1)));
        m_uncheckedSectors.acting = {{"Authorization", owner}, {"user_role_id", roles.at(1).toUtf8()}};
        const QStringList needed{invitations.personId, m_uncheckedBranches.cash, hall, patio};
        if (owner.size() < 20 || invitations.bearer.size() < 20 || needed.contains(QString()) ||
            m_uncheckedBranches.registers.contains(QString())) {
            qWarning("the demo data of the stand-in of the test's own is not as expected");
            return false;
        }
        m_uncheckedSectors.ids = {std::min(hall, patio), std::max(hall, patio)};
        m_uncheckedSectors.sample = tablesOf(m_unchecked, m_uncheckedSectors.ids);
        return true;
    }

    std::unique_ptr<SalesCompany> m_company;
    std::unique_ptr<SalesCompany> m_invitee;
    Target m_checked;
    Invitations m_checkedInvitations;
    Sectors m_checkedSectors;
    TwoBranches m_checkedBranches;
    SideSession m_holder;
    SideSession m_owner;
    std::unique_ptr<PrivateBackend> m_private;
    Target m_unchecked;
    Invitations m_uncheckedInvitations;
    Sectors m_uncheckedSectors;
    TwoBranches m_uncheckedBranches;
};

VELMORA_TEST(TestKeyOrderShapes)
#include "tst_key_order_shapes.moc"
