/*
 * Runs each cached-list call of the client against the local backend fixture and checks what comes
 * back. A table of readers pairs a call with the record type that must parse its rows, so the two
 * data-driven tests can walk the table without naming a type. One tries the lists without a
 * session; the other crosses them with four demo accounts, whose sessions are signed in on first
 * use and kept for later rows. initTestCase has to pass first, since the tests all talk to the
 * fixture.
 */
#include "flow_backend.h"

#include "backend/api_requests/api_calls/cache_manager_group.h"
#include "backend/schema/structs/branches_struct.h"
#include "backend/schema/structs/cache_manager_status_struct.h"
#include "backend/schema/structs/cash_registers_struct.h"
#include "backend/schema/structs/categories_struct.h"
#include "backend/schema/structs/companies_struct.h"
#include "backend/schema/structs/fn_database_status_struct.h"
#include "backend/schema/structs/payment_methods_struct.h"
#include "backend/schema/structs/product_variants_struct.h"
#include "backend/schema/structs/products_struct.h"
#include "backend/schema/structs/role_permissions_struct.h"
#include "backend/schema/structs/roles_struct.h"
#include "backend/schema/structs/sectors_struct.h"
#include "backend/schema/structs/shifts_struct.h"
#include "backend/schema/structs/subcategories_struct.h"
#include "backend/schema/structs/tables_struct.h"
#include "backend/schema/structs/user_roles_struct.h"
#include "backend/schema/structs/users_struct.h"
#include "support/run_sync.h"
#include "support/test_main.h"

#include <QJsonDocument>
#include <QTest>

#include <functional>

using namespace flows;

