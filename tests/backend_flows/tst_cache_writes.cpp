/*
 * Drives the client's write calls against the local backend fixture in three data-driven tests.
 * Each data function stores its closures in a static map under the row's name and puts only plain
 * strings in the row; the test then fetches the name and looks the closure up. The stamp and
 * constraint tests each use a company registered in initTestCase, while the refusal test works on
 * the seeded demo company and must leave it unchanged. Where a write needs an existing row, a
 * prepare step makes it first, so that the write under test is the only thing measured.
 */
#include "flow_backend.h"

#include "backend/api_requests/api_calls/branch_settings_group.h"
#include "backend/api_requests/api_calls/cache_manager_group.h"
#include "backend/api_requests/api_calls/cash_registers_group.h"
#include "backend/api_requests/api_calls/company_settings_group.h"
#include "backend/api_requests/api_calls/menu_management_group.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/api_requests/api_calls/user_and_clients_group.h"
#include "kit/util/custom_functions.h"
#include "support/test_main.h"

#include <QTest>

#include <functional>

using namespace flows;

namespace {

// The order is part of the contract: companyWide() takes the first three as the groups shared by
// all branches, and writeBumpsOnlyItsGroup_data() picks its groups by index. A new column has to
// be appended, or both places adjusted. The test also walks the whole list, so a column added here
// is checked for every write.
const QStringList kStampColumns = {
    QStringLiteral("company_and_company_related_updated_at"),
    QStringLiteral("branch_and_branches_related_updated_at"),
    QStringLiteral("roles_and_role_permissions_updated_at"),
    QStringLiteral("sectors_and_tables_updated_at"),
    QStringLiteral("menu_management_updated_at"),
};

// The cache-status row of one branch, read through the same call the client uses and with the
// owner's token. The test takes an empty object to mean that the branch has no such row, and
// compares the columns by value without parsing them as times.
QJsonObject stamps(const Company &c, const QString &branchId)
{
    const GetCacheManagerStatusCall::Args args{.supabaseAccessToken = c.owner.token, .branchId = branchId};
    return firstRow(run(CacheManagerGroup::getCacheManagerStatusCall, args));
}

// The groups every branch caches whole: a write to them moves the stamp of every branch of the
// company; sectors, tables and the menu move only their own branch's stamp.
bool companyWide(const QString &group)
{
    // With "shift insert" the group is kStampColumns[1], so the answer is true and the second
    // branch's stamp must move as well. With "category insert" it is kStampColumns[4], so the
    // answer is false and the second branch must stay as it was.
    return group == kStampColumns[0] || group == kStampColumns[1] || group == kStampColumns[2];
}

// Looks a sector up by name within the company's first branch. The name is free text and goes
// through ApiValue::query before it joins the filter; the branch id is put in as it stands. It
// only reads, so a write closure may call it between the two stamp readings without moving a
// stamp.
QString sectorId(const Company &c, const QString &name)
{
    return idAt(c.owner.token,
                "/SECTORS?branch_id=eq." + c.branchId + "&sector_name=eq." + ApiValue::query(name),
                "sector_id");
}

// Same lookup for a register. The branch filter matters because a company can have several
// branches, and a register is wanted from the first one.
QString registerId(const Company &c, const QString &name)
{
    return idAt(c.owner.token,
                "/CASH_REGISTERS?branch_id=eq." + c.branchId + "&cash_register_name=eq." +
                    ApiValue::query(name),
                "cash_register_id");
}

// Inserts a category and then reads its id back by branch and name. The insert's own answer is not
// checked here, and the lookup also finds a category of that name made earlier, so a caller that
// needs a fresh row must choose a name not yet used in the branch.
QString newCategory(const Company &c, const QString &name)
{
    const PostCategoryCall::Args args{.supabaseAccessToken = c.owner.token,
                                      .categoryName = name,
                                      .description = QStringLiteral("Prueba"),
                                      .branchId = c.branchId,
                                      .isActive = true,
                                      .userRoleId = c.ownerUserRoleId};
    run(MenuManagmentGroup::postCategoryCall, args);
    return idAt(c.owner.token,
                "/CATEGORIES?branch_id=eq." + c.branchId + "&category_name=eq." + ApiValue::query(name),
                "category_id");
}

// Adds a table at (x, 0) and finds it again by sector and x alone. Each caller therefore needs an
// x that no other table of that sector holds, whatever its y, or the lookup can answer with a
// different table.
QString newTable(const Company &c, const QString &sector, qint64 x)
{
    const PostTableCall::Args args{.supabaseAccessToken = c.owner.token,
                                   .sectorId = sector,
                                   .xAxis = x,
                                   .yAxis = 0,
                                   .userRoleId = c.ownerUserRoleId};
    run(BranchSettingsGroup::postTableCall, args);
    return idAt(c.owner.token, "/TABLES?sector_id=eq." + sector + "&x_axis=eq." + QString::number(x),
                "table_id");
}

// Takes the id from the row the insert answers with, where the other helpers look it up by name
// afterwards. Another sector of the same name in the branch can therefore not be mistaken for the
// new one.
QString newSector(const Company &c, const QString &name)
{
    const PostSectorCall::Args args{.supabaseAccessToken = c.owner.token,
                                    .branchId = c.branchId,
                                    .sectorName = name,
                                    .description = QStringLiteral("Prueba"),
                                    .userRoleId = c.ownerUserRoleId};
    return firstRow(run(BranchSettingsGroup::postSectorCall, args))
        .value(QStringLiteral("sector_id"))
        .toString();
}

// Payment methods belong to the company and not to a branch, so both the insert and the lookup go
// by company id. The name should differ from the methods a company is registered with, such as
// "Efectivo", or the lookup finds that one.
QString newPaymentMethod(const Company &c, const QString &name)
{
    const PostPaymentMethodCall::Args args{.supabaseAccessToken = c.owner.token,
                                           .companyId = c.companyId,
                                           .paymentMethodName = name,
                                           .userRoleId = c.ownerUserRoleId};
    run(CompanySettingsGroup::postPaymentMethodCall, args);
    return idAt(c.owner.token,
                "/PAYMENT_METHODS?company_id=eq." + c.companyId + "&payment_method_name=eq." +
                    ApiValue::query(name),
                "payment_method_id");
}

// The hours are sent as full timestamps. They are fixed at 08:00 to 12:00 because the callers care
// about the row's existence and its name, not about its hours.
QString newShift(const Company &c, const QString &name)
{
    const PostShiftsCall::Args args{.supabaseAccessToken = c.owner.token,
                                    .branchId = c.branchId,
                                    .shiftName = name,
                                    .startTime = QStringLiteral("2024-01-01T08:00:00.000Z"),
                                    .endTime = QStringLiteral("2024-01-01T12:00:00.000Z"),
                                    .userRoleId = c.ownerUserRoleId};
    run(BranchSettingsGroup::postShiftsCall, args);
    return idAt(c.owner.token,
                "/SHIFTS?branch_id=eq." + c.branchId + "&shift_name=eq." + ApiValue::query(name), "shift_id");
}

// Creates a role with no permission flag set by this helper. One call serves both creating and
// updating, and the role id tells them apart.
QString newRole(const Company &c, const QString &name)
{
    RoleAndPermissionsArgs args;
    args.supabaseAccessToken = c.owner.token;
    args.companyId = c.companyId;
    args.roleName = name;
    // No role id means a new role; "role update" passes an id to the same call to change an
    // existing one.
    args.roleId = std::nullopt;
    args.userRoleId = c.ownerUserRoleId;
    run(CompanySettingsGroup::postCreateOrUpdateRoleAndPermissionsCall, args);
    return idAt(c.owner.token,
                "/ROLES?company_id=eq." + c.companyId + "&role_name=eq." + ApiValue::query(name), "role_id");
}

// A product without variants through the server function; answers the product.
ApiCallResponse saveProduct(const Company &c, const QString &name, const QString &category,
                            const std::optional<QString> &productId, const std::optional<QString> &variantId)
{
    // The two ids choose what is saved. With both absent a new product is created, as in "product
    // name twice"; with a product id and no variant id a variant is added to that product, as in
    // "variant name twice". The price is fixed at 1000 because no caller looks at it. The answer
    // is returned unchecked, since one row expects it to be a refusal.
    ProductAndVariantArgs a;
    a.supabaseAccessToken = c.owner.token;
    a.pName = name;
    a.pProductId = productId;
    a.pProductVariantId = variantId;
    a.pCategoryId = category;
    a.pSubcategoryId = std::nullopt;
    a.pBranchId = c.branchId;
    a.pHasVariants = false;
    a.pPrice = 1000.0;
    a.pIsActive = true;
    a.userRoleId = c.ownerUserRoleId;
    return run(MenuManagmentGroup::postCreateOrUpdateProductAndVariantConditionalCall, a);
}

// A write through a call class; `prepare` runs before the stamps are read and hands the write
// the identifier it needs.
struct Write {
    // Runs before the first stamp reading because its own insert moves a stamp: preparing
    // "category delete" adds a category, which already moves the menu stamp. Counted inside the
    // measured span, that move would make the row pass even if the delete moved nothing.
    std::function<QString(const Company &)> prepare;
    // Receives what `prepare` returned, which is an empty string for the writes that need nothing
    // beforehand.
    std::function<ApiCallResponse(const Company &, const QString &prepared)> write;
};

// Wraps a write that needs no existing row. The prepare step still exists and answers an empty
// string, so the test can call it without checking for an empty std::function, which would throw
// when called.
Write noPrepare(std::function<ApiCallResponse(const Company &, const QString &)> write)
{
    return Write{[](const Company &) { return QString(); }, std::move(write)};
}

// Holds the closures between the data function and the test, keyed by row name. Qt Test runs the
// data function first, so the map is filled when a row looks itself up. Names must be unique: a
// second insert under the same name replaces the first write, and both rows would then run the
// later one. A name that is absent would give a default Write with empty functions.
QMap<QString, Write> &stampWrites()
{
    static QMap<QString, Write> writes;
    return writes;
}

// Assigned once in initTestCase and then shared by the stamp rows. What one row writes stays for
// the next, so the names the rows use for categories, roles, shifts and payment methods are kept
// distinct.
Company &stampCompany()
{
    static Company company;
    return company;
}

// A second branch of the stamp company, whose stamps show which writes reach every branch.
QString &otherStampBranch()
{
    static QString branch;
    return branch;
}

// Kept apart from the stamp company so that rows left by one test cannot clash with the other. For
// example, initTestCase gives the stamp company a branch number 2, and "user role with orders"
// creates a branch number 2 here; in a single company the second would break branch_number_uq.
Company &constraintCompany()
{
    static Company company;
    return company;
}

// Sessions of the demo accounts, signed in once.
const Session &demo(const seed::Account &account)
{
    // Keyed by email, since that is what tells the accounts apart. A failed sign-in is kept as
    // well and is not tried again; the refusal test checks the session's error text before it uses
    // the session.
    static QMap<QString, Session> sessions;
    if (!sessions.contains(account.email))
        sessions.insert(account.email, signIn(account));
    return sessions[account.email];
}

// One write that the backend must turn down. It has no prepare step: the rows it aims at already
// exist in the demo company, and their ids are looked up in the data function and captured by the
// closure.
struct Refusal {
    // Points at a seed constant and is not owned. The pointer is used after the data function has
    // returned, so it must not be given a local account.
    const seed::Account *account;
    std::function<ApiCallResponse(const Session &)> write;
    QString watched; // the rows the write must leave as they were, read as the demo owner
};

// Filled by refusedWritesChangeNothing_data and read by its test, with the same rule of one entry
// per row name as stampWrites().
QMap<QString, Refusal> &refusals()
{
    static QMap<QString, Refusal> list;
    return list;
}

// Has the shape of Write but another purpose: `prepare` makes the row that the second step then
// collides with or fails to delete. It may answer the id the second step needs, or a value that
// step ignores.
struct Violation {
    std::function<QString(const Company &)> prepare;
    std::function<ApiCallResponse(const Company &, const QString &prepared)> write;
};

// Separate from stampWrites() so that the two tests may use the same row name without overwriting
// each other's entry.
QMap<QString, Violation> &violations()
{
    static QMap<QString, Violation> list;
    return list;
}

} // namespace

