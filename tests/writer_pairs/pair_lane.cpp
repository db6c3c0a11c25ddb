/*
 * Prepares a company with sample data for runs of writers, and checks and resets it after a run.
 * The constructor works in stages, first through the backend's REST calls and then by SQL on the
 * shared Database; a failed stage leaves its reason in m_error. Accounts and invitees are made
 * later, on demand, or taken over from another lane, and acting turns an account into request
 * headers. afterRun looks for broken rules through the caller's OwnerConnection, then deletes the
 * run's sales and added branches so that the same lane can serve again.
 */
#include "pair_lane.h"

#include "database.h"
#include "owner_connection.h"
#include "sales_company.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonObject>
#include <QUrl>

using velmora::test::BackendReply;
using velmora::test::HeaderPairs;
using velmora::test::TestBackend;

namespace {

constexpr int kOwnMethods = 8;
constexpr int kClients = 8;

// Reads the id out of the first row of the reply. A reply that is no array, has no rows or lacks
// the column falls through Qt's default values to an empty string.
QString idOf(const BackendReply &reply, const char *column)
{
    return reply.json().array().at(0).toObject().value(QLatin1String(column)).toString();
}

// Eleven digits no other company of this stand-in holds: a lane's invoices are numbered by them.
QString freshTaxNumber()
{
    static int made = 0;
    // The counter sets apart numbers made within the same millisecond: the first call adds
    // 1000003, the second 2000006. The process id does the same for two programs running side by
    // side.
    const qint64 seed = QDateTime::currentMSecsSinceEpoch() * 31 + QCoreApplication::applicationPid() * 7919 +
                        qint64(++made) * 1000003;
    // The remainder has at most nine digits and is padded with zeros, so the length stays at
    // eleven: a remainder of 4217 gives 20000004217.
    return QStringLiteral("20") + QString::number(seed % 1000000000).rightJustified(9, u'0');
}

} // namespace