namespace {

// Type-erased entry of the table: the record type is known only where the entry is built, so one
// list can hold readers for different structs. `name` doubles as the data-row key by which the
// tests find the entry again, so it must be unique in the list.
struct Reader {
    QString name;
    std::function<ApiCallResponse(const Session &, const QString &branchId)> call;
    // Reads one row with the client's record reader: the error text, empty when accepted.
    std::function<QString(const QJsonObject &)> read;
    // Every plain field of the record is a column of the answer.
    std::function<QStringList(const QJsonObject &)> missingKeys;
};

// Turns the record reader's yes or no into a text, where empty means accepted. A row refused
// without a message becomes "rejected", because an empty text would pass as accepted.
template <class R> QString readWith(const QJsonObject &row)
{
    QString error;
    if (R::fromMapWithError(row, &error))
        return {};
    return error.isEmpty() ? QStringLiteral("rejected") : error;
}

// Goes by the record's own field list and skips the kinds One and Many, which are not plain
// columns. Only the key is looked for: a row {"a": null} has column a, while {} is reported as
// missing it.
template <class R> QStringList missingWith(const QJsonObject &row)
{
    QStringList missing;
    for (const record::FieldInfo &field : R::fieldInfo()) {
        if (field.kind != record::Kind::One && field.kind != record::Kind::Many &&
            !row.contains(QLatin1String(field.key)))
            missing.append(QLatin1String(field.key));
    }
    return missing;
}

// Builds a reader for a call that needs the access token alone; the branch id is ignored. The
// lambda keeps a reference to `call`, not a copy, so the argument must outlive the list. The
// entries below pass static members of the group; a temporary would leave the reference dangling.
template <class R, class Call> Reader plain(const char *name, const Call &call)
{
    return Reader{QLatin1String(name),
                  [&call](const Session &s, const QString &) {
                      const typename Call::Args args{.supabaseAccessToken = s.token};
                      return run(call, args);
                  },
                  &readWith<R>, &missingWith<R>};
}

// Built on first use and shared by the data functions and the tests. An entry added here gets its
// rows in both tests without further code: the 18 entries give 18 x 4 = 72 rows in
// readsGiveRecords and 17 in anonymousReadsNothing, which leaves out getDatabaseStatus.
const QList<Reader> &readers()
{
    using G = CacheManagerGroup;
    static const QList<Reader> list = {
        Reader{QStringLiteral("getDatabaseStatus"),
               [](const Session &s, const QString &) {
                   const GetDatabaseStatusCall::Args args{.supabaseAccessToken = s.token};
                   return run(G::getDatabaseStatusCall, args);
               },
               &readWith<FnDatabaseStatusStruct>, &missingWith<FnDatabaseStatusStruct>},
        Reader{QStringLiteral("getCacheManagerStatus"),
               [](const Session &s, const QString &branchId) {
                   const GetCacheManagerStatusCall::Args args{.supabaseAccessToken = s.token,
                                                              .branchId = branchId};
                   return run(G::getCacheManagerStatusCall, args);
               },
               &readWith<CacheManagerStatusStruct>, &missingWith<CacheManagerStatusStruct>},
        Reader{QStringLiteral("getUserRolesCache"),
               [](const Session &s, const QString &) {
                   // The one reader that sends a user id along with the token, which is why even
                   // the anonymous session below is given an id.
                   const GetUserRolesCacheCall::Args args{.supabaseAccessToken = s.token, .userId = s.userId};
                   return run(G::getUserRolesCacheCall, args);
               },
               &readWith<UserRolesStruct>, &missingWith<UserRolesStruct>},
        plain<CompaniesStruct>("getCompaniesCache", G::getCompaniesCacheCall),
        plain<PaymentMethodsStruct>("getPaymentMethods", G::getPaymentMethodsCall),
        plain<BranchesStruct>("getBranchesCache", G::getBranchesCacheCall),
        plain<ShiftsStruct>("getShiftsCache", G::getShiftsCacheCall),
        plain<CashRegistersStruct>("getCashRegisters", G::getCashRegistersCall),
        plain<UserRolesStruct>("getAllUserRolesCache", G::getAllUserRolesCacheCall),
        plain<UsersStruct>("getAllUsersCache", G::getAllUsersCacheCall),
        plain<SectorsStruct>("getSectorsCache", G::getSectorsCacheCall),
        plain<TablesStruct>("getTablesCache", G::getTablesCacheCall),
        plain<RolesStruct>("getRolesCache", G::getRolesCacheCall),
        plain<RolePermissionsStruct>("getRolePermissionsCache", G::getRolePermissionsCacheCall),
        plain<CategoriesStruct>("getCategoriesCache", G::getCategoriesCacheCall),
        plain<SubcategoriesStruct>("getSubcategoriesCache", G::getSubcategoriesCacheCall),
        plain<ProductsStruct>("getProductsCache", G::getProductsCacheCall),
        plain<ProductVariantsStruct>("getProductVariantsCache", G::getProductVariantsCacheCall),
    };
    return list;
}

// `branchId` is handed to the reader, and `companyId` is the company its rows may name. `account`
// points at a seed constant, so nothing is owned here.
struct Who {
    const seed::Account *account;
    QString branchId;
    QString companyId;
};

const QList<QPair<QString, Who>> &accounts()
{
    static const QList<QPair<QString, Who>> list = {
        {QStringLiteral("owner"), {&seed::kOwner, seed::kBranch, seed::kCompany}},
        {QStringLiteral("waiter"), {&seed::kWaiter, seed::kBranch, seed::kCompany}},
        {QStringLiteral("cashier"), {&seed::kCashier, seed::kNorthBranch, seed::kCompany}},
        {QStringLiteral("other company"), {&seed::kOtherOwner, seed::kOtherBranch, seed::kOtherCompany}},
    };
    return list;
}

// Signs an account in the first time a row asks for it, so its 18 rows share one sign-in. A failed
// sign-in is kept too, and its error text then stops each later row of that account. A name absent
// from accounts() yields an empty session.
const Session &sessionOf(const QString &who)
{
    static QMap<QString, Session> sessions;
    if (!sessions.contains(who)) {
        for (const auto &[name, w] : accounts())
            if (name == who)
                sessions.insert(who, signIn(*w.account));
    }
    return sessions[who];
}

} // namespace