// Writes through the call classes: the cache stamp of the written group and no other moves;
// borrowed, foreign and unprivileged roles are refused with P0001 and change nothing; duplicate
// and related-data violations come back with the constraint names the client turns into
// Spanish texts.
class TestCacheWrites final : public QObject
{
    Q_OBJECT

private slots:
    // The order matters: the fixture must be running before a company can be registered, and the
    // second branch needs the first company's owner and role. A failure here stops the class
    // before any row runs, so the tests can rely on both companies and the second branch being
    // there.
    void initTestCase()
    {
        QVERIFY2(standInRunning(), "the local_backend fixture is not running");
        stampCompany() = registerCompany(QStringLiteral("stamps"));
        QVERIFY2(stampCompany().error.isEmpty(), qPrintable(stampCompany().error));
        const Company &c = stampCompany();
        // Made without the sample data, as only its cache-status row is of interest. It takes
        // number 2 because the registered company's first branch already has number 1.
        const PostBranchCall::Args second{.supabaseAccessToken = c.owner.token,
                                          .companyId = c.companyId,
                                          .branchName = QStringLiteral("Sucursal de los sellos"),
                                          .address = QStringLiteral("Calle 2"),
                                          .branchNumber = 2,
                                          .userRoleId = c.ownerUserRoleId,
                                          .populate = false};
        QVERIFY(run(CompanySettingsGroup::postBranchCall, second).succeeded());
        // The branch is found again by its number, which together with the company id picks out
        // one row.
        otherStampBranch() = idAt(
            c.owner.token, "/BRANCHES?company_id=eq." + c.companyId + "&branch_number=eq.2", "branch_id");
        QVERIFY(!otherStampBranch().isEmpty());
        constraintCompany() = registerCompany(QStringLiteral("constraints"));
        QVERIFY2(constraintCompany().error.isEmpty(), qPrintable(constraintCompany().error));
    }

    // Each row names a write and the one stamp group it should move. Rows run in the order they
    // are added and share one company, so a new row needs names that the earlier ones have not
    // taken. Rows that change or delete something make their own target in `prepare` and do not
    // depend on a row before them.
    void writeBumpsOnlyItsGroup_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("group");
        auto &w = stampWrites();
        // Registers the closure and the data row together, so the two cannot drift apart. `write`
        // is taken by value and moved into the map.
        auto add = [&](const char *name, const QString &group, Write write) {
            w.insert(QLatin1String(name), std::move(write));
            QTest::newRow(name) << QString::fromLatin1(name) << group;
        };
        // Short names for the list entries. They depend on the order of kStampColumns, so a
        // reordering there would attach the rows below to the wrong groups.
        const QString company = kStampColumns[0], branch = kStampColumns[1], roles = kStampColumns[2],
                      sectors = kStampColumns[3], menu = kStampColumns[4];

