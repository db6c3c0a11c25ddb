/*
 * Runs whole business flows of a company against a local backend and checks what the server
 * answers and stores. Each test registers a fresh company first and works mainly with the returned
 * Company: the owner's session, the company and branch identifiers, and the owner's user role that
 * requests carry. Requests go through the API group calls by way of run(), and results are read
 * back through the cache readers or direct table queries. Refused requests are checked twice, by
 * the answer and by comparing the stored data before and after. The seeded demo company is shared
 * between tests, so they must leave its data as it was.
 */
#include "sales_setup.h"

#include "backend/api_requests/api_calls/authentication_group.h"
#include "backend/api_requests/api_calls/cache_manager_group.h"
#include "backend/api_requests/api_calls/cash_registers_group.h"
#include "backend/api_requests/api_calls/company_settings_group.h"
#include "backend/api_requests/api_calls/menu_management_group.h"
#include "backend/api_requests/api_calls/metrics_group.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/api_requests/api_calls/user_and_clients_group.h"
#include "backend/schema/structs/metrics_struct.h"
#include "backend/schema/structs/product_variant_history_struct.h"
#include "backend/schema/structs/product_variants_struct.h"
#include "backend/schema/structs/products_struct.h"
#include "backend/schema/structs/role_permissions_struct.h"
#include "backend/schema/structs/roles_struct.h"
#include "support/test_main.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QTest>

using namespace flows;

namespace {

// Fills in what a role save by the company's owner needs and leaves the permission flags at their
// defaults, so a caller switches on just the rights it wants. Without a roleId the save creates a
// role; with one it changes that role.
RoleAndPermissionsArgs roleArgs(const Company &c, const QString &name, const std::optional<QString> &roleId)
{
    RoleAndPermissionsArgs a;
    a.supabaseAccessToken = c.owner.token;
    a.companyId = c.companyId;
    a.roleName = name;
    a.description = QStringLiteral("Rol de prueba");
    // Two identifiers that are easy to mix up: roleId is the role being saved, userRoleId is the
    // owner's own assignment, in whose name the request is made.
    a.roleId = roleId;
    a.userRoleId = c.ownerUserRoleId;
    return a;
}

// Finds a role by its name inside the company. Tests use it after a save, because they take the
// new identifier from the table and not from the save's answer. They check the result for being
// empty before they go on.
QString roleIdByName(const Company &c, const QString &name)
{
    return idAt(c.owner.token,
                "/ROLES?company_id=eq." + c.companyId + "&role_name=eq." + ApiValue::query(name), "role_id");
}

// A product without variants ("Café", 800) in a new category of the branch; answers its variant.
QString coffee(const Company &c, const QString &branchId, const QString &userRoleId)
{
    // Designated initialisers have to follow the order in which the fields are declared, here and
    // in the other Args blocks; a field added to one of them goes in its declared place.
    const PostCategoryCall::Args category{.supabaseAccessToken = c.owner.token,
                                          .categoryName = QStringLiteral("Cafetería"),
                                          .branchId = branchId,
                                          .isActive = true,
                                          .userRoleId = userRoleId};
    // The category has to exist before the product, whose pCategoryId is looked up from it.
    // Neither save's answer is examined in this function, so the caller tests the returned variant
    // identifier, as metricsOfKnownOrders() does.
    run(MenuManagmentGroup::postCategoryCall, category);
    ProductAndVariantArgs a;
    a.supabaseAccessToken = c.owner.token;
    a.pName = QStringLiteral("Café");
    a.pDescription = QStringLiteral("Espresso");
    // With neither a product nor a variant identifier the server function creates both; the same
    // function makes changes when they are given, as productAndVariantSave() shows.
    a.pProductId = std::nullopt;
    a.pProductVariantId = std::nullopt;
    a.pCategoryId = idAt(c.owner.token,
                         "/CATEGORIES?branch_id=eq." + branchId + "&category_name=eq." +
                             ApiValue::query(QStringLiteral("Cafetería")),
                         "category_id");
    a.pSubcategoryId = std::nullopt;
    a.pBranchId = branchId;
    a.pHasVariants = false;
    a.pPrice = 800.0;
    a.pIsActive = true;
    a.userRoleId = userRoleId;
    run(MenuManagmentGroup::postCreateOrUpdateProductAndVariantConditionalCall, a);
    // The identifiers are followed from name to product and from product to variant. The last
    // query filters by product alone, which is enough because a product without variants still
    // owns one variant row, the one that orders refer to.
    const QString product = idAt(c.owner.token,
                                 "/PRODUCTS?branch_id=eq." + branchId + "&product_name=eq." +
                                     ApiValue::query(QStringLiteral("Café")),
                                 "product_id");
    return idAt(c.owner.token, "/PRODUCT_VARIANTS?product_id=eq." + product, "product_variant_id");
}

// A counter order with `quantity` coffees; answers its identifier.
QString counterOrder(const Company &c, const Place &p, const QString &variant, qint64 quantity)
{
    // Opening the order and filling it are two requests: the first yields the identifier that the
    // second needs. The order is left unpaid, so a caller can pay it, cancel it or leave it open.
    // With the 800 coffee, a quantity of 2 makes an order of 1600.
    const PostOrderCounterWithoutClientCall::Args open{.supabaseAccessToken = c.owner.token,
                                                       .cutlery = 1,
                                                       .orderComment = QString(),
                                                       .sectorId = p.counterSector,
                                                       .branchId = p.branchId,
                                                       .userRoleId = p.userRoleId};
    const QString orderId = firstRow(run(OrdersGroup::postOrderCounterWithoutClientCall, open))
                                .value(QStringLiteral("order_id"))
                                .toString();
    const CreateSubOrderAndSubOrderItemsCall::Args items{.supabaseAccessToken = c.owner.token,
                                                         .pOrderId = orderId,
                                                         .pComment = QString(),
                                                         .pSubOrderItemsJson =
                                                             QList<OrderedJson>{item(variant, quantity)},
                                                         .userRoleId = p.userRoleId};
    run(OrdersGroup::createSubOrderAndSubOrderItemsCall, items);
    return orderId;
}

// Asks for the branch's figures as the owner and turns the answer into a struct. The result is
// nullopt when the request fails or does not bring exactly one row, so a caller that wants to tell
// these cases apart passes `answer`. The two dates stay empty for the named periods and are filled
// for "custom".
std::optional<MetricsStruct> metrics(const Company &c, const QString &period, const QString &from = {},
                                     const QString &to = {}, ApiCallResponse *answer = nullptr)
{
    const PostReadMetricsCall::Args a{.supabaseAccessToken = c.owner.token,
                                      .pBranchId = c.branchId,
                                      .periodFilter = period,
                                      .startDate = from,
                                      .endDate = to,
                                      .userRoleId = c.ownerUserRoleId};
    const ApiCallResponse response = run(MetricsGroup::postReadMetricsCall, a);
    // Handed over before the checks below, so the caller has the response in hand exactly when the
    // result is nullopt and a message or a refusal check needs it.
    if (answer)
        *answer = response;
    if (!response.succeeded() || rows(response).size() != 1)
        return std::nullopt;
    // The text of a conversion error ends here; the period loop in metricsOfKnownOrders() prints
    // the raw answer instead.
    QString error;
    return MetricsStruct::fromMapWithError(firstRow(response), &error);
}

// Counts by reading the rows with the given session. The tests first assert a count above zero and
// later expect zero, so that an empty result really means that rows went away.
qsizetype countOf(const QString &token, const QString &pathAndQuery)
{
    return readRows(token, pathAndQuery).size();
}

} // namespace