// Every read of the local cache, for each kind of demo account: a 2xx answer whose rows the
// client's record readers accept, every plain field present, and only the caller's companies.
class TestCacheReads final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(standInRunning(), "the local_backend fixture is not running"); }

    // The home page's version check.
    void databaseStatus()
    {
        // Called with empty arguments: this read has to work before anyone has signed in.
        const ApiCallResponse response =
            run(CacheManagerGroup::getDatabaseStatusCall, GetDatabaseStatusCall::Args{});
        QVERIFY2(response.succeeded(), qPrintable(describe(response)));
        const auto status = FnDatabaseStatusStruct::maybeFromMap(rows(response).at(0));
        QVERIFY(status);
        QCOMPARE(status->currentVersion(), QStringLiteral("1.3.0"));
    }

    // Without a session (the API key alone) none of the cached lists gives a row away.
    void anonymousReadsNothing_data()
    {
        QTest::addColumn<QString>("call");
        for (const Reader &reader : readers())
            if (reader.name != QStringLiteral("getDatabaseStatus"))
                QTest::newRow(qPrintable(reader.name)) << reader.name;
    }

    void anonymousReadsNothing()
    {
        QFETCH(QString, call);
        for (const Reader &reader : readers()) {
            if (reader.name != call)
                continue;
            Session anonymous;
            anonymous.userId = QStringLiteral("11111111-1111-4111-8111-111111111111");
            const ApiCallResponse response = reader.call(anonymous, seed::kBranch);
            // Two outcomes count as giving nothing away: a refusal with a 4xx status, or a success
            // whose body is an empty array. A 5xx fails the row, and so does a success whose body
            // is not an array.
            QVERIFY2((response.statusCode >= 400 && response.statusCode < 500) ||
                         (response.succeeded() && response.jsonBody.isArray() && rows(response).isEmpty()),
                     qPrintable(describe(response)));
        }
    }

    void readsGiveRecords_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("who");
        for (const Reader &reader : readers())
            for (const auto &[who, w] : accounts())
                QTest::newRow(qPrintable(reader.name + QStringLiteral(" as ") + who)) << reader.name << who;
    }

    void readsGiveRecords()
    {
        QFETCH(QString, call);
        QFETCH(QString, who);
        const Session &session = sessionOf(who);
        QVERIFY2(session.error.isEmpty(), qPrintable(session.error));
        Who w{};
        for (const auto &[name, value] : accounts())
            if (name == who)
                w = value;
        const Reader *reader = nullptr;
        for (const Reader &r : readers())
            if (r.name == call)
                reader = &r;
        QVERIFY(reader);

        const ApiCallResponse response = reader->call(session, w.branchId);
        QVERIFY2(response.succeeded(), qPrintable(describe(response)));
        QVERIFY2(response.jsonBody.isArray(), qPrintable(describe(response)));
        const QJsonArray list = rows(response);
        // The demo company has rows in every list; the other company has no menu, tables or shifts.
        if (w.companyId == seed::kCompany)
            QVERIFY2(!list.isEmpty(), "the demo company's accounts see rows of each cached list");
        for (const QJsonValue &row : list) {
            QVERIFY(row.isObject());
            const QString error = reader->read(row.toObject());
            QVERIFY2(error.isEmpty(), qPrintable(error + QStringLiteral(" in ") +
                                                 QString::fromUtf8(QJsonDocument(row.toObject()).toJson())));
            const QStringList missing = reader->missingKeys(row.toObject());
            QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing columns: ") + missing.join(u',')));
            // Rows that name a company or a branch belong to the caller's companies.
            const QJsonObject object = row.toObject();
            if (object.contains(QStringLiteral("company_id")))
                QCOMPARE(object.value(QStringLiteral("company_id")).toString(), w.companyId);
            if (object.contains(QStringLiteral("branch_id"))) {
                // A demo account may see both branches of its company, not just the one in its
                // Who: the north branch's cashier passes with rows of kBranch.
                const QStringList branches = w.companyId == seed::kCompany
                                                 ? QStringList{seed::kBranch, seed::kNorthBranch}
                                                 : QStringList{seed::kOtherBranch};
                QVERIFY2(branches.contains(object.value(QStringLiteral("branch_id")).toString()),
                         qPrintable(object.value(QStringLiteral("branch_id")).toString()));
            }
        }
    }
};

// The .moc include that follows is needed because a Q_OBJECT class declared in a .cpp file has its
// meta-object code compiled into that same file.
VELMORA_TEST(TestCacheReads)
#include "tst_cache_reads.moc"