        // The first eight characters of the company id go into the name, which keeps the names of
        // separately registered companies apart: an id starting "1a2b3c4d-" gives "Nombre nuevo
        // 1a2b3c4d".
        add("company update", company, noPrepare([](const Company &c, const QString &) {
                const PatchCompanyEssentialCall::Args a{.supabaseAccessToken = c.owner.token,
                                                        .companyId = c.companyId,
                                                        .companyName = QStringLiteral("Nombre nuevo ") +
                                                                       c.companyId.left(8),
                                                        .address = QStringLiteral("Calle 1"),
                                                        .description = QStringLiteral("Cambiada"),
                                                        .userRoleId = c.ownerUserRoleId};
                return run(CompanySettingsGroup::patchCompanyEssentialCall, a);
            }));
        // Payment methods count as company data, so this insert is expected to move the company
        // group in both branches although nothing in the branches changed.
        add("payment method insert", company, noPrepare([](const Company &c, const QString &) {
                const PostPaymentMethodCall::Args a{.supabaseAccessToken = c.owner.token,
                                                    .companyId = c.companyId,
                                                    .paymentMethodName = QStringLiteral("Billetera virtual"),
                                                    .description = QStringLiteral("QR"),
                                                    .userRoleId = c.ownerUserRoleId};
                return run(CompanySettingsGroup::postPaymentMethodCall, a);
            }));
        // A shift belongs to one branch, yet its stamp is of a group that companyWide() accepts.
        // The row therefore expects the second branch's stamp to move too, even though the shift
        // is not its own.
        add("shift insert", branch, noPrepare([](const Company &c, const QString &) {
                const PostShiftsCall::Args a{.supabaseAccessToken = c.owner.token,
                                             .branchId = c.branchId,
                                             .shiftName = QStringLiteral("Tarde"),
                                             .description = QStringLiteral("Turno"),
                                             .startTime = QStringLiteral("2024-01-01T15:00:00.000Z"),
                                             .endTime = QStringLiteral("2024-01-01T20:00:00.000Z"),
                                             .userRoleId = c.ownerUserRoleId};
                return run(BranchSettingsGroup::postShiftsCall, a);
            }));
        // Keeps the first branch's name and number and changes its address and phone. The name and
        // number stay clear of the second branch, which has number 2.
        add("branch update", branch, noPrepare([](const Company &c, const QString &) {
                const PatchBranchCall::Args a{.supabaseAccessToken = c.owner.token,
                                              .branchId = c.branchId,
                                              .branchName = QStringLiteral("Casa central"),
                                              .address = QStringLiteral("Otra calle 2"),
                                              .phoneNumber = QStringLiteral("1144445555"),
                                              .branchNumber = 1,
                                              .userRoleId = c.ownerUserRoleId};
                return run(CompanySettingsGroup::patchBranchCall, a);
            }));
        // A new register moves the branch group and must leave the sector group alone, although it
        // is placed in a sector. The sector lookup happens inside the measured span, which is
        // harmless because it is only a read.
        add("cash register insert", branch, noPrepare([](const Company &c, const QString &) {
                const PostCashRegisterCall::Args a{.supabaseAccessToken = c.owner.token,
                                                   .sectorId = sectorId(c, QStringLiteral("Mostrador")),
                                                   .cashRegisterName = QStringLiteral("Caja mostrador 2"),
                                                   .description = QStringLiteral("Prueba"),
                                                   .branchId = c.branchId,
                                                   .userRoleId = c.ownerUserRoleId};
                return run(CashRegistersGroup::postCashRegisterCall, a);
            }));
        // The absent role id makes this a creation. The role and its permission flags travel in
        // one call, and the expected result is a move of the one group that covers both.
        add("role create", roles, noPrepare([](const Company &c, const QString &) {
                RoleAndPermissionsArgs a;
                a.supabaseAccessToken = c.owner.token;
                a.companyId = c.companyId;
                a.roleName = QStringLiteral("Bachero");
                a.description = QStringLiteral("Lava los platos");
                a.roleId = std::nullopt;
                a.readMyOrders = true;
                a.userRoleId = c.ownerUserRoleId;
                return run(CompanySettingsGroup::postCreateOrUpdateRoleAndPermissionsCall, a);
            }));
        // From here on the group is the branch's own: the first branch's stamp must move and the
        // second branch's must not.
        add("sector insert", sectors, noPrepare([](const Company &c, const QString &) {
                const PostSectorCall::Args a{.supabaseAccessToken = c.owner.token,
                                             .branchId = c.branchId,
                                             .sectorName = QStringLiteral("Patio"),
                                             .description = QStringLiteral("Afuera"),
                                             .userRoleId = c.ownerUserRoleId};
                return run(BranchSettingsGroup::postSectorCall, a);
            }));
        // Uses the sector "Mostrador", while the table move and delete rows work in "Delivery".
        // Their lookups by x therefore cannot meet this table.
        add("table insert", sectors, noPrepare([](const Company &c, const QString &) {
                const PostTableCall::Args a{.supabaseAccessToken = c.owner.token,
                                            .sectorId = sectorId(c, QStringLiteral("Mostrador")),
                                            .xAxis = 3,
                                            .yAxis = 3,
                                            .userRoleId = c.ownerUserRoleId};
                return run(BranchSettingsGroup::postTableCall, a);
            }));
        // The table editor sends an absent number as the text "null".
        add("table move", sectors,
            Write{[](const Company &c) { return newTable(c, sectorId(c, QStringLiteral("Delivery")), 1); },
                  [](const Company &c, const QString &table) {
                      // The table was prepared at (1, 0), before the first stamp reading, and goes
                      // to (2, 1) with number 41. Each of the three values differs from what
                      // `prepare` sent, so the patch is a real change.
                      const PatchTableCall::Args a{.supabaseAccessToken = c.owner.token,
                                                   .tableId = table,
                                                   .tableNumber = 41,
                                                   .xAxis = 2,
                                                   .yAxis = 1,
                                                   .userRoleId = c.ownerUserRoleId};
                      return run(BranchSettingsGroup::patchTableCall, a);
                  }});
        add("table delete", sectors,
            Write{[](const Company &c) { return newTable(c, sectorId(c, QStringLiteral("Delivery")), 4); },
                  [](const Company &c, const QString &table) {
                      // Its table stands at x = 4, away from the 1 where the move row starts and
                      // the 2 where it ends. newTable() finds tables by x, so a shared value could
                      // make this row delete the other's table.
                      const DeleteTableCall::Args a{.supabaseAccessToken = c.owner.token,
                                                    .tableId = table,
                                                    .userRoleId = c.ownerUserRoleId};
                      return run(BranchSettingsGroup::deleteTableCall, a);
                  }});
        // Inserts directly and needs no earlier row, unlike the subcategory and product rows
        // below, which need a category id.
        add("category insert", menu, noPrepare([](const Company &c, const QString &) {
                const PostCategoryCall::Args a{.supabaseAccessToken = c.owner.token,
                                               .categoryName = QStringLiteral("Postres"),
                                               .description = QStringLiteral("Dulces"),
                                               .branchId = c.branchId,
                                               .isActive = true,
                                               .userRoleId = c.ownerUserRoleId};
                return run(MenuManagmentGroup::postCategoryCall, a);
            }));
        // The parent category is made in `prepare`, because inserting it moves the menu stamp as
        // well. Done inside the write, it would hide a subcategory insert that moves nothing.
        add("subcategory insert", menu,
            Write{[](const Company &c) { return newCategory(c, QStringLiteral("Bebidas")); },
                  [](const Company &c, const QString &category) {
                      const PostSubcategoryCall::Args a{.supabaseAccessToken = c.owner.token,
                                                        .categoryId = category,
                                                        .subcategoryName = QStringLiteral("Jugos"),
                                                        .description = QStringLiteral("Naturales"),
                                                        .isActive = true,
                                                        .userRoleId = c.ownerUserRoleId};
                      return run(MenuManagmentGroup::postSubcategoryCall, a);
                  }});
        add("product through the server function", menu,
            Write{[](const Company &c) { return newCategory(c, QStringLiteral("Comidas")); },
                  [](const Company &c, const QString &category) {
                      // Goes through a server function instead of a plain insert, and the stamp
                      // has to move just the same. Both ids are absent, so a new product is
                      // created in the prepared category; it has no variants of its own and
                      // carries its price directly.
                      ProductAndVariantArgs a;
                      a.supabaseAccessToken = c.owner.token;
                      a.pName = QStringLiteral("Empanada");
                      a.pDescription = QStringLiteral("De carne");
                      a.pProductId = std::nullopt;
                      a.pProductVariantId = std::nullopt;
                      a.pCategoryId = category;
                      a.pSubcategoryId = std::nullopt;
                      a.pBranchId = c.branchId;
                      a.pHasVariants = false;
                      a.pPrice = 1200.0;
                      a.pIsActive = true;
                      a.userRoleId = c.ownerUserRoleId;
                      return run(MenuManagmentGroup::postCreateOrUpdateProductAndVariantConditionalCall, a);
                  }});
        // Deletes a method made for the purpose, so the company keeps the ones it was registered
        // with.
        add("payment method delete", company,
            Write{[](const Company &c) { return newPaymentMethod(c, QStringLiteral("Vale")); },
                  [](const Company &c, const QString &method) {
                      const DeletePaymentMethodCall::Args a{.supabaseAccessToken = c.owner.token,
                                                            .paymentMethodId = method,
                                                            .userRoleId = c.ownerUserRoleId};
                      return run(CompanySettingsGroup::deletePaymentMethodCall, a);
                  }});
        // Creates its own shift under a name that the insert row does not use, so it works whether
        // or not "Tarde" exists.
        add("shift delete", branch,
            Write{[](const Company &c) { return newShift(c, QStringLiteral("Madrugada")); },
                  [](const Company &c, const QString &shift) {
                      const DeleteShiftCall::Args a{.supabaseAccessToken = c.owner.token,
                                                    .shiftId = shift,
                                                    .userRoleId = c.ownerUserRoleId};
                      return run(BranchSettingsGroup::deleteShiftCall, a);
                  }});
        add("role update", roles,
            Write{[](const Company &c) { return newRole(c, QStringLiteral("Cajero")); },
                  [](const Company &c, const QString &role) {
                      // The same call as in "role create"; here the id from `prepare` is set,
                      // which turns it into an update. The name and one permission flag change
                      // together, and both belong to the single roles group.
                      RoleAndPermissionsArgs a;
                      a.supabaseAccessToken = c.owner.token;
                      a.companyId = c.companyId;
                      a.roleName = QStringLiteral("Cajero de turno");
                      a.roleId = role;
                      a.closeCashCount = true;
                      a.userRoleId = c.ownerUserRoleId;
                      return run(CompanySettingsGroup::postCreateOrUpdateRoleAndPermissionsCall, a);
                  }});
        // The role was only just created and has not been given to a user, so no user role refers
        // to it when it is deleted.
        add("role delete", roles,
            Write{[](const Company &c) { return newRole(c, QStringLiteral("Suplente")); },
                  [](const Company &c, const QString &role) {
                      const DeleteRoleCall::Args a{.supabaseAccessToken = c.owner.token,
                                                   .roleId = role,
                                                   .userRoleId = c.ownerUserRoleId};
                      return run(CompanySettingsGroup::deleteRoleCall, a);
                  }});
        // A sector of the owner's own: the default ones (counter, simple sales, delivery) are not
        // editable.
        add("sector update", sectors,
            Write{[](const Company &c) { return newSector(c, QStringLiteral("Patio")); },
                  [](const Company &c, const QString &sector) {
                      // The name is sent unchanged and the description is what differs. The id
                      // comes from newSector(), so it is the prepared sector that changes, not
                      // another one of the same name.
                      const PatchSectorCall::Args a{.supabaseAccessToken = c.owner.token,
                                                    .sectorId = sector,
                                                    .sectorName = QStringLiteral("Patio"),
                                                    .description = QStringLiteral("Mesas del patio"),
                                                    .userRoleId = c.ownerUserRoleId};
                      return run(BranchSettingsGroup::patchSectorCall, a);
                  }});
        // The prepared category is renamed, which also leaves "Entradas" free again in the branch.
        add("category update", menu,
            Write{[](const Company &c) { return newCategory(c, QStringLiteral("Entradas")); },
                  [](const Company &c, const QString &category) {
                      const PatchCategoryCall::Args a{.supabaseAccessToken = c.owner.token,
                                                      .categoryId = category,
                                                      .categoryName = QStringLiteral("Entradas frías"),
                                                      .description = QStringLiteral("Picadas"),
                                                      .isActive = true,
                                                      .userRoleId = c.ownerUserRoleId};
                      return run(MenuManagmentGroup::patchCategoryCall, a);
                  }});
        // Removes the category while it is still empty, as nothing was placed in it after
        // `prepare`.
        add("category delete", menu,
            Write{[](const Company &c) { return newCategory(c, QStringLiteral("Temporada")); },
                  [](const Company &c, const QString &category) {
                      const DeleteCategoryCall::Args a{.supabaseAccessToken = c.owner.token,
                                                       .categoryId = category,
                                                       .userRoleId = c.ownerUserRoleId};
                      return run(MenuManagmentGroup::deleteCategoryCall, a);
                  }});
    }

    // Reads the stamps of two branches on either side of one write and compares them column by
    // column. The first branch shows whether the right group moved and no other; the second shows
    // whether the move reached exactly the branches it should.
    void writeBumpsOnlyItsGroup()
    {
        QFETCH(QString, write);
        QFETCH(QString, group);
        const Company &c = stampCompany();
        const Write &w = stampWrites()[write];
        // Must stay above the readings of `before`: what the prepare step inserts moves stamps
        // too, and those moves have to be over when the measuring starts.
        const QString prepared = w.prepare(c);
        const QJsonObject before = stamps(c, c.branchId);
        const QJsonObject otherBefore = stamps(c, otherStampBranch());
        QVERIFY2(!before.isEmpty() && !otherBefore.isEmpty(), "every branch has its cache-status row");
        // A write that failed would leave the stamps still, and the row would then complain about
        // a stamp. Checking the answer first shows the real cause, with the response described in
        // the message.
        const ApiCallResponse response = w.write(c, prepared);
        QVERIFY2(response.succeeded(), qPrintable(describe(response)));
        const QJsonObject after = stamps(c, c.branchId);
        const QJsonObject otherAfter = stamps(c, otherStampBranch());
        for (const QString &column : kStampColumns) {
            // A column missing from the row compares equal to itself before and after, so it would
            // pass as "did not move". Requiring a value rules that out.
            QVERIFY2(!after.value(column).toString().isEmpty(), qPrintable(column));
            if (column == group)
                QVERIFY2(after.value(column) != before.value(column),
                         qPrintable(column + QStringLiteral(" did not move")));
            else
                QVERIFY2(after.value(column) == before.value(column),
                         qPrintable(column + QStringLiteral(" moved too")));
            // Two conditions: this is the written column, and its group is shared by the company.
            // For "role create" it is true for the roles column and false for the other four; for
            // "table insert" it is false for all five.
            const bool otherMoves = column == group && companyWide(group);
            // Comparing the two booleans checks both directions at once: a shared stamp that
            // failed to reach the second branch fails here, and so does a branch-only stamp that
            // leaked into it.
            QVERIFY2((otherAfter.value(column) != otherBefore.value(column)) == otherMoves,
                     qPrintable(column + QStringLiteral(" in the other branch")));
        }
    }
    // The ids of the targets are read here with the demo owner's session and captured by value in
    // the closures. Each row then names a row that really exists, so a refusal comes from the role
    // that was used and not from an unknown id.
    void refusedWritesChangeNothing_data()
    {
        QTest::addColumn<QString>("write");
        const QString category =
            idAt(demo(seed::kOwner).token,
                 "/CATEGORIES?branch_id=eq." + seed::kBranch + "&order=category_name&limit=1", "category_id");
        const QString method =
            idAt(demo(seed::kOwner).token,
                 "/PAYMENT_METHODS?company_id=eq." + seed::kCompany + "&order=payment_method_name&limit=1",
                 "payment_method_id");
        const QString shift =
            idAt(demo(seed::kOwner).token, "/SHIFTS?branch_id=eq." + seed::kBranch + "&limit=1", "shift_id");
        const QString hallRegister =
            idAt(demo(seed::kOwner).token,
                 "/CASH_REGISTERS?branch_id=eq." + seed::kBranch + "&cash_register_name=eq." +
                     ApiValue::query(QStringLiteral("Caja salón")),
                 "cash_register_id");
        // If a target is not found, the function returns before any row is added, instead of
        // building rows around empty ids.
        QVERIFY(!category.isEmpty() && !method.isEmpty() && !shift.isEmpty() && !hallRegister.isEmpty());
        // The watched paths select a whole branch or company and not just the targeted row, so an
        // added row shows up in the comparison as well as a changed or deleted one.
        const QString categories = "/CATEGORIES?branch_id=eq." + seed::kBranch;
        const QString methods = "/PAYMENT_METHODS?company_id=eq." + seed::kCompany;
        // Keeps the address of `who`, which is sound because the callers all pass seed constants;
        // a temporary account would be gone by the time the test runs.
        auto add = [](const char *name, const seed::Account &who,
                      std::function<ApiCallResponse(const Session &)> write, const QString &watched) {
            refusals().insert(QLatin1String(name), Refusal{&who, std::move(write), watched});
            QTest::newRow(name) << QString::fromLatin1(name);
        };
        // Builds the same insert for different roles, so those rows differ only in who asks and
        // which role is named. The inner lambda copies `role`, since it runs long after this call
        // has ended. Three rows use it: with the other owner's role, the demo owner's role and the
        // waiter's role.
        auto postCategory = [](const QString &role) {
            return [role](const Session &s) {
                const PostCategoryCall::Args a{.supabaseAccessToken = s.token,
                                               .categoryName = QStringLiteral("Intrusa"),
                                               .description = QStringLiteral("No debe quedar"),
                                               .branchId = seed::kBranch,
                                               .isActive = true,
                                               .userRoleId = role};
                return run(MenuManagmentGroup::postCategoryCall, a);
            };
        };
        // Another company's owner, acting with her own role on the demo company's rows.
        add("insert with another company's role", seed::kOtherOwner, postCategory(seed::kOtherOwnerRole),
            categories);
        // Tries a new name and switches the category off. Either change would show in the watched
        // list of categories.
        add(
            "update with another company's role", seed::kOtherOwner,
            [category](const Session &s) {
                const PatchCategoryCall::Args a{.supabaseAccessToken = s.token,
                                                .categoryId = category,
                                                .categoryName = QStringLiteral("Tomada"),
                                                .isActive = false,
                                                .userRoleId = seed::kOtherOwnerRole};
                return run(MenuManagmentGroup::patchCategoryCall, a);
            },
            categories);
        // Aims at the company's first payment method in name order. The watched path covers the
        // company, because payment methods have no branch.
        add(
            "delete with another company's role", seed::kOtherOwner,
            [method](const Session &s) {
                const DeletePaymentMethodCall::Args a{.supabaseAccessToken = s.token,
                                                      .paymentMethodId = method,
                                                      .userRoleId = seed::kOtherOwnerRole};
                return run(CompanySettingsGroup::deletePaymentMethodCall, a);
            },
            methods);
        // The sector is looked up as the demo owner, so the order names a valid counter sector of
        // the branch and only the role is foreign. The watched path is narrowed to the order's own
        // comment text, which means that an order that slipped through would appear in a list that
        // lacked it before.
        add(
            "order with another company's role", seed::kOtherOwner,
            [](const Session &s) {
                const PostOrderCounterWithoutClientCall::Args a{
                    .supabaseAccessToken = s.token,
                    .cutlery = 1,
                    .orderComment = QStringLiteral("Intrusa"),
                    .sectorId =
                        idAt(demo(seed::kOwner).token,
                             "/SECTORS?branch_id=eq." + seed::kBranch + "&is_counter=is.true", "sector_id"),
                    .branchId = seed::kBranch,
                    .userRoleId = seed::kOtherOwnerRole};
                return run(OrdersGroup::postOrderCounterWithoutClientCall, a);
            },
            "/ORDERS?branch_id=eq." + seed::kBranch + "&order_comment=eq.Intrusa");
        // The waiter naming the owner's role as his own.
        add("insert with a borrowed role", seed::kWaiter, postCategory(seed::kOwnerRole), categories);
        // The waiter with his own role, which has none of these flags.
        add("insert without the flag", seed::kWaiter, postCategory(seed::kWaiterRole), categories);
        // The waiter uses his own, genuine role here, so the refusal has to come from what that
        // role may do. All the company's branches are watched.
        add(
            "update without the flag", seed::kWaiter,
            [](const Session &s) {
                const PatchBranchCall::Args a{.supabaseAccessToken = s.token,
                                              .branchId = seed::kBranch,
                                              .branchName = QStringLiteral("Renombrada"),
                                              .address = QStringLiteral("X"),
                                              .phoneNumber = QStringLiteral("1"),
                                              .branchNumber = 1,
                                              .userRoleId = seed::kWaiterRole};
                return run(CompanySettingsGroup::patchBranchCall, a);
            },
            "/BRANCHES?company_id=eq." + seed::kCompany);
        // The shift id is captured by value, and the delete names a shift of the waiter's own
        // branch. Belonging to the right company is not enough to get through.
        add(
            "delete without the flag", seed::kWaiter,
            [shift](const Session &s) {
                const DeleteShiftCall::Args a{
                    .supabaseAccessToken = s.token, .shiftId = shift, .userRoleId = seed::kWaiterRole};
                return run(BranchSettingsGroup::deleteShiftCall, a);
            },
            "/SHIFTS?branch_id=eq." + seed::kBranch);
        // The register exists and the amount is well formed, which leaves the role as the reason
        // for a refusal. The amount is sent as text, as this call takes it. The branch's cash
        // counts are watched, so an opened count would appear there.
        add(
            "cash count without the flag", seed::kWaiter,
            [hallRegister](const Session &s) {
                const PostCashCountCall::Args a{.supabaseAccessToken = s.token,
                                                .cashRegisterId = hallRegister,
                                                .initialAmount = QStringLiteral("100"),
                                                .initialComment = QStringLiteral("No debe abrirse"),
                                                .userRoleId = seed::kWaiterRole};
                return run(CashRegistersGroup::postCashCountCall, a);
            },
            "/CASH_COUNTS?branch_id=eq." + seed::kBranch);
        // A call to a server function is held to the same answer as the plain row writes: a 4xx
        // status with code P0001 and a message.
        add(
            "server function without the flag", seed::kWaiter,
            [](const Session &s) {
                const PostDeleteDataCall::Args a{.supabaseAccessToken = s.token,
                                                 .pTypeDelete = 1,
                                                 .pBranchId = seed::kBranch,
                                                 .pCompanyId = QString(),
                                                 .userRoleId = seed::kWaiterRole};
                return run(CompanySettingsGroup::postDeleteDataCall, a);
            },
            "/ORDERS?branch_id=eq." + seed::kBranch + "&order_comment=eq.Intrusa");
    }

    // Takes a snapshot of the watched rows, tries the write as the refused account, and takes the
    // snapshot again. The status alone would not do: the rows have to be the same afterwards too.
    void refusedWritesChangeNothing()
    {
        QFETCH(QString, write);
        const Refusal &r = refusals()[write];
        const Session &session = demo(*r.account);
        QVERIFY2(session.error.isEmpty(), qPrintable(session.error));
        // Both snapshots are read as the demo owner and not as the refused account. An account
        // that cannot see the rows could get the same empty answer twice, and a real change would
        // go unnoticed.
        const QByteArray before = snapshot(demo(seed::kOwner).token, r.watched);
        const ApiCallResponse response = r.write(session);
        // The range leaves out 5xx, so a crash of the backend does not count as a refusal.
        QVERIFY2(response.statusCode >= 400 && response.statusCode < 500, qPrintable(describe(response)));
        // P0001 is PostgreSQL's code for an exception raised by database code without a code of
        // its own. Asking for it tells a deliberate refusal from other errors, such as a
        // constraint violation with code 23505.
        QCOMPARE(errorCode(response), QStringLiteral("P0001"));
        QVERIFY2(!errorMessage(response).isEmpty(), qPrintable(describe(response)));
        QCOMPARE(snapshot(demo(seed::kOwner).token, r.watched), before);
    }

    // Each row gives the write, the SQL error code, the constraint's name and the Spanish text the
    // user should read. 23505 is PostgreSQL's code for a duplicate in a unique constraint and
    // 23503 its code for a broken foreign key. To name one constraint reliably, a write should
    // break that one and no other.
    void violationsNameTheirConstraint_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("constraint");
        QTest::addColumn<QString>("text");
        // The user text is read as UTF-8 because it has accented letters, as in "categoría". The
        // names, codes and constraints are plain ASCII, for which Latin-1 gives the same result.
        auto add = [](const char *name, const char *code, const char *constraint, const char *text,
                      Violation v) {
            violations().insert(QLatin1String(name), std::move(v));
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(code)
                                << QString::fromLatin1(constraint) << QString::fromUtf8(text);
        };
        // For rows whose clash is already there without preparation, either in a freshly
        // registered company, such as its "Efectivo" method, or in the demo company.
        auto none = [](const Company &) { return QString(); };
        // The prepared category's id is not needed: the second insert repeats only its name, in
        // the same branch.
        add("category name twice", "23505", "category_name_uq",
            "Ya existe una categoría con el nombre ingresado.",
            Violation{[](const Company &c) { return newCategory(c, QStringLiteral("Minutas")); },
                      [](const Company &c, const QString &) {
                          const PostCategoryCall::Args a{.supabaseAccessToken = c.owner.token,
                                                         .categoryName = QStringLiteral("Minutas"),
                                                         .branchId = c.branchId,
                                                         .isActive = true,
                                                         .userRoleId = c.ownerUserRoleId};
                          return run(MenuManagmentGroup::postCategoryCall, a);
                      }});
        // "Efectivo" is among the methods a company has from registration, so a single insert is
        // enough to clash.
        add("payment method name twice", "23505", "payment_method_name_uq",
            "Ya existe una método de pago con el nombre ingresado.",
            Violation{none, [](const Company &c, const QString &) {
                          const PostPaymentMethodCall::Args a{.supabaseAccessToken = c.owner.token,
                                                              .companyId = c.companyId,
                                                              .paymentMethodName = QStringLiteral("Efectivo"),
                                                              .userRoleId = c.ownerUserRoleId};
                          return run(CompanySettingsGroup::postPaymentMethodCall, a);
                      }});
        // Needs a valid sector id even though the clash is about the name, so it looks up
        // "Mostrador" and places the second register there.
        add("cash register name twice", "23505", "cash_registers_name_uq",
            "Ya existe una caja con el nombre ingresado.",
            Violation{none, [](const Company &c, const QString &) {
                          const PostCashRegisterCall::Args a{
                              .supabaseAccessToken = c.owner.token,
                              .sectorId = sectorId(c, QStringLiteral("Mostrador")),
                              .cashRegisterName = QStringLiteral("Caja principal"),
                              .branchId = c.branchId,
                              .userRoleId = c.ownerUserRoleId};
                          return run(CashRegistersGroup::postCashRegisterCall, a);
                      }});
        // Number 7 is free, so the name is the only value that clashes. With number 1 the row
        // would break branch_number_uq as well, and the constraint reported might be that one.
        add("branch name twice", "23505", "branch_name_uq", "Ya existe una sucursal con el nombre ingresado.",
            Violation{none, [](const Company &c, const QString &) {
                          const PostBranchCall::Args a{.supabaseAccessToken = c.owner.token,
                                                       .companyId = c.companyId,
                                                       .branchName = QStringLiteral("Casa central"),
                                                       .address = QStringLiteral("X"),
                                                       .branchNumber = 7,
                                                       .userRoleId = c.ownerUserRoleId,
                                                       .populate = false};
                          return run(CompanySettingsGroup::postBranchCall, a);
                      }});
        // The mirror image of the row before: a name not used elsewhere and the first branch's
        // number 1, so only the number clashes.
        add("branch number twice", "23505", "branch_number_uq",
            "Ya existe un número de sucursal con el número ingresado.",
            Violation{none, [](const Company &c, const QString &) {
                          const PostBranchCall::Args a{.supabaseAccessToken = c.owner.token,
                                                       .companyId = c.companyId,
                                                       .branchName = QStringLiteral("Otra sucursal"),
                                                       .address = QStringLiteral("X"),
                                                       .branchNumber = 1,
                                                       .userRoleId = c.ownerUserRoleId,
                                                       .populate = false};
                          return run(CompanySettingsGroup::postBranchCall, a);
                      }});
        add("role name twice", "23505", "role_name_uq", "Ya existe un rol con el nombre ingresado.",
            Violation{none, [](const Company &c, const QString &) {
                          // With no role id this asks for a new role, and the owner's role of that
                          // name already exists in the company. An update of the existing role
                          // would not clash with itself.
                          RoleAndPermissionsArgs a;
                          a.supabaseAccessToken = c.owner.token;
                          a.companyId = c.companyId;
                          a.roleName = QStringLiteral("Dueño");
                          a.roleId = std::nullopt;
                          a.userRoleId = c.ownerUserRoleId;
                          return run(CompanySettingsGroup::postCreateOrUpdateRoleAndPermissionsCall, a);
                      }});
        add("user role twice", "23505", "user_role_uq", "Ya existe una sucursal y rol asociado al usuario.",
            Violation{none, [](const Company &c, const QString &) {
                          // Repeats the owner's own assignment: same role, same user, same branch.
                          // `roleId` is the role being assigned, while `userRoleId` is the
                          // assignment the owner acts with; the two ids are not interchangeable.
                          const PostUserRoleCall::Args a{.supabaseAccessToken = c.owner.token,
                                                         .roleId = c.ownerRoleId,
                                                         .userId = c.owner.userId,
                                                         .branchId = c.branchId,
                                                         .userRoleId = c.ownerUserRoleId};
                          return run(UserAndClientsGroup::postUserRoleCall, a);
                      }});
        add("shift name twice", "23505", "shift_name_uq", "Ya existe un turno con el nombre ingresado.",
            Violation{[](const Company &c) { return newShift(c, QStringLiteral("Siesta")); },
                      [](const Company &c, const QString &) {
                          // The prepared shift runs from 08:00 to 12:00 and this one from 13:00 to
                          // 16:00. The hours do not overlap, which leaves the name as the only
                          // clash.
                          const PostShiftsCall::Args a{.supabaseAccessToken = c.owner.token,
                                                       .branchId = c.branchId,
                                                       .shiftName = QStringLiteral("Siesta"),
                                                       .startTime =
                                                           QStringLiteral("2024-01-01T13:00:00.000Z"),
                                                       .endTime = QStringLiteral("2024-01-01T16:00:00.000Z"),
                                                       .userRoleId = c.ownerUserRoleId};
                          return run(BranchSettingsGroup::postShiftsCall, a);
                      }});
        add("subcategory name twice", "23505", "subcategories_name_uq",
            "Ya existe una subcategoría con el nombre ingresado.",
            Violation{[](const Company &c) {
                          // Makes the category and a first subcategory in it, and hands the
                          // category's id on. The second insert has to go into the same category,
                          // so it cannot make one of its own.
                          const QString category = newCategory(c, QStringLiteral("Vinos"));
                          const PostSubcategoryCall::Args a{.supabaseAccessToken = c.owner.token,
                                                            .categoryId = category,
                                                            .subcategoryName = QStringLiteral("Tintos"),
                                                            .isActive = true,
                                                            .userRoleId = c.ownerUserRoleId};
                          run(MenuManagmentGroup::postSubcategoryCall, a);
                          return category;
                      },
                      [](const Company &c, const QString &category) {
                          const PostSubcategoryCall::Args a{.supabaseAccessToken = c.owner.token,
                                                            .categoryId = category,
                                                            .subcategoryName = QStringLiteral("Tintos"),
                                                            .isActive = true,
                                                            .userRoleId = c.ownerUserRoleId};
                          return run(MenuManagmentGroup::postSubcategoryCall, a);
                      }});
        add("product name twice", "23505", "product_name_uq",
            "Ya existe un producto con el nombre ingresado.",
            Violation{[](const Company &c) {
                          // The first save is the one that succeeds. Its answer is not checked
                          // here; if it failed, the second save would be the first of its name and
                          // the test would miss its 409.
                          const QString category = newCategory(c, QStringLiteral("Pastas"));
                          saveProduct(c, QStringLiteral("Ravioles"), category, std::nullopt, std::nullopt);
                          return category;
                      },
                      [](const Company &c, const QString &category) {
                          return saveProduct(c, QStringLiteral("Ravioles"), category, std::nullopt,
                                             std::nullopt);
                      }});
        // A product sells as one variant named after it; a new variant with that name is a duplicate.
        add("variant name twice", "23505", "product_variant_name_uq",
            "Ya existe una variante de un producto con el nombre ingresado.",
            Violation{[](const Company &c) {
                          // Returns the product's id and not the category's. The saved product
                          // already has one variant with its own name, and the next step tries to
                          // add another to it.
                          const QString category = newCategory(c, QStringLiteral("Pizzas"));
                          saveProduct(c, QStringLiteral("Muzzarella"), category, std::nullopt, std::nullopt);
                          return idAt(c.owner.token,
                                      "/PRODUCTS?branch_id=eq." + c.branchId + "&product_name=eq.Muzzarella",
                                      "product_id");
                      },
                      [](const Company &c, const QString &product) {
                          // The product id with no variant id asks for a new variant of the
                          // existing product, so product_variant_name_uq is the constraint to
                          // break and not product_name_uq. The category is left empty, as the
                          // product already has one.
                          return saveProduct(c, QStringLiteral("Muzzarella"), QString(), product,
                                             std::nullopt);
                      }});
        // The clash is with a different company: the number belongs to the demo company, which
        // this owner does not run. The constraint therefore has to hold across companies, and the
        // text must name the number as the cause.
        add("tax identification twice", "23505", "company_tax_identification",
            "Ya existe una empresa con el identificador tributario ingresado.",
            Violation{none, [](const Company &c, const QString &) {
                          // The demo company's CUIT.
                          const PatchCompanyCompleteCall::Args a{
                              .supabaseAccessToken = c.owner.token,
                              .companyId = c.companyId,
                              .companyName = QStringLiteral("Copia"),
                              .taxIdentification = QStringLiteral("30712345679"),
                              .userRoleId = c.ownerUserRoleId,
                              .startOfActivities = QStringLiteral("2020-01-01"),
                              .legalName = QStringLiteral("Copia S.A."),
                              .taxSituation = QStringLiteral("Monotributista")};
                          return run(CompanySettingsGroup::patchCompanyCompleteCall, a);
                      }});
        add("invitation identity number twice", "23505", "invited_user_national_identity_number_uq",
            "Ya existe un usuario invitado con el número de identificación nacional ingresado.",
            Violation{[](const Company &c) {
                          // Puts the first invitation in place and answers an empty string,
                          // because the second one needs nothing from it. The acting role travels
                          // as `createdBy` in this call.
                          const PostInvitedUserCall::Args a{
                              .supabaseAccessToken = c.owner.token,
                              .invitedUserName = QStringLiteral("Ana"),
                              .invitedUserSurname = QStringLiteral("Uno"),
                              .invitedUserNationalIdentityNumber = QStringLiteral("39000111"),
                              .invitedUserEmail = uniqueEmail(QStringLiteral("ana")),
                              .branchId = c.branchId,
                              .roleId = c.ownerRoleId,
                              .createdBy = c.ownerUserRoleId,
                              .companyId = c.companyId};
                          run(UserAndClientsGroup::postInvitedUserCall, a);
                          return QString();
                      },
                      [](const Company &c, const QString &) {
                          // Has another surname and asks uniqueEmail for its own address, so that
                          // the identity number is what ties it to the first invitation.
                          const PostInvitedUserCall::Args a{
                              .supabaseAccessToken = c.owner.token,
                              .invitedUserName = QStringLiteral("Ana"),
                              .invitedUserSurname = QStringLiteral("Dos"),
                              .invitedUserNationalIdentityNumber = QStringLiteral("39000111"),
                              .invitedUserEmail = uniqueEmail(QStringLiteral("ana")),
                              .branchId = c.branchId,
                              .roleId = c.ownerRoleId,
                              .createdBy = c.ownerUserRoleId,
                              .companyId = c.companyId};
                          return run(UserAndClientsGroup::postInvitedUserCall, a);
                      }});
        // Registering with the identity number of a demo user.
        add("user identity number twice", "23505", "user_national_identity_number_uq",
            "El número nacional de identidad ya se encuentra en uso.",
            Violation{none, [](const Company &, const QString &) {
                          // Runs the registration from the start with a new account, so the
                          // company passed in is not used. Signing up succeeds or fails on its
                          // own; the identity number is only sent with the initial setup that
                          // follows, and that is where the clash must appear.
                          const QString email = uniqueEmail(QStringLiteral("repetido"));
                          const Session fresh = signUp(email);
                          const PostInitialSetupFunctionCall::Args a{
                              .supabaseAccessToken = fresh.token,
                              .email = email,
                              .userName = QStringLiteral("Rita"),
                              .surname = QStringLiteral("Repetida"),
                              .companyName = QStringLiteral("Repetida SA"),
                              .userId = fresh.userId,
                              .birthDate = QStringLiteral("1990-01-01T03:00:00.000Z"),
                              .nationalIdentityNumber = QStringLiteral("30111222")};
                          return run(CompanySettingsGroup::postInitialSetupFunctionCall, a);
                      }});
        add("sector with a register", "23503", "CASH_REGISTERS__SECTORS_fk",
            "No es posible realizar la acción porque el sector tiene datos relacionados con una caja.",
            Violation{[](const Company &c) {
                          // A sector of the owner's own: the default ones cannot be deleted at all.
                          const QString sector = newSector(c, QStringLiteral("Barra"));
                          // The register is what blocks the deletion. Its name is not used
                          // elsewhere in the branch, so the insert does not fail on
                          // cash_registers_name_uq and leave the sector empty.
                          const PostCashRegisterCall::Args a{.supabaseAccessToken = c.owner.token,
                                                             .sectorId = sector,
                                                             .cashRegisterName = QStringLiteral("Caja barra"),
                                                             .branchId = c.branchId,
                                                             .userRoleId = c.ownerUserRoleId};
                          run(CashRegistersGroup::postCashRegisterCall, a);
                          return sector;
                      },
                      [](const Company &c, const QString &sector) {
                          // The delete names a sector the owner may remove, so the foreign key
                          // from its register is the only thing in the way.
                          const DeleteSectorCall::Args a{.supabaseAccessToken = c.owner.token,
                                                         .sectorId = sector,
                                                         .userRoleId = c.ownerUserRoleId};
                          return run(BranchSettingsGroup::deleteSectorCall, a);
                      }});
        add("sector with a table", "23503", "TABLES__SECTORS_fk",
            "No es posible eliminar el sector porque todavía tiene mesas. Elimine primero sus mesas desde "
            "\"Editar mapa de mesas\" y vuelva a intentarlo.",
            Violation{[](const Company &c) {
                          // The sector gets a table and no register. With both, two foreign keys
                          // would stand in the way and the error might name the other constraint.
                          const QString sector = newSector(c, QStringLiteral("Vereda"));
                          newTable(c, sector, 0);
                          return sector;
                      },
                      [](const Company &c, const QString &sector) {
                          const DeleteSectorCall::Args a{.supabaseAccessToken = c.owner.token,
                                                         .sectorId = sector,
                                                         .userRoleId = c.ownerUserRoleId};
                          return run(BranchSettingsGroup::deleteSectorCall, a);
                      }});
        add("register with a cash count", "23503", "CASH_COUNTS__CASH_REGISTERS_fk",
            "No es posible realizar la acción porque la caja tiene datos relacionados con un arqueo de caja.",
            Violation{[](const Company &c) {
                          // Opens a count on the register that comes with the company and returns
                          // the register's id for the delete. As the delete must fail, the
                          // register and its count stay in the constraint company after this row.
                          const QString reg = registerId(c, QStringLiteral("Caja principal"));
                          const PostCashCountCall::Args a{.supabaseAccessToken = c.owner.token,
                                                          .cashRegisterId = reg,
                                                          .initialAmount = QStringLiteral("0"),
                                                          .userRoleId = c.ownerUserRoleId};
                          run(CashRegistersGroup::postCashCountCall, a);
                          return reg;
                      },
                      [](const Company &c, const QString &reg) {
                          const DeleteCashRegisterCall::Args a{.supabaseAccessToken = c.owner.token,
                                                               .cashRegisterId = reg,
                                                               .userRoleId = c.ownerUserRoleId};
                          return run(CashRegistersGroup::deleteCashRegisterCall, a);
                      }});
        // The owner's role in a second branch took an order there; that role cannot be removed.
        add("user role with orders", "23503", "ORDERS__USER_ROLES_fk",
            "No es posible realizar la acción porque el usuario tiene datos relacionados con un orden.",
            Violation{
                [](const Company &c) {
                    // Takes number 2, which is free in this company: the rows for a repeated
                    // branch name and number were refused and left no branch behind. A separate
                    // branch is used so that the role to be removed is not the one the owner acts
                    // with.
                    const PostBranchCall::Args b{.supabaseAccessToken = c.owner.token,
                                                 .companyId = c.companyId,
                                                 .branchName = QStringLiteral("Sucursal de los pedidos"),
                                                 .address = QStringLiteral("Sur 1"),
                                                 .branchNumber = 2,
                                                 .userRoleId = c.ownerUserRoleId,
                                                 .populate = false};
                    run(CompanySettingsGroup::postBranchCall, b);
                    const QString branch =
                        idAt(c.owner.token, "/BRANCHES?company_id=eq." + c.companyId + "&branch_number=eq.2",
                             "branch_id");
                    // Creating the branch gave the owner a user role in it, which is found by
                    // branch and user together. The user alone would also match the role of the
                    // first branch.
                    const QString role = idAt(
                        c.owner.token, "/USER_ROLES?branch_id=eq." + branch + "&user_id=eq." + c.owner.userId,
                        "user_role_id");
                    // The order is taken with the new branch's role, and this is what ties the two
                    // together. Taken with the owner's first role, it would not stop the new role
                    // from being deleted.
                    const PostOrderCounterWithoutClientCall::Args o{
                        .supabaseAccessToken = c.owner.token,
                        .cutlery = 1,
                        .sectorId =
                            idAt(c.owner.token, "/SECTORS?branch_id=eq." + branch + "&is_counter=is.true",
                                 "sector_id"),
                        .branchId = branch,
                        .userRoleId = role};
                    run(OrdersGroup::postOrderCounterWithoutClientCall, o);
                    return role;
                },
                [](const Company &c, const QString &role) {
                    // Here `userRoleId` is the assignment to delete and `deletedBy` the role the
                    // owner acts with. In the other deletes of this file `userRoleId` is the
                    // acting role, so copying their pattern would aim this call at the owner's own
                    // role.
                    const DeleteUserRoleCall::Args a{.supabaseAccessToken = c.owner.token,
                                                     .userRoleId = role,
                                                     .deletedBy = c.ownerUserRoleId};
                    return run(UserAndClientsGroup::deleteUserRoleCall, a);
                }});
    }

    // Follows one violation from the database to the user. For "sector with a table" the answer
    // must be status 409 with code 23503, a message containing TABLES__SECTORS_fk, and the Spanish
    // text about removing the tables first.
    void violationsNameTheirConstraint()
    {
        QFETCH(QString, write);
        QFETCH(QString, code);
        QFETCH(QString, constraint);
        QFETCH(QString, text);
        const Company &c = constraintCompany();
        const Violation &v = violations()[write];
        // The result of the preparation is not checked. If it failed, the write would usually go
        // through or fail in another way, and the status comparison below would show it.
        const QString prepared = v.prepare(c);
        const ApiCallResponse response = v.write(c, prepared);
        // Duplicates and related data both answer 409, which sets them apart from the refusals for
        // a missing permission; the code then tells the two kinds from each other.
        QCOMPARE(response.statusCode, 409);
        QCOMPARE(errorCode(response), code);
        // A search within the message is enough, because PostgreSQL puts the constraint's name in
        // the middle of a longer sentence. The name is what the client's text depends on, so
        // renaming a constraint in the database has to show up here.
        QVERIFY2(errorMessage(response).contains(constraint), qPrintable(describe(response)));
        // The translation is given the real error body of the response and not one built by hand,
        // so this compares what the backend sends with what the client expects. The text must
        // match to the letter, including its accents and quotation marks.
        QCOMPARE(errorMessagesSupabase(response.jsonBody.toObject()), text);
    }
};

VELMORA_TEST(TestCacheWrites)
#include "tst_cache_writes.moc"