// Registration, invitations, roles, the danger zone's deletions and the metrics, each in a
// company of its own.
class TestCompanyFlows final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot before the others and skips the test functions if it fails, so an
    // absent backend gives one clear message and not a failure in each flow. The remaining private
    // slots run as separate tests.
    void initTestCase() { QVERIFY2(standInRunning(), "the local_backend fixture is not running"); }

    // Sign-up, fn_initial_setup and sign-in give a usable company.
    void registerCompanyAndSignIn()
    {
        // A failed registration is reported through the error text, so it has to be checked before
        // any identifier in the Company is used.
        const Company c = registerCompany(QStringLiteral("registro"));
        QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
        const QString token = c.owner.token;

        const GetUserCall::Args me{.supabaseAccessToken = token, .userId = c.owner.userId};
        const auto user = GetUserCall::firstElement(run(UserAndClientsGroup::getUserCall, me).jsonBody);
        QVERIFY(user);
        QCOMPARE(user->email(), c.owner.email);
        QCOMPARE(user->userName(), QStringLiteral("Paula"));

        const GetCompaniesCacheCall::Args all{.supabaseAccessToken = token};
        // The request names no company, and the demo company lives in the same backend. A single
        // row therefore shows that the session reads its own company and no other.
        const QJsonArray companies = rows(run(CacheManagerGroup::getCompaniesCacheCall, all));
        QCOMPARE(companies.size(), 1);
        QCOMPARE(companies.at(0).toObject().value(QStringLiteral("company_id")).toString(), c.companyId);
        const QJsonArray branches =
            rows(run(CacheManagerGroup::getBranchesCacheCall, GetBranchesCacheCall::Args{token}));
        QCOMPARE(branches.size(), 1);
        QCOMPARE(branches.at(0).toObject().value(QStringLiteral("branch_name")).toString(),
                 QStringLiteral("Casa central"));

        // The owner role holds every flag; beside it the sample roles of a new company.
        const QJsonArray roles =
            rows(run(CacheManagerGroup::getRolesCacheCall, GetRolesCacheCall::Args{token}));
        // Owner roles are collected in a list and not in a single variable, so that a second owner
        // role fails the comparison below just as a missing one does.
        QStringList roleNames;
        QStringList owners;
        for (const QJsonValue &role : roles) {
            roleNames << role.toObject().value(QStringLiteral("role_name")).toString();
            if (role.toObject().value(QStringLiteral("is_owner")).toBool())
                owners << role.toObject().value(QStringLiteral("role_id")).toString();
        }
        // Sorting makes the check independent of the order in which the server returns the roles;
        // the expected list has to be kept in the same sorted order.
        roleNames.sort();
        QCOMPARE(roleNames, (QStringList{QStringLiteral("Cajero"), QStringLiteral("Dueño"),
                                         QStringLiteral("Encargado"), QStringLiteral("Mozo")}));
        QCOMPARE(owners, QStringList{c.ownerRoleId});
        QJsonObject flags;
        for (const QJsonValue &row : rows(run(CacheManagerGroup::getRolePermissionsCacheCall,
                                              GetRolePermissionsCacheCall::Args{token})))
            if (row.toObject().value(QStringLiteral("role_id")).toString() == c.ownerRoleId)
                flags = row.toObject();
        // Without a row for the owner role the loop below would have nothing to look at and would
        // complain about no flag, so the empty case is caught here.
        QVERIFY(!flags.isEmpty());
        int flagCount = 0;
        // Columns that are not boolean, such as role_id, are passed over. A flag that is false
        // fails with its column name as the message.
        for (auto it = flags.begin(); it != flags.end(); ++it) {
            if (it.value().isBool()) {
                ++flagCount;
                QVERIFY2(it.value().toBool(), qPrintable(it.key()));
            }
        }
        // The count guards against flags that vanish from the row, which the loop cannot notice. A
        // permission added to the table changes it, so this number has to move together with the
        // schema.
        QCOMPARE(flagCount, 42);

        // Cash and change among the default payment methods; a simple-sales sector with a register.
        const QJsonArray methods =
            rows(run(CacheManagerGroup::getPaymentMethodsCall, GetPaymentMethodsCall::Args{token}));
        // A method flagged as change does not count as cash even when is_cash is set too. Both
        // variables can therefore become true only through two different rows.
        bool cash = false, change = false;
        for (const QJsonValue &m : methods) {
            cash = cash || (m.toObject().value(QStringLiteral("is_cash")).toBool() &&
                            !m.toObject().value(QStringLiteral("is_change")).toBool());
            change = change || m.toObject().value(QStringLiteral("is_change")).toBool();
        }
        QVERIFY(cash && change);
        // firstBranch() looks up the sectors and registers of the branch that registration made;
        // the next check ties its main register to the simple-sales sector, the pair that simple
        // orders are booked with.
        const Place p = firstBranch(c);
        QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
        QCOMPARE(idAt(token, "/CASH_REGISTERS?cash_register_id=eq." + p.mainRegister, "sector_id"),
                 p.simpleSector);
        const GetCacheManagerStatusCall::Args status{.supabaseAccessToken = token, .branchId = c.branchId};
        QCOMPARE(rows(run(CacheManagerGroup::getCacheManagerStatusCall, status)).size(), 1);

        // Registering the same account again is refused and makes no second company.
        const PostInitialSetupFunctionCall::Args again{.supabaseAccessToken = token,
                                                       .email = c.owner.email,
                                                       .userName = QStringLiteral("Paula"),
                                                       .surname = QStringLiteral("Otra vez"),
                                                       .companyName = QStringLiteral("Segunda empresa"),
                                                       .userId = c.owner.userId};
        // The session is valid and the user identifier is its own, so the refusal has to come from
        // the account already having a company. The different surname and company name do not make
        // it a new registration.
        VERIFY_REFUSED(run(CompanySettingsGroup::postInitialSetupFunctionCall, again));
        // Without the new account's session nothing is created either.
        const PostInitialSetupFunctionCall::Args anonymous{.supabaseAccessToken = QString(),
                                                           .email = c.owner.email,
                                                           .userName = QStringLiteral("Paula"),
                                                           .surname = QStringLiteral("Sin sesión"),
                                                           .companyName = QStringLiteral("Empresa fantasma"),
                                                           .userId = c.owner.userId};
        const ApiCallResponse refused = run(CompanySettingsGroup::postInitialSetupFunctionCall, anonymous);
        // Any 4xx status is accepted, since the exact code is not what matters here. A server
        // error or a request that got no answer lies outside the range and fails.
        QVERIFY2(refused.statusCode >= 400 && refused.statusCode < 500, qPrintable(describe(refused)));
        // Asked with the owner's session after both attempts, so this one count covers the
        // repeated registration and the one without a session.
        QCOMPARE(rows(run(CacheManagerGroup::getCompaniesCacheCall, all)).size(), 1);

        // A wrong password is the client's "invalid credentials".
        const LogInCall::Args wrong{.email = c.owner.email, .password = QStringLiteral("otra-clave")};
        const ApiCallResponse denied = run(AuthenticationGroup::logInCall, wrong);
        // Status and error_code are both pinned: another kind of 400, such as a malformed request,
        // would carry a different code and fail the next check.
        QCOMPARE(denied.statusCode, 400);
        QCOMPARE(denied.jsonBody.toObject().value(QStringLiteral("error_code")).toString(),
                 QStringLiteral("invalid_credentials"));
    }

    // An owner invites a person; only the invited e-mail's new account can accept, once.
    void acceptInvitation()
    {
        const Company c = registerCompany(QStringLiteral("invita"));
        QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
        // A role of the owner's own (a new company has a sample "Mozo" already).
        RoleAndPermissionsArgs waiter = roleArgs(c, QStringLiteral("Camarero"), std::nullopt);
        // These rights just make the role a plausible one; the test later compares the role's
        // identifier on the new account, not its flags.
        waiter.orderC = true;
        waiter.orderU = true;
        waiter.readMyOrders = true;
        QVERIFY2(run(CompanySettingsGroup::postCreateOrUpdateRoleAndPermissionsCall, waiter).succeeded(),
                 "role");
        const QString role = roleIdByName(c, QStringLiteral("Camarero"));
        QVERIFY(!role.isEmpty());

        const QString email = uniqueEmail(QStringLiteral("invitado"));
        // The upper bound of bounded() is exclusive, so this gives an eight-digit number from
        // 10000000 to 99999998. The same value goes into the invitation and into the acceptance.
        const QString identity = QString::number(QRandomGenerator::global()->bounded(10000000, 99999999));
        // createdBy takes the owner's user role and not the user identifier. Role and branch are
        // fixed at this point; the acceptance further down names neither of them.
        const PostInvitedUserCall::Args invite{.supabaseAccessToken = c.owner.token,
                                               .invitedUserName = QStringLiteral("Tomás"),
                                               .invitedUserSurname = QStringLiteral("Herrera"),
                                               .invitedUserNationalIdentityNumber = identity,
                                               .invitedUserPhoneNumber = QStringLiteral("1155550009"),
                                               .invitedUserEmail = email,
                                               .branchId = c.branchId,
                                               .roleId = role,
                                               .createdBy = c.ownerUserRoleId,
                                               .companyId = c.companyId};
        const ApiCallResponse invited = run(UserAndClientsGroup::postInvitedUserCall, invite);
        QVERIFY2(invited.succeeded(), qPrintable(describe(invited)));
        const GetInvitedUsersCall::Args list{.supabaseAccessToken = c.owner.token, .companyId = c.companyId};
        QCOMPARE(rows(run(UserAndClientsGroup::getInvitedUsersCall, list)).size(), 1);

        // Read before the account exists, without a session.
        const GetInvitedUserInformationCall::Args info{.supabaseAccessToken = QString(),
                                                       .invitedUserEmail = email};
        const ApiCallResponse found = run(UserAndClientsGroup::getInvitedUserInformationCall, info);
        QVERIFY2(found.succeeded() && rows(found).size() == 1, qPrintable(describe(found)));
        const QJsonObject invitation = firstRow(found);
        QCOMPARE(invitation.value(QStringLiteral("role_name")).toString(), QStringLiteral("Camarero"));
        QCOMPARE(invitation.value(QStringLiteral("branch_name")).toString(), QStringLiteral("Casa central"));
        // user_name is the name of the person who sent the invitation, not of the one invited.
        QCOMPARE(invitation.value(QStringLiteral("user_name")).toString(), QStringLiteral("Paula"));
        const QString invitationId = invitation.value(QStringLiteral("invited_user_id")).toString();

        // Another account cannot take it.
        const Session stranger = signUp(uniqueEmail(QStringLiteral("intruso")));
        QVERIFY2(stranger.error.isEmpty(), qPrintable(stranger.error));
        const PostAddUserFromInvitedUserCall::Args steal{.supabaseAccessToken = stranger.token,
                                                         .invitedUserId = invitationId,
                                                         .userId = stranger.userId,
                                                         .phoneNumber = QStringLiteral("1"),
                                                         .userName = QStringLiteral("Intruso"),
                                                         .userSurname = QStringLiteral("X"),
                                                         .birthDate =
                                                             QStringLiteral("1990-01-01T03:00:00.000Z"),
                                                         .nationalIdentityNumber = QStringLiteral("1")};
        VERIFY_REFUSED(run(UserAndClientsGroup::postAddUserFromInvitedUserCall, steal));
        // A refusal must leave no half-done work: the invitation is still open for its addressee,
        // and the check after this one finds no role on the stranger's account.
        QCOMPARE(rows(run(UserAndClientsGroup::getInvitedUserInformationCall, info)).size(), 1);
        QVERIFY(rows(run(CacheManagerGroup::getUserRolesCacheCall,
                         GetUserRolesCacheCall::Args{stranger.token, stranger.userId}))
                    .isEmpty());

        // The account is created with the invited address, which is what ties it to the
        // invitation. It comes after the checks above because they cover the time before this
        // account exists.
        const Session newcomer = signUp(email);
        QVERIFY2(newcomer.error.isEmpty(), qPrintable(newcomer.error));
        const PostAddUserFromInvitedUserCall::Args accept{.supabaseAccessToken = newcomer.token,
                                                          .invitedUserId = invitationId,
                                                          .userId = newcomer.userId,
                                                          .phoneNumber = QStringLiteral("1155550009"),
                                                          .userName = QStringLiteral("Tomás"),
                                                          .userSurname = QStringLiteral("Herrera"),
                                                          .birthDate =
                                                              QStringLiteral("1999-02-03T03:00:00.000Z"),
                                                          .nationalIdentityNumber = identity};
        const ApiCallResponse accepted = run(UserAndClientsGroup::postAddUserFromInvitedUserCall, accept);
        QVERIFY2(accepted.succeeded(), qPrintable(describe(accepted)));

        // Signs in again, so that the role is read through a fresh session and not the one that
        // accepted. The password has to be the one signUp() gives its accounts.
        const Session signedIn = signIn(email, QStringLiteral("Clave-2024"));
        QVERIFY2(signedIn.error.isEmpty(), qPrintable(signedIn.error));
        const QJsonArray mine = rows(run(CacheManagerGroup::getUserRolesCacheCall,
                                         GetUserRolesCacheCall::Args{signedIn.token, signedIn.userId}));
        // The acceptance sent no role and no branch, so finding the right ones here shows that the
        // server took them from the stored invitation.
        QCOMPARE(mine.size(), 1);
        QCOMPARE(mine.at(0).toObject().value(QStringLiteral("role_id")).toString(), role);
        QCOMPARE(mine.at(0).toObject().value(QStringLiteral("branch_id")).toString(), c.branchId);
        // The invitation is used up; accepting again is refused.
        QCOMPARE(rows(run(UserAndClientsGroup::getInvitedUserInformationCall, info)).size(), 0);
        // Repeats the identical request, so nothing but the used-up invitation can make the
        // difference. The count after it makes sure that the account was not given a second role
        // row.
        VERIFY_REFUSED(run(UserAndClientsGroup::postAddUserFromInvitedUserCall, accept));
        QCOMPARE(rows(run(CacheManagerGroup::getUserRolesCacheCall,
                          GetUserRolesCacheCall::Args{signedIn.token, signedIn.userId}))
                     .size(),
                 1);
    }

    // A role is saved with its flags and read back the way the role editor loads it; changing
    // it changes both; the owner role and roles without the right are refused.
    void rolesSaveAndLoad()
    {
        const Company c = registerCompany(QStringLiteral("roles"));
        QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
        // No role identifier, so this creates a role. Two flags are switched on; the checks below
        // test those two and a sample of the ones left off.
        RoleAndPermissionsArgs cook = roleArgs(c, QStringLiteral("Cocinero"), std::nullopt);
        cook.menuU = true;
        cook.readMyOrders = true;
        const ApiCallResponse saved =
            run(CompanySettingsGroup::postCreateOrUpdateRoleAndPermissionsCall, cook);
        QVERIFY2(saved.succeeded(), qPrintable(describe(saved)));
        const QString roleId = roleIdByName(c, QStringLiteral("Cocinero"));
        QVERIFY(!roleId.isEmpty());

        // Reads the permission rows afresh on each call and picks out the role's own. Exactly one
        // row may match: with none or with duplicates the result is nullopt, so a save that
        // inserted a second permission row in place of updating the first would be caught by the
        // QVERIFY after the call.
        auto load = [&](const QString &id) -> std::optional<RolePermissionsStruct> {
            const QJsonArray all = rows(run(CacheManagerGroup::getRolePermissionsCacheCall,
                                            GetRolePermissionsCacheCall::Args{c.owner.token}));
            std::optional<RolePermissionsStruct> found;
            int matches = 0;
            for (const QJsonValue &row : all)
                if (row.toObject().value(QStringLiteral("role_id")).toString() == id) {
                    found = RolePermissionsStruct::maybeFromMap(row);
                    ++matches;
                }
            return matches == 1 ? found : std::nullopt;
        };
        // The counterpart of load() for the role's name, description and owner mark, which are
        // kept in a different table from the flags.
        auto roleRow = [&](const QString &id) {
            for (const QJsonValue &row :
                 rows(run(CacheManagerGroup::getRolesCacheCall, GetRolesCacheCall::Args{c.owner.token})))
                if (row.toObject().value(QStringLiteral("role_id")).toString() == id)
                    return RolesStruct::maybeFromMap(row);
            // The type is spelled out because both return statements of a lambda without a
            // declared return type must have the same one; a bare std::nullopt would not compile.
            return std::optional<RolesStruct>();
        };
        auto flags = load(roleId);
        QVERIFY(flags);
        QVERIFY(flags->menuU());
        QVERIFY(flags->readMyOrders());
        QVERIFY(!flags->menuC());
        QVERIFY(!flags->orderC());
        QVERIFY(!flags->resetCompanyData());
        QCOMPARE(roleRow(roleId)->roleName(), QStringLiteral("Cocinero"));
        QVERIFY(!roleRow(roleId)->isOwner());

        // Passing the identifier changes the existing role, its name included. The flags sent
        // replace the old set and are not merged into it: menuU and readMyOrders before, menuC and
        // menuD afterwards.
        RoleAndPermissionsArgs chef = roleArgs(c, QStringLiteral("Jefe de cocina"), roleId);
        chef.menuC = true;
        chef.menuD = true;
        chef.description = QStringLiteral("Arma el menú");
        const ApiCallResponse changed =
            run(CompanySettingsGroup::postCreateOrUpdateRoleAndPermissionsCall, chef);
        QVERIFY2(changed.succeeded(), qPrintable(describe(changed)));
        flags = load(roleId);
        QVERIFY(flags);
        QVERIFY(flags->menuC());
        QVERIFY(flags->menuD());
        QVERIFY(!flags->menuU()); // absent flags are false
        QVERIFY(!flags->readMyOrders());
        QCOMPARE(roleRow(roleId)->roleName(), QStringLiteral("Jefe de cocina"));
        QCOMPARE(roleRow(roleId)->description(), QStringLiteral("Arma el menú"));

        // The owner role cannot be changed.
        const QString watched = "/ROLE_PERMISSIONS?role_id=eq." + c.ownerRoleId;
        // The two tables are joined in a fixed order, permissions first and then roles; the
        // comparison after the refusal has to build its value in the same order.
        const QByteArray before =
            snapshot(c.owner.token, watched) + snapshot(c.owner.token, "/ROLES?company_id=eq." + c.companyId);
        // This request switches no flag on and carries the description from roleArgs(), so if the
        // server accepted it, the change would show in both snapshots.
        const RoleAndPermissionsArgs owner = roleArgs(c, QStringLiteral("Dueño"), c.ownerRoleId);
        VERIFY_REFUSED(run(CompanySettingsGroup::postCreateOrUpdateRoleAndPermissionsCall, owner));
        QCOMPARE(snapshot(c.owner.token, watched) +
                     snapshot(c.owner.token, "/ROLES?company_id=eq." + c.companyId),
                 before);

        // The demo waiter has no right to create roles in his company.
        const Session waiter = signIn(seed::kWaiter);
        QVERIFY2(waiter.error.isEmpty(), qPrintable(waiter.error));
        // Built by hand because roleArgs() speaks for the owner of a registered company. Token,
        // company and user role all belong to the demo waiter, which leaves the lack of the right
        // itself as the reason for the refusal.
        RoleAndPermissionsArgs sneaky;
        sneaky.supabaseAccessToken = waiter.token;
        sneaky.companyId = seed::kCompany;
        sneaky.roleName = QStringLiteral("Mozo jefe");
        sneaky.roleId = std::nullopt;
        sneaky.orderD = true;
        sneaky.userRoleId = seed::kWaiterRole;
        // Taken with the waiter's session, and so is the later one, so both snapshots show the
        // same view of the table.
        const QByteArray demoRoles = snapshot(waiter.token, "/ROLES?company_id=eq." + seed::kCompany);
        VERIFY_REFUSED(run(CompanySettingsGroup::postCreateOrUpdateRoleAndPermissionsCall, sneaky));
        QCOMPARE(snapshot(waiter.token, "/ROLES?company_id=eq." + seed::kCompany), demoRoles);
    }

    // A product saved and changed through the one server function the menu editor uses, read
    // back through the cache readers, with its price history; bad arguments change nothing.
    void productAndVariantSave()
    {
        const Company c = registerCompany(QStringLiteral("menu"));
        QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
        const QString token = c.owner.token;
        const PostCategoryCall::Args category{.supabaseAccessToken = token,
                                              .categoryName = QStringLiteral("Sándwiches"),
                                              .branchId = c.branchId,
                                              .isActive = true,
                                              .userRoleId = c.ownerUserRoleId};
        QVERIFY(run(MenuManagmentGroup::postCategoryCall, category).succeeded());
        // The new company's sample menu has categories of its own; this test works in its own.
        const QString categoryId = idAt(token,
                                        "/CATEGORIES?branch_id=eq." + c.branchId + "&category_name=eq." +
                                            ApiValue::query(QStringLiteral("Sándwiches")),
                                        "category_id");

        // The two identifiers choose what the server does. Neither given: a new product with its
        // one variant. Product and QString(): the product and its one variant change. Product and
        // std::nullopt: a further variant is added. Both given: that variant changes. QString()
        // and std::nullopt are therefore not interchangeable for the variant. The answer is
        // returned unchecked, so the same helper serves for successes and refusals.
        auto save = [&](const QString &name, const std::optional<QString> &product,
                        const std::optional<QString> &variant, std::optional<double> price) {
            ProductAndVariantArgs a;
            a.supabaseAccessToken = token;
            a.pName = name;
            a.pDescription = QStringLiteral("Pan de miga");
            a.pProductId = product;
            a.pProductVariantId = variant;
            a.pCategoryId = categoryId;
            a.pSubcategoryId = std::nullopt;
            a.pBranchId = c.branchId;
            // Stays false in all the saves of this test, even in the one that adds a second
            // variant. The product's hasVariants() is expected to become true regardless, so the
            // server works it out by itself.
            a.pHasVariants = false;
            a.pPrice = price;
            a.pIsActive = true;
            a.userRoleId = c.ownerUserRoleId;
            return run(MenuManagmentGroup::postCreateOrUpdateProductAndVariantConditionalCall, a);
        };
        // The products of this test's category and their variants.
        auto products = [&] {
            // The reader is asked for no particular category, so the sample menu's products have
            // to be filtered out here. Each call asks the server again and thus shows the state
            // after the latest save.
            QJsonArray own;
            for (const QJsonValue &row :
                 rows(run(CacheManagerGroup::getProductsCacheCall, GetProductsCacheCall::Args{token})))
                if (row.toObject().value(QStringLiteral("category_id")).toString() == categoryId)
                    own.append(row);
            return own;
        };
        // Variants are matched to the category through their products, so the product identifiers
        // are gathered first. A row that does not convert to the struct is left out and shows up
        // as a wrong list size.
        auto variants = [&] {
            QStringList productIds;
            for (const QJsonValue &row : products())
                productIds << row.toObject().value(QStringLiteral("product_id")).toString();
            QList<ProductVariantsStruct> list;
            for (const QJsonValue &row : rows(run(CacheManagerGroup::getProductVariantsCacheCall,
                                                  GetProductVariantsCacheCall::Args{token})))
                if (const auto variant = ProductVariantsStruct::maybeFromMap(row);
                    variant && productIds.contains(variant->productId()))
                    list.append(*variant);
            return list;
        };
        // The price history of one variant, newest entry first; the checks below rely on that
        // order when they look at index 0.
        auto history = [&](const QString &variant) {
            const GetProductVariantHistoryCall::Args a{.supabaseAccessToken = token,
                                                       .productVariantId = variant};
            return rows(run(MenuManagmentGroup::getProductVariantHistoryCall, a));
        };

        ApiCallResponse r = save(QStringLiteral("Tostado"), std::nullopt, std::nullopt, 1500.0);
        QVERIFY2(r.succeeded(), qPrintable(describe(r)));
        QCOMPARE(products().size(), 1);
        const auto product = ProductsStruct::maybeFromMap(products().at(0));
        QVERIFY(product);
        QVERIFY(!product->hasVariants());
        QCOMPARE(variants().size(), 1);
        // A copy taken before the price changes. It goes on being used for its identifier, while
        // later prices are read through variants() again.
        const ProductVariantsStruct single = variants().at(0);
        QCOMPARE(single.productVariantName(), QStringLiteral("Tostado"));
        QCOMPARE(single.price(), 1500.0);
        // Creating the variant already writes one history entry, so the number of entries is one
        // more than the number of price changes.
        QCOMPARE(history(single.productVariantId()).size(), 1);

        // The product changed ("" as the variant): its one variant follows the price.
        r = save(QStringLiteral("Tostado"), product->productId(), QString(), 1700.0);
        QVERIFY2(r.succeeded(), qPrintable(describe(r)));
        QCOMPARE(variants().at(0).price(), 1700.0);
        QJsonArray changes = history(single.productVariantId());
        // One entry for the first price of 1500 and one for the change to 1700, with the latter in
        // front.
        QCOMPARE(changes.size(), 2);
        QVERIFY(ProductVariantHistoryStruct::maybeFromMap(changes.at(0)));
        QCOMPARE(amount(changes.at(0).toObject(), "price"), 1700.0);

        // A second variant ("null" as the variant) makes it a product with variants.
        r = save(QStringLiteral("Tostado doble"), product->productId(), std::nullopt, 2500.0);
        QVERIFY2(r.succeeded(), qPrintable(describe(r)));
        // The earlier save with QString() left a single variant, while this one with std::nullopt
        // makes two. The original "Tostado" variant stays beside the new one.
        QCOMPARE(variants().size(), 2);
        QVERIFY(ProductsStruct::maybeFromMap(products().at(0))->hasVariants());
        QString doubleId;
        // Searched by name because the position of the new variant in the list is not relied upon.
        for (const ProductVariantsStruct &v : variants())
            if (v.productVariantName() == QStringLiteral("Tostado doble"))
                doubleId = v.productVariantId();
        QVERIFY(!doubleId.isEmpty());
        // With both identifiers given, just this variant's price moves from 2500 to 2600, which
        // leaves two entries in its own history.
        r = save(QStringLiteral("Tostado doble"), product->productId(), doubleId, 2600.0);
        QVERIFY2(r.succeeded(), qPrintable(describe(r)));
        QCOMPARE(history(doubleId).size(), 2);
        QCOMPARE(amount(history(doubleId).at(0).toObject(), "price"), 2600.0);

        // Refused: a negative price, an unknown product, an identifier that is none.
        const QString watched = "/PRODUCT_VARIANTS?product_id=eq." + product->productId();
        // The products are watched over the whole branch and not just the test's category, so a
        // "Fantasma" created anywhere in it would change the snapshot.
        const QByteArray before =
            snapshot(token, watched) + snapshot(token, "/PRODUCTS?branch_id=eq." + c.branchId);
        VERIFY_REFUSED(save(QStringLiteral("Tostado doble"), product->productId(), doubleId, -1.0));
        // A well-formed identifier that belongs to no product: the server must refuse it and not
        // create a product under it. The case after this one is text that is not an identifier at
        // all.
        VERIFY_REFUSED(save(QStringLiteral("Fantasma"),
                            QStringLiteral("7d1f3c1e-0000-4000-8000-000000000000"), std::nullopt, 100.0));
        VERIFY_REFUSED(save(QStringLiteral("Fantasma"), QStringLiteral("no-es-un-id"), std::nullopt, 100.0));
        QCOMPARE(snapshot(token, watched) + snapshot(token, "/PRODUCTS?branch_id=eq." + c.branchId), before);
    }

    // Metrics of a branch with known orders: two simple sales (cash 1000, debit 2500), a counter
    // order of two coffees paid in cash (1600), one open (800) and one cancelled (800); the count
    // they went into is closed. A period before any of it answers zeros.
    void metricsOfKnownOrders()
    {
        const Company c = registerCompany(QStringLiteral("metricas"));
        QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
        const Place p = firstBranch(c);
        QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
        const Methods m = paymentMethods(c.owner.token, c.companyId);
        const QString token = c.owner.token;
        // Opened with nothing in the drawer and before the first sale, because the payments are
        // booked on this register. The cash to declare at closing is then exactly the cash taken.
        const QString count = openCashCount(token, p.userRoleId, p.mainRegister, QStringLiteral("0"));
        QVERIFY(!count.isEmpty());
        const QString variant = coffee(c, p.branchId, p.userRoleId);
        QVERIFY(!variant.isEmpty());

        // Books a sale that is paid in full by one method, with no discount, no client and no
        // products. These gaps matter below: simple sales count as sales without a client and add
        // nothing to the top products.
        auto simpleSale = [&](const QString &method, double total) {
            const CreateSimpleOrderCall::Args a{.supabaseAccessToken = token,
                                                .orderPaymentMethodsJson =
                                                    QList<OrderedJson>{payment(method, total)},
                                                .cashRegisterId = p.mainRegister,
                                                .sectorId = p.simpleSector,
                                                .clientId = std::nullopt,
                                                .discountToApply = 0.0,
                                                .total = total,
                                                .userRoleId = p.userRoleId};
            return run(OrdersGroup::createSimpleOrderCall, a);
        };
        QVERIFY2(simpleSale(m.cash, 1000.0).succeeded(), "first simple sale");
        QVERIFY2(simpleSale(m.debit, 2500.0).succeeded(), "second simple sale");
        // Two coffees at 800 each, hence the payment of 1600 that follows.
        const QString paidOrder = counterOrder(c, p, variant, 2);
        const PayOrderCall::Args pay{.supabaseAccessToken = token,
                                     .pOrderPaymentMethodsJson = QList<OrderedJson>{payment(m.cash, 1600.0)},
                                     .pCashRegisterId = p.mainRegister,
                                     .pOrderId = paidOrder,
                                     .userRoleId = p.userRoleId};
        const ApiCallResponse paid = run(OrdersGroup::payOrderCall, pay);
        QVERIFY2(paid.succeeded(), qPrintable(describe(paid)));
        counterOrder(c, p, variant, 1); // stays open
        // The same order as the one left open just before, so pending and cancelled both come to
        // 800; their checks can therefore not tell one amount from the other if they were swapped.
        const QString cancelled = counterOrder(c, p, variant, 1);
        const PatchCancelOrderCall::Args cancel{
            .supabaseAccessToken = token, .orderId = cancelled, .userRoleId = p.userRoleId};
        QVERIFY2(run(OrdersGroup::patchCancelOrderCall, cancel).succeeded(), "cancel");
        // The declared amounts match what was taken: cash 1000 + 1600 = 2600, debit 2500. The
        // server's own total is read while this block is being filled, after the last payment and
        // before the count is closed.
        const PostCloseCashCountCall::Args close{
            .supabaseAccessToken = token,
            .pCashCountPaymentMethodsJson =
                QList<OrderedJson>{
                    OrderedJson::object({{"payment_method_id", m.cash}, {"payment_method_amount", 2600.0}}),
                    OrderedJson::object({{"payment_method_id", m.debit}, {"payment_method_amount", 2500.0}})},
            .pFinalCommnet = QString(),
            .pCashCountId = count,
            .pTotalSystem = cashCount(token, count).value(QStringLiteral("total_system")).toDouble(),
            .userRoleId = p.userRoleId};
        QVERIFY2(run(CashRegistersGroup::postCloseCashCountCall, close).succeeded(), "close");

        // The orders are moments old, so the shortest period has to hold the same ones as
        // "lifetime", and one set of expected figures fits the whole list. The last entry, an
        // empty period, is expected to answer like the others. The letters are case-sensitive:
        // "15m" and "3M" are different units.
        const QStringList periods = {QStringLiteral("15m"), QStringLiteral("30m"),      QStringLiteral("45m"),
                                     QStringLiteral("1h"),  QStringLiteral("3h"),       QStringLiteral("6h"),
                                     QStringLiteral("9h"),  QStringLiteral("12h"),      QStringLiteral("24h"),
                                     QStringLiteral("3d"),  QStringLiteral("7d"),       QStringLiteral("30d"),
                                     QStringLiteral("3M"),  QStringLiteral("6M"),       QStringLiteral("9M"),
                                     QStringLiteral("12M"), QStringLiteral("lifetime"), QString()};
        for (const QString &period : periods) {
            ApiCallResponse answer;
            const auto figures = metrics(c, period, {}, {}, &answer);
            // Names the period in the message, since the checks inside the loop look the same for
            // all of them.
            QVERIFY2(figures, qPrintable(period + QStringLiteral(": ") + describe(answer)));
            // 1000 + 2500 + 1600 = 5100, the three paid orders. The open and the cancelled order
            // appear in the two figures that follow and not in this one.
            QCOMPARE(figures->vwTypeOfTotalSales().orderAmountPaid(), 5100.0);
            QCOMPARE(figures->vwTypeOfTotalSales().orderAmountPending(), 800.0);
            QCOMPARE(figures->vwTypeOfTotalSales().orderAmountCanceled(), 800.0);
            QCOMPARE(figures->vwSalesByUser().size(), 1);
            // Five orders were made, but the one left open and the one cancelled are not counted,
            // which leaves three.
            QCOMPARE(figures->vwSalesByUser().at(0).orders(), qint64(3));
            QCOMPARE(figures->vwSalesByUser().at(0).total(), 5100.0);
            QCOMPARE(figures->vwSalesByUser().at(0).userName(), QStringLiteral("Paula"));
            QCOMPARE(figures->vwTopProductsSelled().size(), 1);
            // Four coffees were ordered in all; the two on the paid order count, while those on
            // the open and the cancelled order do not.
            QCOMPARE(figures->vwTopProductsSelled().at(0).quantitySelled(), qint64(2));
            QCOMPARE(figures->vwTopProductsSelled().at(0).total(), 1600.0);
            const auto &byMethod = figures->vwOrdersByPaymentMethods();
            // Cash comes first, as the larger of the two by number of orders and also by amount,
            // so these figures do not show which of them the server sorts by.
            QCOMPARE(byMethod.size(), 2);
            QCOMPARE(byMethod.at(0).paymentMethodName(), QStringLiteral("Efectivo"));
            QCOMPARE(byMethod.at(0).orders(), qint64(2));
            QCOMPARE(byMethod.at(0).total(), 2600.0);
            // The share of the orders, not of the money: 2 of 3 orders, as a fraction rounded to
            // four decimals. By amount it would be 2600 / 5100, about 0.51. QCOMPARE allows far
            // less difference than this rounding, so an unrounded 2/3 would fail.
            QCOMPARE(byMethod.at(0).percentage(), 0.6667);
            QCOMPARE(byMethod.at(1).orders(), qint64(1));
            QCOMPARE(byMethod.at(1).total(), 2500.0);
            QCOMPARE(figures->vwCashRegistersMetrics().size(), 1);
            // The income covers all the payment methods on the register, debit included, and not
            // just the cash in the drawer.
            QCOMPARE(figures->vwCashRegistersMetrics().at(0).cashRegisterIncome(), 5100.0);
            QCOMPARE(figures->vwCashRegistersMetrics().at(0).cashRegisterEgress(), 0.0);
            QCOMPARE(figures->vwLoyalCustomersPerBranch().loyalCustomers(), qint64(0));
            // Both simple sales were sent without a client and the counter order was opened by the
            // call without one, which gives three sales and no loyal customer.
            QCOMPARE(figures->vwLoyalCustomersPerBranch().withoutClient(), qint64(3));
            QCOMPARE(figures->vwOrdersBillingComparison().ordersWithoutFiscalValidity(), qint64(3));
            QCOMPARE(figures->vwOrdersBillingComparison().totalAmountWithoutFiscalValidity(), 5100.0);
            // A fraction again: 3 of 3 orders give 1.0, not 100.
            QCOMPARE(figures->vwOrdersBillingComparison().percentageWithoutFiscalValidity(), 1.0);
            QCOMPARE(figures->vwTopFrequentCustomers().size(), 0);
        }

        // A custom range around now holds them; one long before answers zeros, not an error.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        auto inRange = metrics(c, QStringLiteral("custom"), now.addSecs(-3600).toString(Qt::ISODate),
                               now.addSecs(3600).toString(Qt::ISODate));
        QVERIFY(inRange);
        QCOMPARE(inRange->vwTypeOfTotalSales().orderAmountPaid(), 5100.0);
        ApiCallResponse emptyAnswer;
        const auto empty = metrics(c, QStringLiteral("custom"), QStringLiteral("2020-01-01T00:00:00Z"),
                                   QStringLiteral("2020-01-31T00:00:00Z"), &emptyAnswer);
        // A period without orders still has to bring one complete row of figures; metrics() would
        // give nullopt for an empty answer.
        QVERIFY2(empty, qPrintable(describe(emptyAnswer)));
        QCOMPARE(empty->vwTypeOfTotalSales().orderAmountPaid(), 0.0);
        QCOMPARE(empty->vwTypeOfTotalSales().orderAmountPending(), 0.0);
        QCOMPARE(empty->vwSalesByUser().size(), 0);
        QCOMPARE(empty->vwOrdersByPaymentMethods().size(), 0);
        QCOMPARE(empty->vwCashRegistersMetrics().size(), 0);
        QCOMPARE(empty->vwLoyalCustomersPerBranch().withoutClient(), qint64(0));
        // With no orders there is nothing to divide by, and the share is expected to be zero and
        // not null or an error.
        QCOMPARE(empty->vwOrdersBillingComparison().percentageWithFiscalValidity(), 0.0);

        ApiCallResponse bad;
        // An unknown period has to be refused, not treated like the empty one in the list above.
        // The nullopt alone could also come from an answer of the wrong shape, so the response
        // itself is checked as well.
        QVERIFY(!metrics(c, QStringLiteral("2 semanas"), {}, {}, &bad));
        VERIFY_REFUSED(bad);
    }

    // The four deletion types, each on a company of its own data; refusals change nothing.
    void dataDeletionTypes()
    {
        const Company c = registerCompany(QStringLiteral("borrado"));
        QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
        const QString token = c.owner.token;
        // A second branch beside the one from registration. The first three deletion types work on
        // this one, which lets the test see that the original branch survives them.
        const Place p = populatedBranch(c, QStringLiteral("Sucursal a borrar"), 2);
        QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
        const Methods m = paymentMethods(token, c.companyId);
        // This count is left open on purpose of the checks below: deleting the sales has to remove
        // a cash count that was not closed.
        const QString count = openCashCount(token, p.userRoleId, p.hallRegister, QStringLiteral("100"));
        QVERIFY(!count.isEmpty());
        const QString sold = counterOrder(c, p, p.smallSoda, 1);
        const PayOrderCall::Args pay{.supabaseAccessToken = token,
                                     .pOrderPaymentMethodsJson = QList<OrderedJson>{payment(m.cash, 1800.0)},
                                     .pCashRegisterId = p.hallRegister,
                                     .pOrderId = sold,
                                     .userRoleId = p.userRoleId};
        QVERIFY2(run(OrdersGroup::payOrderCall, pay).succeeded(), "pay");
        // Together with the paid order this leaves one paid and one open, so deleting the sales is
        // tested on both kinds.
        counterOrder(c, p, p.milanesa, 1);
        const QString branch = "branch_id=eq." + p.branchId;
        // The starting point for the later checks: a count of zero after a deletion proves
        // something because rows were there before.
        QCOMPARE(countOf(token, "/ORDERS?" + branch), 2);
        QVERIFY(countOf(token, "/PRODUCTS?" + branch) > 0);

        // The type sets which identifier matters: types 1 to 3 are sent with a branch and an empty
        // company, type 4 with a company and an empty branch. The role passed along is the owner's
        // assignment in the branch concerned or, for the company, the one from registration.
        auto wipe = [&](qint64 type, const QString &branchId, const QString &companyId, const QString &role) {
            const PostDeleteDataCall::Args a{.supabaseAccessToken = token,
                                             .pTypeDelete = type,
                                             .pBranchId = branchId,
                                             .pCompanyId = companyId,
                                             .userRoleId = role};
            return run(CompanySettingsGroup::postDeleteDataCall, a);
        };

        // Refusals: an unknown type, and another company's branch.
        const QByteArray before =
            snapshot(token, "/ORDERS?" + branch) + snapshot(token, "/PRODUCTS?" + branch);
        VERIFY_REFUSED(wipe(5, p.branchId, QString(), p.userRoleId));
        // The role belongs to this test's company while the branch belongs to the demo company, so
        // the server has to compare the two and not just check that the role exists.
        VERIFY_REFUSED(wipe(1, seed::kBranch, QString(), p.userRoleId));
        QCOMPARE(snapshot(token, "/ORDERS?" + branch) + snapshot(token, "/PRODUCTS?" + branch), before);
        const Session owner = signIn(seed::kOwner);
        // Read with the demo owner's session, because the refused request was aimed at that
        // company's orders and the new owner's snapshots say nothing about them.
        QVERIFY(countOf(owner.token, "/ORDERS?branch_id=eq." + seed::kBranch) > 0);

        // 1: sales only.
        ApiCallResponse r = wipe(1, p.branchId, QString(), p.userRoleId);
        QVERIFY2(r.succeeded(), qPrintable(describe(r)));
        // The deletions run from the narrowest to the widest, each on what the one before left.
        // The checks on surviving data, like the products here, have to come before the next step
        // removes them.
        QCOMPARE(countOf(token, "/ORDERS?" + branch), 0);
        QCOMPARE(countOf(token, "/CASH_COUNTS?" + branch), 0);
        QVERIFY(countOf(token, "/PRODUCTS?" + branch) > 0);

        // 2: the menu too.
        r = wipe(2, p.branchId, QString(), p.userRoleId);
        QVERIFY2(r.succeeded(), qPrintable(describe(r)));
        QCOMPARE(countOf(token, "/PRODUCTS?" + branch), 0);
        QCOMPARE(countOf(token, "/CATEGORIES?" + branch), 0);
        // Sectors belong to the branch itself and not to its menu, so they outlast this step and
        // disappear with the next.
        QVERIFY(countOf(token, "/SECTORS?" + branch) > 0);

        // 3: the whole branch; the first branch stays.
        r = wipe(3, p.branchId, QString(), p.userRoleId);
        QVERIFY2(r.succeeded(), qPrintable(describe(r)));
        QCOMPARE(countOf(token, "/BRANCHES?company_id=eq." + c.companyId), 1);
        QCOMPARE(countOf(token, "/SECTORS?" + branch), 0);

        // 4: the company back to a new start.
        RoleAndPermissionsArgs extra = roleArgs(c, QStringLiteral("Temporal"), std::nullopt);
        // A role and a payment method beyond the standard ones are added first; without them the
        // checks below could not tell a reset company from an untouched one.
        QVERIFY(run(CompanySettingsGroup::postCreateOrUpdateRoleAndPermissionsCall, extra).succeeded());
        const PostPaymentMethodCall::Args cheque{.supabaseAccessToken = token,
                                                 .companyId = c.companyId,
                                                 .paymentMethodName = QStringLiteral("Cheque"),
                                                 .userRoleId = c.ownerUserRoleId};
        QVERIFY(run(CompanySettingsGroup::postPaymentMethodCall, cheque).succeeded());
        r = wipe(4, QString(), c.companyId, c.ownerUserRoleId);
        QVERIFY2(r.succeeded(), qPrintable(describe(r)));
        const QJsonArray branches = readRows(token, "/BRANCHES?company_id=eq." + c.companyId);
        QCOMPARE(branches.size(), 1);
        // The reset does not keep the old branch but makes a new one, so c.branchId and
        // identifiers that depended on it must not be used from here on.
        QVERIFY(branches.at(0).toObject().value(QStringLiteral("branch_id")).toString() != c.branchId);
        // One role is left, whereas registration gives a company four: the reset does not bring
        // back the sample roles.
        QCOMPARE(countOf(token, "/ROLES?company_id=eq." + c.companyId), 1);
        QCOMPARE(countOf(token,
                         "/PAYMENT_METHODS?company_id=eq." + c.companyId + "&payment_method_name=eq.Cheque"),
                 0);
        // The added method is gone and five are left, so the reset keeps or restores a working set
        // and does not leave the company without payment methods.
        QCOMPARE(countOf(token, "/PAYMENT_METHODS?company_id=eq." + c.companyId), 5);
        // The owner keeps a role in the new branch.
        QCOMPARE(rows(run(CacheManagerGroup::getUserRolesCacheCall,
                          GetUserRolesCacheCall::Args{token, c.owner.userId}))
                     .size(),
                 1);
        // The demo company saw none of it.
        QVERIFY(countOf(owner.token, "/ORDERS?branch_id=eq." + seed::kBranch) > 0);
    }
};

// The test class is defined in this .cpp file and uses Q_OBJECT, so the generated .moc file has to
// be included here, after the complete class; without it the class's meta-object code would be
// missing at link time.
VELMORA_TEST(TestCompanyFlows)
#include "tst_company_flows.moc"