// Does not throw for a failed stage: it sets m_error and returns, and the ids of later stages stay
// empty. The lane is usable only while m_error is empty.
PairLane::PairLane(const QString &prefix) : m_company(std::make_unique<SalesCompany>(prefix))
{
    const SalesCompany &c = *m_company;
    if (!c.error().isEmpty()) {
        m_error = c.error();
        return;
    }
    // Records the reason but cannot leave the constructor, so a return has to follow the call.
    const auto fail = [&](const QString &what, const BackendReply &reply) {
        m_error = what + QStringLiteral(": ") + describe(reply);
    };
    // Invoices of type C with the lane's own CUIT; the ledger written by every sale with a client.
    taxNumber = freshTaxNumber();
    const BackendReply settings = c.send("PATCH", "/rest/v1/COMPANIES?company_id=eq." + c.companyId,
                                         {{QStringLiteral("tax_identification"), taxNumber},
                                          {QStringLiteral("tax_situation"), QStringLiteral("Monotributo")},
                                          {QStringLiteral("first_time_bonus"), true},
                                          {QStringLiteral("first_time_bonus_amount"), 100},
                                          {QStringLiteral("cashback_per_order"), true},
                                          {QStringLiteral("cashback_percentage"), 0.05}});
    // The update asks for no row back, hence 204 here, while the inserts below expect 201 and a
    // row to read the id from.
    if (settings.status != 204) {
        fail(QStringLiteral("company settings"), settings);
        return;
    }
    // An empty answer from openCount means that the count was not opened.
    if (c.openCount(c.hallRegister, 0).isEmpty() || c.openCount(c.mainRegister, 0).isEmpty()) {
        m_error = QStringLiteral("the counts of the hall's and the main register could not be opened");
        return;
    }
    const QString here = "branch_id=eq." + c.branchId;
    // The name goes into a URL, so it is percent-encoded as UTF-8: "Salón" becomes Sal%C3%B3n.
    // When no sector matches, hallSector stays empty and the check at the end of the constructor
    // reports it.
    hallSector = c.read("/rest/v1/SECTORS?sector_name=eq." +
                        QString::fromUtf8(QUrl::toPercentEncoding(QStringLiteral("Salón"))) + "&" + here)
                     .at(0)
                     .toObject()
                     .value(QStringLiteral("sector_id"))
                     .toString();
    // Sorted by table number, so that an index into tables means the same place in the hall in
    // each lane.
    for (const QJsonValue &row : c.read("/rest/v1/TABLES?sector_id=eq." + hallSector + "&order=table_number"))
        tables << row.toObject().value(QStringLiteral("table_id")).toString();
    category = c.read("/rest/v1/CATEGORIES?" + here)
                   .at(0)
                   .toObject()
                   .value(QStringLiteral("category_id"))
                   .toString();
    // The methods are named "Banco 0" to "Banco 7", and ownMethods keeps them in that order.
    for (int i = 0; i < kOwnMethods; ++i) {
        const BackendReply method =
            c.send("POST", QStringLiteral("/rest/v1/PAYMENT_METHODS"),
                   {{QStringLiteral("company_id"), c.companyId},
                    {QStringLiteral("payment_method_name"), QStringLiteral("Banco %1").arg(i)},
                    {QStringLiteral("description"), QStringLiteral("Del banco")}},
                   true);
        if (method.status != 201) {
            fail(QStringLiteral("a payment method"), method);
            return;
        }
        ownMethods << idOf(method, "payment_method_id");
    }
    const BackendReply registerMade =
        c.send("POST", QStringLiteral("/rest/v1/CASH_REGISTERS"),
               {{QStringLiteral("sector_id"), c.counterSector},
                {QStringLiteral("cash_register_name"), QStringLiteral("Caja del banco")},
                {QStringLiteral("description"), QStringLiteral("Del banco")},
                {QStringLiteral("branch_id"), c.branchId}},
               true);
    const BackendReply shiftMade =
        c.send("POST", QStringLiteral("/rest/v1/SHIFTS"),
               {{QStringLiteral("branch_id"), c.branchId},
                {QStringLiteral("shift_name"), QStringLiteral("Turno del banco")},
                {QStringLiteral("description"), QStringLiteral("Del banco")},
                {QStringLiteral("start_time"), QStringLiteral("2024-01-01T11:00:00.000Z")},
                {QStringLiteral("end_time"), QStringLiteral("2024-01-01T19:00:00.000Z")}},
               true);
    const BackendReply roleMade =
        c.send("POST", QStringLiteral("/rest/v1/rpc/fn_create_or_update_role_and_role_permissions"),
               {{QStringLiteral("p_company_id"), c.companyId},
                {QStringLiteral("p_role_name"), QStringLiteral("Rol del banco")},
                {QStringLiteral("p_description"), QStringLiteral("Del banco")},
                {QStringLiteral("p_role_id"), QStringLiteral("null")},
                {QStringLiteral("p_order_c"), true}});
    // The three replies are judged together, so one message describes them all. The role comes
    // from a database function rather than an insert, and a status below 300 is enough for it.
    if (registerMade.status != 201 || shiftMade.status != 201 || roleMade.status >= 300) {
        m_error = QStringLiteral("the register, shift or role: ") + describe(registerMade) +
                  describe(shiftMade) + describe(roleMade);
        return;
    }
    extraRegister = idOf(registerMade, "cash_register_id");
    shift = idOf(shiftMade, "shift_id");
    Database &db = Database::instance();
    // A query that yields no value becomes an empty string here; the checks on empty ids further
    // down rely on that.
    const auto one = [&](const QString &query, const QStringList &params) {
        return db.value(query, params).toString();
    };
    // The reply to the role call is not read for an id, so the role is looked up by its name
    // within this company, which has to match the p_role_name sent above.
    ownRole = one(QStringLiteral("select role_id::text from \"ROLES\" where company_id = $1::uuid and "
                                 "role_name = 'Rol del banco'"),
                  {c.companyId});
    waiterRole = one(QStringLiteral("select role_id::text from \"ROLES\" where company_id = $1::uuid and "
                                    "role_name = 'Mozo'"),
                     {c.companyId});
    ownerUserId =
        one(QStringLiteral("select user_id::text from \"USER_ROLES\" where user_role_id = $1::uuid"),
            {c.firstUserRoleId});
    // Clients of the company with an order in its first branch, as its owner adds them.
    const QString firstCounter = one(
        QStringLiteral("select sector_id::text from \"SECTORS\" where branch_id = $1::uuid and is_counter"),
        {c.firstBranchId});
    // A client and its order are checked together, and clients receives the client only after both
    // exist, so an entry in the list has an order in the first branch.
    for (int i = 0; i < kClients; ++i) {
        const QString client = c.newClient(0);
        const QString order = one(QStringLiteral("insert into \"ORDERS\" (created_by, sector_id, branch_id, "
                                                 "client_id, cutlery) values ($1::uuid, $2::uuid, $3::uuid, "
                                                 "$4::uuid, 1) returning order_id::text"),
                                  {c.firstUserRoleId, firstCounter, c.firstBranchId, client});
        if (client.isEmpty() || order.isEmpty()) {
            m_error = QStringLiteral("a client: ") + db.error();
            return;
        }
        clients << client;
    }
    // The terrace belongs to the lane's own branch, whereas firstRegister below is in the
    // company's first branch; the lane keeps ids from both.
    terraceSector =
        one(QStringLiteral("insert into \"SECTORS\" (branch_id, sector_name, description, \"rows\", "
                           "\"columns\") values ($1::uuid, 'Terraza del banco', 'Del banco', 4, 5) "
                           "returning sector_id::text"),
            {c.branchId});
    firstRegister =
        one(QStringLiteral("select cash_register_id::text from \"CASH_REGISTERS\" where branch_id = "
                           "$1::uuid and cash_register_name = 'Caja mostrador'"),
            {c.firstBranchId});
    const QStringList all{hallSector, terraceSector, firstRegister, category,   extraRegister,
                          shift,      ownRole,       waiterRole,    ownerUserId};
    // A null QString compares equal to an empty one, so contains finds ids missing for either
    // reason. The tables are tested apart because they form a list, which is empty when the hall
    // was not found.
    if (all.contains(QString()) || tables.isEmpty())
        m_error = QStringLiteral("the lane's sample data is incomplete: ") + db.error();
}

// Defined here, where sales_company.h makes SalesCompany a complete type, as std::unique_ptr needs
// in order to delete it.
PairLane::~PairLane() = default;

qint64 PairLane::branchNumber() const
{
    return m_company->branchNumber;
}

namespace {

// A new account with its profile, as one registered elsewhere; empty userId when it failed.
LaneAccount profiledAccount(const QString &surname)
{
    const QJsonObject session = TestBackend::instance().signUp(QStringLiteral("pares")).object();
    const QJsonObject user = session.value(QStringLiteral("user")).toObject();
    LaneAccount account;
    account.bearer = "Bearer " + session.value(QStringLiteral("access_token")).toString().toUtf8();
    account.userId = user.value(QStringLiteral("id")).toString();
    account.email = user.value(QStringLiteral("email")).toString();
    // Without a user id the insert is not tried. When the insert fails, the id is cleared although
    // the sign-up succeeded, so callers need to test userId alone; bearer and email may still be
    // filled.
    if (account.userId.isEmpty() ||
        !Database::instance().exec(QStringLiteral("insert into \"USERS\" (user_id, user_name, user_surname, "
                                                  "email) values ('%1', 'Persona', '%2', '%3')")
                                       .arg(account.userId, surname, account.email)))
        account.userId.clear();
    return account;
}

} // namespace

// Inserts a new USER_ROLES row on each call, tying the user to the company's owner role in the
// lane's branch. If the company has no such role, the select yields nothing, nothing is inserted
// and the result is empty.
QString PairLane::ownerRoleOf(const QString &userId) const
{
    return Database::instance()
        .value(QStringLiteral("insert into \"USER_ROLES\" (role_id, user_id, branch_id) select role_id, "
                              "$1::uuid, $2::uuid from \"ROLES\" where company_id = $3::uuid and is_owner "
                              "returning user_role_id::text"),
               {userId, m_company->branchId, m_company->companyId})
        .toString();
}

bool PairLane::ensureAccounts(int count)
{
    // Adds what is lacking and keeps the accounts already there: with two present and a count of
    // 5, accounts 2, 3 and 4 are made. After a failure those finished before it remain, so a
    // second call goes on from there.
    while (int(m_accounts.size()) < count) {
        LaneAccount account = profiledAccount(QStringLiteral("Dueño del banco %1").arg(m_accounts.size()));
        if (!account.userId.isEmpty())
            account.userRoleId = ownerRoleOf(account.userId);
        if (account.userRoleId.isEmpty()) {
            m_error = QStringLiteral("an owner's account: ") + Database::instance().error();
            return false;
        }
        m_accounts.push_back(account);
    }
    return true;
}

bool PairLane::ensureInvitees(int perSide)
{
    // A smaller demand is met by the people already made.
    if (perSide <= m_inviteesPerSide)
        return true;
    std::vector<LaneAccount> invitees;
    // Makes a whole new set instead of extending the old one: perSide 3 gives 7 people, and asking
    // for 4 afterwards signs up 9 more.
    for (int i = 0; i < 2 * perSide + 1; ++i) {
        const LaneAccount person = profiledAccount(QStringLiteral("Invitada %1").arg(i));
        if (person.userId.isEmpty()) {
            m_error = QStringLiteral("a person to invite: ") + Database::instance().error();
            return false;
        }
        invitees.push_back(person);
    }
    // The new set replaces the old one after the last sign-up has succeeded; a failure on the way
    // leaves the earlier invitees and their number as they were.
    m_invitees = std::move(invitees);
    m_inviteesPerSide = perSide;
    return true;
}

bool PairLane::adoptPeople(const PairLane &before)
{
    // The loop copies the account because its role has to change: a user role belongs to one
    // company, while the user id, email and bearer carry over without a new sign-up. The copies
    // are appended, so the numbers match those of the other lane if this one had no accounts yet.
    for (LaneAccount account : before.m_accounts) {
        account.userRoleId = ownerRoleOf(account.userId);
        if (account.userRoleId.isEmpty()) {
            m_error = QStringLiteral("an owner's account: ") + Database::instance().error();
            return false;
        }
        m_accounts.push_back(account);
    }
    // Invitees have no role in a company yet, so they are taken over unchanged.
    m_invitees = before.m_invitees;
    m_inviteesPerSide = before.m_inviteesPerSide;
    return true;
}

HeaderPairs PairLane::acting(int account) const
{
    // The account has to exist already, through ensureAccounts or adoptPeople: acting(2) needs at
    // least three accounts.
    const LaneAccount &a = m_accounts.at(std::size_t(account));
    return {{"Authorization", a.bearer}, {"user_role_id", a.userRoleId.toUtf8()}};
}

// Returns one text per fault, and an empty list when the run left none. A fault does not end the
// function, so the cleaning up is still tried. The checks have to come first, since they read the
// orders that the cleaning up deletes.
QStringList PairLane::afterRun(OwnerConnection &db) const
{
    const SalesCompany &c = *m_company;
    QStringList broken;
    // A running order is neither paid nor cancelled, and a table may have one. Table 4 with a paid
    // and an unpaid order counts 1 and is not listed; with two unpaid ones it is reported as
    // having 2. Orders without a table drop out in the join.
    for (const QJsonValue &row : db.rows(
             QStringLiteral("select t.table_number, count(*) as running from \"ORDERS\" o join \"TABLES\" t "
                            "using (table_id) where t.sector_id = $1::uuid and o.paid_at is null and not "
                            "o.order_is_canceled group by t.table_number having count(*) > 1"),
             {hallSector}))
        broken << QStringLiteral("table %1 has %2 running orders")
                      .arg(row[QStringLiteral("table_number")].toInteger())
                      .arg(row[QStringLiteral("running")].toInteger());
    // A difference between kept and plain figures comes back as one line of text, and three lines
    // at most keep the report short. concat_ws skips NULL, where joining with || alone would turn
    // the whole line into NULL.
    for (const QJsonValue &row :
         db.rows(QStringLiteral("select concat_ws(' ', figure, kind, order_id, key) || ': kept ' || "
                                "concat_ws('/', kept_n, kept_amount, kept_qty) || ' plain ' || "
                                "concat_ws('/', plain_n, plain_amount, plain_qty) as line "
                                "from app.check_figures($1::uuid) limit 3"),
                 {c.branchId}))
        broken << QStringLiteral("kept figures differ from the rows: ") +
                      row[QStringLiteral("line")].toString();
    // A failed query gives no rows, which looks the same as finding no fault, so the error has to
    // be asked for separately.
    if (!db.error().isEmpty())
        broken << QStringLiteral("the checks did not run: ") + db.error();
    // The next run starts as this one did, with the branch's sales gone (so its tables free, and
    // as many orders for a flag's change to work out again), and finds only its own faults.
    const OwnerConnection::Ending cleared =
        db.run(QStringLiteral("select app.delete_sales($1::uuid)"), {c.branchId});
    if (!cleared.code.isEmpty())
        broken << QStringLiteral("the branch's sales could not be deleted after the run: ") + cleared.message;
    // Runs delete_branch for the company's branches other than the two the lane was built on,
    // whose ids it still holds.
    const OwnerConnection::Ending branches =
        db.run(QStringLiteral(
                   "select app.delete_branch(branch_id) from \"BRANCHES\" where company_id = $1::uuid and "
                   "branch_id not in ($2::uuid, $3::uuid)"),
               {c.companyId, c.firstBranchId, c.branchId});
    if (!branches.code.isEmpty())
        broken << QStringLiteral("the branches the run made could not be deleted after it: ") +
                      branches.message;
    (void)db.run(
        QStringLiteral("update \"PAYMENT_METHODS\" set is_cash = true where payment_method_id = $1::uuid "
                       "and not is_cash"),
        {c.cash});
    return broken;
}
