/*
 * Builds the list of requests the call layer is expected to send, each entry pairing a call and
 * its sample parameters with the HTTP method, path, query, headers and body fields that should
 * result. Small helpers return header lists, which the rows join with + to describe who is calling
 * and which extras go along. The identity constants come from the fixture and are used both as
 * parameters and as expected values, so a change there moves both sides together. Body fields are
 * described by key and JSON kind, not by value. The list is built once, on the first request for
 * it, and shared from then on.
 */
#include "call_table.h"

#include "backend/api_requests/api_calls.h"
#include "call_fixture.h"

namespace calls_test {

namespace {
// The kinds a body field can be expected to have. A string is pinned by type alone, so an empty
// text and a filled one look the same here: order_comment is "string" for both "sin sal" and "".
const QString S = QStringLiteral("string");
// Whole and fractional numbers are separate kinds, decided by the C++ type of the parameter and
// not by its value. A cutlery count of 2 is an integer, while a total of 1400.0 is a real although
// it has no fraction.
const QString I = QStringLiteral("integer");
const QString R = QStringLiteral("real");
// True and false are two kinds instead of one "boolean", so a flag's value is pinned along with
// its type. A row that passes isActive = false therefore expects F, and T would describe a
// different request.
const QString T = QStringLiteral("true");
const QString F = QStringLiteral("false");
// The key is expected to be present and to hold a JSON null. That differs from leaving the key
// out: in a PATCH, null clears the column, while a missing key leaves the stored value as it is.
const QString N = QStringLiteral("null");
// Arrays and objects are recorded as a whole. A row with A for a list of payment lines says
// nothing about the keys or amounts inside those lines.
const QString A = QStringLiteral("array");
const QString O = QStringLiteral("object");

// apikey with the backend key, Authorization with the caller's token.
HeaderList standard()
{
    // With the fixture's values this gives "apikey: anon-key-for-tests" and "Authorization: Bearer
    // tok-1". Rows that expect it pass kToken as supabaseAccessToken, which is where the token in
    // the second header has to come from.
    return {{"apikey", kApiKey.toUtf8()}, {"Authorization", "Bearer " + kToken.toUtf8()}};
}
// "Bearer " with no token after it.
HeaderList anonymous()
{
    // The expected value ends at the "r", without the space, because HTTP does not count
    // whitespace at the end of a header value as part of the value. It belongs to calls whose
    // parameters include no access token.
    return {{"apikey", kApiKey.toUtf8()}, {"Authorization", "Bearer"}};
}
// For calls that expect no Authorization header at all, which is a different expectation from
// anonymous(), where the header is there but carries no token.
HeaderList keyOnly()
{
    return {{"apikey", kApiKey.toUtf8()}};
}
// The role the caller acts under, sent as a header of its own beside the token. Rows add it to
// standard() when their parameters supply that role, usually as userRoleId.
HeaderList role()
{
    return {{"user_role_id", kRole.toUtf8()}};
}
// The header is expected to be present with an empty value, which is not the same as absent. Rows
// use it where the call takes no role from the row's parameters yet still sends the header; rows
// that expect no such header use standard() alone.
HeaderList emptyRole()
{
    return {{"user_role_id", ""}};
}
// Takes the finished text of the range, without a unit in front. Both ends are inclusive and count
// from zero, so "0-14" asks for the first fifteen rows and "15-29" for the next fifteen.
HeaderList range(const QByteArray &value)
{
    return {{"Range", value}};
}
// Asks the REST backend to answer a write with the stored row instead of an empty body, which a
// caller needs to learn an id the database generated. Header names are not case-sensitive in HTTP,
// so the lower-case spelling means the same as "Prefer".
HeaderList prefer()
{
    return {{"prefer", "return=representation"}};
}

OrderedJson paymentLine()
{
    return OrderedJson::object(
        {{"order_id", "o-1"}, {"payment_method_id", "pm-1"}, {"order_payment_method_amount", 1500.0}});
}

// Appends the rows group by group. Each row reads: the call, its parameters, the HTTP method, the
// path, the query without its "?", the headers and the body fields. The parameters are designated
// initializers, which C++ accepts only in the order the fields are declared, so a new field has to
// be put in its declared place. A field left out takes its default, and several rows rely on that
// to show what an omitted value turns into.
QList<ExpectedCall> buildTable()
{
    // This prefix has no slash at the end, while the one for functions below has. Table and view
    // names are therefore written with a leading slash and function names without: rest + "/USERS"
    // gives /rest/v1/USERS, and rpc + "fn_metrics" gives /rest/v1/rpc/fn_metrics.
    const QString rest = QStringLiteral("/rest/v1");
    const QString rpc = QStringLiteral("/rest/v1/rpc/");
    QList<ExpectedCall> t;

    // ---- Authentication: apikey alone ----
    t.append(row(AuthenticationGroup::logInCall, {.email = "ana@x.com", .password = "pw"}, "POST",
                 "/auth/v1/token", "grant_type=password", keyOnly(),
                 BodyKinds{{"password", S}, {"email", S}}));
    // Takes the same parameters and expects the same body fields as the log-in row, so the path
    // and the missing grant_type are what tell the two requests apart.
    t.append(row(AuthenticationGroup::signUpCall, {.email = "ana@x.com", .password = "pw"}, "POST",
                 "/auth/v1/signup", "", keyOnly(), BodyKinds{{"password", S}, {"email", S}}));
    // Shares its path with the log-in call. Only the grant_type in the query tells the server
    // whether to expect a password or a refresh token in the body.
    t.append(row(AuthenticationGroup::refreshTokenCall, {.refreshToken = "rt-1"}, "POST", "/auth/v1/token",
                 "grant_type=refresh_token", keyOnly(), BodyKinds{{"refresh_token", S}}));

    // ---- Users and clients ----
    t.append(row(UserAndClientsGroup::getUserCall,
                 {.supabaseAccessToken = kToken, .userId = "u-1", .branchId = "b-9", .userRoleId = kRole},
                 "GET", rest + "/USERS", "user_id=eq.u-1", standard() + role(), {}));
    // The filter and the sort order travel in one query string. Two columns separated by a comma
    // sort by surname first and by name within equal surnames.
    t.append(row(UserAndClientsGroup::getUsersByCompanyCall,
                 {.supabaseAccessToken = kToken, .companyId = "co-1", .userRoleId = kRole}, "GET",
                 rest + "/vw_users_by_company", "company_id=eq.co-1&order=user_surname,user_name",
                 standard() + role(), {}));
    t.append(
        row(UserAndClientsGroup::getUserSearchCall, {.supabaseAccessToken = kToken, .search = "ana@x.com"},
            "GET", rest + "/vw_user_search",
            "or=(email.eq.\"ana@x.com\",phone_number.eq.\"ana@x.com\",national_identity_number.eq.\"ana@x."
            "com\")",
            standard(), {}));
    // The search text travels in the JSON body of a function call here, so the filter quoting seen
    // in the search row above does not apply and the query stays empty.
    t.append(row(UserAndClientsGroup::invitationUserLookupCall,
                 {.supabaseAccessToken = kToken, .search = "ana@x.com", .userRoleId = kRole}, "POST",
                 rpc + "fn_invitation_user_lookup", "", standard() + role(), BodyKinds{{"p_search", S}}));
    // Two filters joined by & must both hold, so the result is limited to one user within one
    // company. No role is passed, and no role header is expected.
    t.append(row(UserAndClientsGroup::getBranchesandRolesUserCall,
                 {.supabaseAccessToken = kToken, .userId = "u-1", .companyId = "co-1"}, "GET",
                 rest + "/vw_user_roles_by_branch", "user_id=eq.u-1&company_id=eq.co-1", standard(), {}));
    // Two different roles are in play. roleId is the role being granted and goes into the body,
    // while userRoleId is the role of whoever grants it and goes only into the header.
    t.append(row(UserAndClientsGroup::postUserRoleCall,
                 {.supabaseAccessToken = kToken,
                  .roleId = "r-1",
                  .userId = "u-1",
                  .branchId = "b-1",
                  .userRoleId = kRole},
                 "POST", rest + "/USER_ROLES", "", standard() + role(),
                 BodyKinds{{"role_id", S}, {"user_id", S}, {"branch_id", S}}));
    // Here userRoleId names the assignment to remove, not the acting role, so it goes into the
    // filter as ur-7. The acting role is passed as deletedBy and expected in a deleted_by header,
    // which is why role() is not added. The branch is given as a parameter, but no part of the
    // expected request carries it.
    t.append(row(UserAndClientsGroup::deleteUserRoleCall,
                 {.supabaseAccessToken = kToken, .userRoleId = "ur-7", .deletedBy = kRole, .branchId = "b-1"},
                 "DELETE", rest + "/USER_ROLES", "user_role_id=eq.ur-7",
                 standard() + HeaderList{{"deleted_by", kRole.toUtf8()}}, {}));
    t.append(row(UserAndClientsGroup::getInvitedUsersCall,
                 {.supabaseAccessToken = kToken, .companyId = "co-1", .userRoleId = kRole}, "GET",
                 rest + "/INVITED_USERS", "company_id=eq.co-1", standard() + role(), {}));
    // The parameters have no userRoleId. createdBy holds the acting role instead, and its value is
    // expected in the role header as well as being sent as created_by in the body.
    t.append(row(UserAndClientsGroup::postInvitedUserCall,
                 {.supabaseAccessToken = kToken,
                  .invitedUserName = "Ana",
                  .invitedUserSurname = "Paz",
                  .invitedUserNationalIdentityNumber = "30111222",
                  .invitedUserPhoneNumber = "1144445555",
                  .invitedUserEmail = "ana@x.com",
                  .branchId = "b-1",
                  .roleId = "r-1",
                  .createdBy = kRole,
                  .companyId = "co-1"},
                 "POST", rest + "/INVITED_USERS", "", standard() + role(),
                 BodyKinds{{"branch_id", S},
                           {"role_id", S},
                           {"invited_user_name", S},
                           {"invited_user_surname", S},
                           {"invited_user_national_identity_number", S},
                           {"invited_user_phone_number", S},
                           {"invited_user_email", S},
                           {"created_by", S},
                           {"company_id", S}}));
    // The filter on the row's id decides what is removed. The REST backend applies a DELETE to
    // every row that matches the query, so a lost or misspelt filter would reach far more than one
    // invitation. The same goes for the other DELETE and PATCH rows.
    t.append(row(UserAndClientsGroup::deleteUserInvitationCall,
                 {.supabaseAccessToken = kToken, .invitedUserId = "iu-1", .userRoleId = kRole}, "DELETE",
                 rest + "/INVITED_USERS", "invited_user_id=eq.iu-1", standard() + role(), {}));
    // Looks up an invitation by email alone. The parameters hold no access token, hence the
    // anonymous headers.
    t.append(row(UserAndClientsGroup::getInvitedUserInformationCall, {.invitedUserEmail = "ana@x.com"},
                 "POST", rpc + "fn_invited_user_information", "", anonymous(),
                 BodyKinds{{"p_invited_user_email", S}}));
    // Also takes no access token. The user id is passed in the body instead, next to the id of the
    // invitation being turned into a user. The birth date is handed over as ready-made text and
    // expected as a string.
    t.append(row(UserAndClientsGroup::postAddUserFromInvitedUserCall,
                 {.invitedUserId = "iu-1",
                  .userId = "u-1",
                  .phoneNumber = "1144445555",
                  .userName = "Ana",
                  .userSurname = "Paz",
                  .birthDate = "2001-05-04 03:00:00.000Z",
                  .nationalIdentityNumber = "30111222"},
                 "POST", rpc + "fn_add_user_from_invited_user", "", anonymous(),
                 BodyKinds{{"p_invited_user_id", S},
                           {"p_user_id", S},
                           {"p_phone_number", S},
                           {"p_user_name", S},
                           {"p_user_surname", S},
                           {"p_birth_date", S},
                           {"p_national_identity_number", S}}));
    // Unlike the row above, this one has a token and sends only the invitation's id; no user id
    // appears among its parameters or in its body.
    t.append(row(UserAndClientsGroup::acceptInvitationCall,
                 {.supabaseAccessToken = kToken, .invitedUserId = "iu-1"}, "POST",
                 rpc + "fn_accept_invitation", "", standard(), BodyKinds{{"p_invited_user_id", S}}));
    t.append(row(UserAndClientsGroup::getClientCall, {.supabaseAccessToken = kToken, .clientId = "cl-1"},
                 "GET", rest + "/CLIENTS", "client_id=eq.cl-1", standard(), {}));
    // The stars are wildcards for ilike, which ignores case, so "ana" is expected to match
    // anywhere in each of the four columns. The company filter stands outside the or group and
    // still has to hold for every match. No bounds are given among the parameters, and a Range
    // header is expected all the same, with nothing on either side of its dash.
    t.append(row(
        UserAndClientsGroup::searchClientsByCompanyCall,
        {.supabaseAccessToken = kToken, .companyId = "co-1", .search = "ana"}, "GET",
        rest + "/vw_clients_info_for_company",
        "company_id=eq.co-1&or=(client_name.ilike.\"*ana*\",client_surname.ilike.\"*ana*\","
        "national_identity_number.ilike.\"*ana*\",email.ilike.\"*ana*\")&order=client_surname,client_name",
        standard() + range("-"), {}));
    // Sorting by number from high to low and keeping one row yields the latest balance entry. The
    // limit sits in the query, so no Range header is needed.
    t.append(row(UserAndClientsGroup::getLastClientBalanceByCompanyCall,
                 {.supabaseAccessToken = kToken, .clientId = "cl-1", .companyId = "co-1"}, "GET",
                 rest + "/BALANCE_HISTORY",
                 "client_id=eq.cl-1&company_id=eq.co-1&order=balance_history_number.desc&limit=1", standard(),
                 {}));
    // Same filters and order as the row above, but paged by header instead of limit. The bounds
    // are strings here, whereas the order rows pass integers; both forms lead to the same header
    // text, such as 15-29 for the second page of fifteen.
    t.append(row(UserAndClientsGroup::getClientBalanceHistoryByCompanyCall,
                 {.supabaseAccessToken = kToken,
                  .clientId = "cl-1",
                  .companyId = "co-1",
                  .startRange = "15",
                  .endRange = "29"},
                 "GET", rest + "/BALANCE_HISTORY",
                 "client_id=eq.cl-1&company_id=eq.co-1&order=balance_history_number.desc",
                 standard() + range("15-29"), {}));

    // ---- Cache: standard headers, no role header ----
    t.append(row(CacheManagerGroup::getDatabaseStatusCall, {.supabaseAccessToken = kToken}, "POST",
                 rpc + "fn_database_status", "", standard(), BodyKinds{}));
    // Keeps to one branch through the filter. The row passes a token and a branch but no role, in
    // line with the rest of this group.
    t.append(row(CacheManagerGroup::getCacheManagerStatusCall,
                 {.supabaseAccessToken = kToken, .branchId = "b-1"}, "GET", rest + "/CACHE_MANAGER_STATUS",
                 "branch_id=eq.b-1", standard(), {}));
    t.append(row(CacheManagerGroup::getUserRolesCacheCall, {.supabaseAccessToken = kToken, .userId = "u-1"},
                 "GET", rest + "/USER_ROLES", "user_id=eq.u-1", standard(), {}));
    // A cached list's reader: the whole table, in the list's order.
    const auto cacheReader = [&](const auto &call, const QString &table, const QString &order) {
        // Only the call, the table and the query differ between these readers. The call parameter
        // is auto because each call may have a type of its own, and the braces around the token
        // have no type until row matches them to that call. The table argument needs its leading
        // slash, and the last argument is the entire query, including "order=".
        return row(call, {.supabaseAccessToken = kToken}, "GET", rest + table, order, standard(), {});
    };
    // Traced through the helper, this expects a GET on /rest/v1/COMPANIES with the query
    // order=company_name and the standard headers.
    t.append(cacheReader(CacheManagerGroup::getCompaniesCacheCall, "/COMPANIES", "order=company_name"));
    t.append(cacheReader(CacheManagerGroup::getPaymentMethodsCall, "/PAYMENT_METHODS",
                         "order=payment_method_name"));
    // An empty last argument means that no query is expected, so the database is free to return
    // these rows in whatever order it likes.
    t.append(cacheReader(CacheManagerGroup::getBranchesCacheCall, "/BRANCHES", ""));
    t.append(cacheReader(CacheManagerGroup::getShiftsCacheCall, "/SHIFTS", "order=shift_name"));
    t.append(
        cacheReader(CacheManagerGroup::getCashRegistersCall, "/CASH_REGISTERS", "order=cash_register_name"));
    // Reads the same table as getUserRolesCacheCall above, but without the user_id filter, so it
    // covers the assignments of every user the token may see.
    t.append(cacheReader(CacheManagerGroup::getAllUserRolesCacheCall, "/USER_ROLES", ""));
    t.append(cacheReader(CacheManagerGroup::getAllUsersCacheCall, "/USERS", ""));
    t.append(cacheReader(CacheManagerGroup::getSectorsCacheCall, "/SECTORS", ""));
    // Sorted by number, not by name. If the column holds text instead of numbers, "10" comes
    // before "2", so code that reads the list should not assume numeric order.
    t.append(cacheReader(CacheManagerGroup::getTablesCacheCall, "/TABLES", "order=table_number"));
    t.append(cacheReader(CacheManagerGroup::getRolesCacheCall, "/ROLES", "order=role_name"));
    t.append(cacheReader(CacheManagerGroup::getRolePermissionsCacheCall, "/ROLE_PERMISSIONS", ""));
    t.append(cacheReader(CacheManagerGroup::getCategoriesCacheCall, "/CATEGORIES", "order=category_name"));
    t.append(cacheReader(CacheManagerGroup::getSubcategoriesCacheCall, "/SUBCATEGORIES",
                         "order=subcategory_name"));
    t.append(cacheReader(CacheManagerGroup::getProductsCacheCall, "/PRODUCTS", "order=product_name"));
    t.append(cacheReader(CacheManagerGroup::getProductVariantsCacheCall, "/PRODUCT_VARIANTS",
                         "order=product_variant_number"));

    // ---- Task tracker and notification service: none of the backend's headers ----
    t.append(row(ClickUpGroup::postInternalErrorCall,
                 {.title = "Error inesperado",
                  .message = "x",
                  .userId = "u-1",
                  .userRoleId = kRole,
                  .environment = "Production"},
                 "POST", "/api/v2/list/" + kErrorListId + "/task", "",
                 HeaderList{{"Authorization", kTrackerToken.toUtf8()}},
                 BodyKinds{{"name", S}, {"description", S}, {"custom_fields", A}}));
    // Differs from the error row in its list id alone: the path becomes
    // /api/v2/list/901100000002/task here and /api/v2/list/901100000001/task there. The ids of the
    // user, the role and the environment have no body keys of their own; the array of custom
    // fields is the only other place in the body besides the name and the description.
    t.append(row(ClickUpGroup::postLogCall,
                 {.title = "Se creó una cuenta",
                  .message = "x",
                  .userId = "u-1",
                  .userRoleId = kRole,
                  .environment = "Production"},
                 "POST", "/api/v2/list/" + kLogListId + "/task", "",
                 HeaderList{{"Authorization", kTrackerToken.toUtf8()}},
                 BodyKinds{{"name", S}, {"description", S}, {"custom_fields", A}}));
    // The key follows the word Basic exactly as it is configured, without a further encoding step.
    // The single address is expected inside an array, and the template's variables inside an
    // object, so neither the email nor the timestamp appears as a field of its own.
    t.append(
        row(OneSignalGroup::postNewLoginEmailCall, {.email = "ana@x.com", .timestamp = "01/05/24 - 10:00:00"},
            "POST", "/api/v1/notifications", "",
            HeaderList{{"Authorization", "Basic " + kNotificationKey.toUtf8()}},
            BodyKinds{{"app_id", S}, {"template_id", S}, {"include_email_tokens", A}, {"custom_data", O}}));

    // ---- Orders: creation and reading ----
    t.append(row(
        OrdersGroup::postOrderCounterWithoutClientCall,
        {.supabaseAccessToken = kToken,
         .cutlery = 2,
         .orderComment = "sin sal",
         .sectorId = "s-1",
         .branchId = "b-1",
         .userRoleId = kRole},
        "POST", rest + "/ORDERS", "", standard() + role() + prefer(),
        BodyKinds{
            {"cutlery", I}, {"created_by", S}, {"sector_id", S}, {"order_comment", S}, {"branch_id", S}}));
    // The row without a client has no client_id key at all, while this one does. An empty comment
    // is still sent, as a string. created_by has no parameter to match it in either row; only its
    // kind is recorded.
    t.append(row(OrdersGroup::postOrderCounterWithClientCall,
                 {.supabaseAccessToken = kToken,
                  .cutlery = 2,
                  .orderComment = "",
                  .clientId = "cl-1",
                  .sectorId = "s-1",
                  .branchId = "b-1",
                  .userRoleId = kRole},
                 "POST", rest + "/ORDERS", "", standard() + role() + prefer(),
                 BodyKinds{{"cutlery", I},
                           {"created_by", S},
                           {"order_comment", S},
                           {"sector_id", S},
                           {"client_id", S},
                           {"branch_id", S}}));
    // What makes this a table order is the extra table_id. The sector is sent as well, so the
    // backend does not have to derive it from the table.
    t.append(row(OrdersGroup::postOrderTableWithoutClientCall,
                 {.supabaseAccessToken = kToken,
                  .cutlery = 4,
                  .orderComment = "",
                  .sectorId = "s-1",
                  .tableId = "t-1",
                  .branchId = "b-1",
                  .userRoleId = kRole},
                 "POST", rest + "/ORDERS", "", standard() + role() + prefer(),
                 BodyKinds{{"cutlery", I},
                           {"created_by", S},
                           {"sector_id", S},
                           {"order_comment", S},
                           {"table_id", S},
                           {"branch_id", S}}));
    // Combines the two optional links of the order rows above, table and client, in one body. All
    // four creation calls post to the same path and differ only in which of these keys they
    // include.
    t.append(row(OrdersGroup::postOrderTableWithClientCall,
                 {.supabaseAccessToken = kToken,
                  .cutlery = 4,
                  .orderComment = "",
                  .sectorId = "s-1",
                  .tableId = "t-1",
                  .clientId = "cl-1",
                  .branchId = "b-1",
                  .userRoleId = kRole},
                 "POST", rest + "/ORDERS", "", standard() + role() + prefer(),
                 BodyKinds{{"cutlery", I},
                           {"created_by", S},
                           {"sector_id", S},
                           {"order_comment", S},
                           {"table_id", S},
                           {"client_id", S},
                           {"branch_id", S}}));
    // Creates the order and its payments in one function call instead of a plain insert, so no
    // prefer header is expected. The discount and the total are separate fields: the sample pays
    // 1500.0, takes off 100.0 and passes 1400.0 as the total. The body records only that both are
    // reals.
    t.append(row(OrdersGroup::createSimpleOrderCall,
                 {.supabaseAccessToken = kToken,
                  .orderPaymentMethodsJson = QList<OrderedJson>{paymentLine()},
                  .cashRegisterId = "cr-1",
                  .sectorId = "s-1",
                  .clientId = "cl-1",
                  .discountToApply = 100.0,
                  .total = 1400.0,
                  .userRoleId = kRole},
                 "POST", rpc + "fn_create_order_simple", "", standard() + role(),
                 BodyKinds{{"p_order_payment_methods", A},
                           {"p_cash_register_id", S},
                           {"p_sector_id", S},
                           {"p_client_id", S},
                           {"p_discount_to_apply", R},
                           {"p_total", R}}));
    // The items go in one array together with the order they belong to, so a sub-order and its
    // lines are written by a single request. The quantity inside the item is an integer, though
    // the table sees only the array.
    t.append(row(OrdersGroup::createSubOrderAndSubOrderItemsCall,
                 {.supabaseAccessToken = kToken,
                  .pOrderId = "o-1",
                  .pComment = "",
                  .pSubOrderItemsJson = QList<OrderedJson>{OrderedJson::object(
                      {{"product_variant_id", "pv-1"}, {"quantity", 2}})},
                  .userRoleId = kRole},
                 "POST", rpc + "fn_create_sub_order_and_sub_order_items", "", standard() + role(),
                 BodyKinds{{"p_order_id", S}, {"p_comment", S}, {"p_sub_order_items", A}}));
    t.append(row(OrdersGroup::getOrderCall,
                 {.supabaseAccessToken = kToken, .orderId = "o-1", .userRoleId = kRole}, "GET",
                 rest + "/ORDERS", "order_id=eq.o-1", standard() + role(), {}));
    // The two filter fragments are passed ready-made and appended after the sort order, first
    // orderStatus and then invoicesConditional. Each must bring its own leading &: without it,
    // "paid_at=is.null" would run into "created_at.desc" and corrupt the sort order. The sectors
    // arrive as one comma-separated text and are only wrapped in in.( ), so "s-1,s-2" matches
    // either sector.
    t.append(
        row(OrdersGroup::getOrdersFIlterCall,
            {.supabaseAccessToken = kToken,
             .sectorId = "s-1,s-2",
             .orderStatus = "&paid_at=is.null&order_is_canceled=is.false",
             .startRange = 0,
             .endRange = 14,
             .invoicesConditional = "&order_invoice_id=not.is.null",
             .userRoleId = kRole},
            "GET", rest + "/ORDERS",
            "sector_id=in.(s-1,s-2)&order=created_at.desc&paid_at=is.null&order_is_canceled=is.false&order_"
            "invoice_id=not.is.null",
            standard() + role() + range("0-14"), {}));
    // userRolesId and userRoleId differ by one letter but do different jobs. The first is the list
    // of authors to filter by, the second the role that asks, which appears only in the header.
    t.append(row(OrdersGroup::getOrdersByUserRoleCall,
                 {.supabaseAccessToken = kToken,
                  .startRange = 15,
                  .endRange = 29,
                  .userRolesId = "ur-1,ur-2",
                  .userRoleId = kRole},
                 "GET", rest + "/ORDERS", "created_by=in.(ur-1,ur-2)&order=created_at.desc",
                 standard() + role() + range("15-29"), {}));
    // Sorted by order number instead of creation time, and without a Range header, so the orders
    // of a cash count are requested all at once.
    t.append(row(OrdersGroup::getOrdersByCashCountCall,
                 {.supabaseAccessToken = kToken, .cashCountId = "cc-1", .userRoleId = kRole}, "GET",
                 rest + "/ORDERS", "cash_count_id=eq.cc-1&order=order_number.desc", standard() + role(), {}));
    // The parameters carry no role, yet the header is still expected, with an empty value. The
    // query goes to a view, which offers the order's id directly as a filter column.
    t.append(row(OrdersGroup::getSubOrderItemsByOrderCall, {.supabaseAccessToken = kToken, .orderId = "o-1"},
                 "GET", rest + "/vw_sub_order_items_by_order", "order_id=eq.o-1&order=created_at.desc",
                 standard() + emptyRole(), {}));
    t.append(row(OrdersGroup::getOrderPaymentMethodsCall,
                 {.supabaseAccessToken = kToken, .orderId = "o-1", .userRoleId = kRole}, "GET",
                 rest + "/ORDER_PAYMENT_METHODS", "order_id=eq.o-1", standard() + role(), {}));

    // ---- Orders: changes and payment ----
    t.append(row(OrdersGroup::patchCancelOrderCall,
                 {.supabaseAccessToken = kToken, .orderId = "o-1", .userRoleId = kRole}, "PATCH",
                 rest + "/ORDERS", "order_id=eq.o-1", standard() + role(),
                 BodyKinds{{"order_is_canceled", T}}));
    // Cancelling has the same shape at three levels: the order, the sub-order and the single item.
    // Each level has its own table, id column and flag, and the flag is expected to be true in
    // each body. Mixing two levels would filter on a column that may not exist in the table.
    t.append(row(OrdersGroup::patchCancelSubOrderCall,
                 {.supabaseAccessToken = kToken, .subOrderId = "so-1", .userRoleId = kRole}, "PATCH",
                 rest + "/SUB_ORDERS", "sub_order_id=eq.so-1", standard() + role(),
                 BodyKinds{{"sub_order_is_canceled", T}}));
    t.append(row(OrdersGroup::patchCancelSubOrderItemCall,
                 {.supabaseAccessToken = kToken, .subOrderItemId = "soi-1", .userRoleId = kRole}, "PATCH",
                 rest + "/SUB_ORDER_ITEMS", "sub_order_item_id=eq.soi-1", standard() + role(),
                 BodyKinds{{"sub_order_item_is_canceled", T}}));
    // The closing time is supplied by the caller as text, not set by the server. The reopening row
    // below undoes this same column.
    t.append(row(OrdersGroup::patchCloseOrderCall,
                 {.supabaseAccessToken = kToken,
                  .orderId = "o-1",
                  .closingAt = "2024-05-01 13:45:10.000Z",
                  .userRoleId = kRole},
                 "PATCH", rest + "/ORDERS", "order_id=eq.o-1", standard() + role(),
                 BodyKinds{{"closing_at", S}}));
    // Reopening writes null over the closing time. The key has to be in the body for that, since a
    // PATCH without it would leave the order closed.
    t.append(row(OrdersGroup::patchReopenOrderCall,
                 {.supabaseAccessToken = kToken, .orderId = "o-1", .userRoleId = kRole}, "PATCH",
                 rest + "/ORDERS", "order_id=eq.o-1", standard() + role(), BodyKinds{{"closing_at", N}}));
    // Both fields are sent in one PATCH, so changing only the comment still means passing the
    // current cutlery count, and the other way round.
    t.append(row(OrdersGroup::patchCommentAndCutleryCall,
                 {.supabaseAccessToken = kToken,
                  .orderId = "o-1",
                  .orderComment = "sin sal",
                  .cutlery = 3,
                  .userRoleId = kRole},
                 "PATCH", rest + "/ORDERS", "order_id=eq.o-1", standard() + role(),
                 BodyKinds{{"order_comment", S}, {"cutlery", I}}));
    // Adding and removing a client are the same request on the same column, once with an id and
    // once with null in the next row.
    t.append(row(OrdersGroup::patchAddClientToOrderCall,
                 {.supabaseAccessToken = kToken, .orderId = "o-1", .clientId = "cl-1", .userRoleId = kRole},
                 "PATCH", rest + "/ORDERS", "order_id=eq.o-1", standard() + role(),
                 BodyKinds{{"client_id", S}}));
    t.append(row(OrdersGroup::patchDeleteClientFromOrderCall,
                 {.supabaseAccessToken = kToken, .orderId = "o-1", .userRoleId = kRole}, "PATCH",
                 rest + "/ORDERS", "order_id=eq.o-1", standard() + role(), BodyKinds{{"client_id", N}}));
    // The percentage has no value among the parameters and is expected as null, while the amount
    // and the balance are reals. Sending the null explicitly means that an earlier percentage does
    // not stay on the order beside the new amounts.
    t.append(row(OrdersGroup::patchApplyDiscountsToOrderCall,
                 {.supabaseAccessToken = kToken,
                  .orderId = "o-1",
                  .discountAmount = 200.0,
                  .discountBalance = 50.0,
                  .userRoleId = kRole},
                 "PATCH", rest + "/ORDERS", "order_id=eq.o-1", standard() + role(),
                 BodyKinds{{"discount_balance", R}, {"discount_amount", R}, {"discount_percentage", N}}));
    // Payment carries the acting role like every other write.
    t.append(row(OrdersGroup::payOrderCall,
                 {.supabaseAccessToken = kToken,
                  .pOrderPaymentMethodsJson = QList<OrderedJson>{paymentLine()},
                  .pCashRegisterId = "cr-1",
                  .pOrderId = "o-1",
                  .userRoleId = kRole},
                 "POST", rpc + "fn_pay_order", "", standard() + role(),
                 BodyKinds{{"p_order_payment_methods", A}, {"p_cash_register_id", S}, {"p_order_id", S}}));

    // ---- Invoices and metrics ----
    t.append(row(InvoicesGroup::postCreateArgInvoiceCall,
                 {.supabaseAccessToken = kToken,
                  .tipoComprobante = 1,
                  .puntoVenta = 3,
                  .tipoDocumentoComprador = 80,
                  .numeroDocumentoComprador = Q_INT64_C(20123456789),
                  .orderId = "o-1",
                  .userRoleId = kRole},
                 "POST", rpc + "fn_create_arg_invoice", "", standard() + role(),
                 BodyKinds{{"p_tipo_comprobante", I},
                           {"p_punto_venta", I},
                           {"p_tipo_documento_comprador", I},
                           {"p_numero_documento_comprador", I},
                           {"p_order_id", S}}));
    // Two ids are easily confused here. This row reads the record that links to an order by
    // order_invoice_id, while the next one reads ARG_INVOICES by arg_invoice_id.
    t.append(row(InvoicesGroup::getOrderInvoiceByIDCall,
                 {.supabaseAccessToken = kToken, .orderInvoiceId = "oi-1", .userRoleId = kRole}, "GET",
                 rest + "/ORDER_INVOICES", "order_invoice_id=eq.oi-1", standard() + role(), {}));
    t.append(row(InvoicesGroup::getArgInvoiceByIDCall,
                 {.supabaseAccessToken = kToken, .argInvoiceId = "ai-1", .userRoleId = kRole}, "GET",
                 rest + "/ARG_INVOICES", "arg_invoice_id=eq.ai-1", standard() + role(), {}));
    // Only the branch has a p_ prefix; the other three keys do not. The REST backend matches JSON
    // keys to the function's arguments by name, so the mixed spelling has to be kept. The dates
    // are passed and expected as text.
    t.append(row(MetricsGroup::postReadMetricsCall,
                 {.supabaseAccessToken = kToken,
                  .pBranchId = "b-1",
                  .periodFilter = "3M",
                  .startDate = "04/04/1998",
                  .endDate = "04/04/1998",
                  .userRoleId = kRole},
                 "POST", rpc + "fn_metrics", "", standard() + role(),
                 BodyKinds{{"p_branch_id", S}, {"period_filter", S}, {"start_date", S}, {"end_date", S}}));
    // Takes no role, so the standard headers stand alone, unlike in the metrics row above.
    t.append(row(MetricsGroup::getClientsQuantityByCompanyCall,
                 {.supabaseAccessToken = kToken, .companyId = "co-1"}, "GET",
                 rest + "/vw_clients_quantity_by_company", "company_id=eq.co-1", standard(), {}));

    // ---- Cash registers and counts ----
    t.append(row(
        CashRegistersGroup::getCashCountFilterCall,
        {.supabaseAccessToken = kToken,
         .cashRegisterId = "cr-1,cr-2",
         .startRange = 0,
         .endRange = 14,
         .cashCountStatus = "&closed_at=not.is.null",
         .differenceFilter = "&difference=gt.0",
         .userRoleId = kRole},
        "GET", rest + "/CASH_COUNTS",
        "cash_register_id=in.(cr-1,cr-2)&order=cash_count_number.desc&closed_at=not.is.null&difference=gt.0",
        standard() + role() + range("0-14"), {}));
    // Reads one cash count by its own id. There is no sort order or range, since at most one row
    // is meant to match.
    t.append(row(CashRegistersGroup::getCashCountCall,
                 {.supabaseAccessToken = kToken, .cashCountId = "cc-1", .userRoleId = kRole}, "GET",
                 rest + "/CASH_COUNTS", "cash_count_id=eq.cc-1", standard() + role(), {}));
    t.append(row(CashRegistersGroup::getCashCountPaymentMethodsCall,
                 {.supabaseAccessToken = kToken, .cashCountId = "cc-1", .userRoleId = kRole}, "GET",
                 rest + "/CASH_COUNT_PAYMENT_METHODS", "cash_count_id=eq.cc-1", standard() + role(), {}));
    // Like the sub-order item row, this one reads from a view without a role among its parameters,
    // and expects the role header to be present but empty.
    t.append(row(CashRegistersGroup::getCashCountDetailsCall,
                 {.supabaseAccessToken = kToken, .cashCountId = "cc-1"}, "GET",
                 rest + "/vw_cash_count_details", "cash_count_id=eq.cc-1", standard() + emptyRole(), {}));
    // Filters by cash count and sorts by movement number, newest number first. The row after it
    // lists the same table by branch and adds a Range header, because that list is read page by
    // page.
    t.append(row(CashRegistersGroup::getCashRegisterMovementsByCashCountCall,
                 {.supabaseAccessToken = kToken, .cashCountId = "cc-1", .userRoleId = kRole}, "GET",
                 rest + "/CASH_REGISTER_MOVEMENTS",
                 "cash_count_id=eq.cc-1&order=cash_register_movement_number.desc", standard() + role(), {}));
    t.append(row(CashRegistersGroup::getCashRegisterMovementsByBranchCall,
                 {.supabaseAccessToken = kToken,
                  .branchId = "b-1",
                  .startRange = 0,
                  .endRange = 14,
                  .userRoleId = kRole},
                 "GET", rest + "/CASH_REGISTER_MOVEMENTS",
                 "branch_id=eq.b-1&order=cash_register_movement_number.desc",
                 standard() + role() + range("0-14"), {}));
    // The opening amount is passed as text and expected as a string, unlike the other money values
    // in this group, which are reals. created_by has no parameter of its own.
    t.append(
        row(CashRegistersGroup::postCashCountCall,
            {.supabaseAccessToken = kToken,
             .cashRegisterId = "cr-1",
             .initialAmount = "1500.5",
             .initialComment = "apertura",
             .userRoleId = kRole},
            "POST", rest + "/CASH_COUNTS", "", standard() + role(),
            BodyKinds{
                {"cash_register_id", S}, {"initial_amount", S}, {"initial_comment", S}, {"created_by", S}}));
    t.append(row(
        CashRegistersGroup::postCloseCashCountCall,
        {.supabaseAccessToken = kToken,
         .pCashCountPaymentMethodsJson = QList<OrderedJson>{OrderedJson::object(
             {{"cash_count_id", "cc-1"}, {"payment_method_id", "pm-1"}, {"payment_method_amount", 1500.0}})},
         .pFinalCommnet = "cierre",
         .pCashCountId = "cc-1",
         .pTotalSystem = 1500.5,
         .userRoleId = kRole},
        "POST", rpc + "fn_close_cash_count", "", standard() + role(),
        BodyKinds{{"p_cash_count_payment_methods", A},
                  {"p_closed_by", S},
                  {"p_final_commnet", S},
                  {"p_cash_count_id", S},
                  {"p_total_system", R}}));
    // Targets a single cash count by id. The acting role travels only in the header, as a DELETE
    // here has no body that could name it.
    t.append(row(CashRegistersGroup::deleteCashCountCall,
                 {.supabaseAccessToken = kToken, .cashCountId = "cc-1", .userRoleId = kRole}, "DELETE",
                 rest + "/CASH_COUNTS", "cash_count_id=eq.cc-1", standard() + role(), {}));
    t.append(
        row(CashRegistersGroup::postCashRegisterCall,
            {.supabaseAccessToken = kToken,
             .sectorId = "s-1",
             .cashRegisterName = "Caja 1",
             .description = "",
             .branchId = "b-1",
             .userRoleId = kRole},
            "POST", rest + "/CASH_REGISTERS", "", standard() + role(),
            BodyKinds{{"sector_id", S}, {"cash_register_name", S}, {"description", S}, {"branch_id", S}}));
    // The register's id belongs in the filter and not in the body, so the request can rename the
    // register but not change its id. The branch and the sector sent on creation are not part of
    // this update.
    t.append(row(CashRegistersGroup::patchCashRegistersCall,
                 {.supabaseAccessToken = kToken,
                  .cashRegisterId = "cr-1",
                  .cashRegisterName = "Caja 2",
                  .description = "",
                  .userRoleId = kRole},
                 "PATCH", rest + "/CASH_REGISTERS", "cash_register_id=eq.cr-1", standard() + role(),
                 BodyKinds{{"cash_register_name", S}, {"description", S}}));
    t.append(row(CashRegistersGroup::deleteCashRegisterCall,
                 {.supabaseAccessToken = kToken, .cashRegisterId = "cr-1", .userRoleId = kRole}, "DELETE",
                 rest + "/CASH_REGISTERS", "cash_register_id=eq.cr-1", standard() + role(), {}));
    // The amount is signed, and the sample passes -250.5. Its expected kind is real either way, so
    // the sign is not something this row pins down.
    t.append(row(CashRegistersGroup::postCashRegisterMovementCall,
                 {.supabaseAccessToken = kToken,
                  .cashRegisterId = "cr-1",
                  .cashRegisterMovementAmount = -250.5,
                  .paymentMethodId = "pm-1",
                  .cashRegisterMovementComment = "proveedor",
                  .branchId = "b-1",
                  .userRoleId = kRole},
                 "POST", rest + "/CASH_REGISTER_MOVEMENTS", "", standard() + role(),
                 BodyKinds{{"cash_register_id", S},
                           {"payment_method_id", S},
                           {"cash_register_movement_amount", R},
                           {"cash_register_movement_comment", S},
                           {"created_by", S},
                           {"branch_id", S}}));

    // ---- Menu catalogue ----
    t.append(row(MenuManagmentGroup::postCategoryCall,
                 {.supabaseAccessToken = kToken,
                  .categoryName = "Bebidas",
                  .description = "",
                  .branchId = "b-1",
                  .photoUrl = "",
                  .photoBlurHash = "",
                  .isActive = true,
                  .userRoleId = kRole},
                 "POST", rest + "/CATEGORIES", "", standard() + role(),
                 BodyKinds{{"category_name", S},
                           {"description", S},
                           {"branch_id", S},
                           {"photo_url", S},
                           {"photo_blur_hash", S},
                           {"is_active", T}}));
    // Passes false where the creation row passes true, so the two rows cover both values of
    // is_active. The branch is sent on creation only; here the category is found by its own id.
    t.append(row(MenuManagmentGroup::patchCategoryCall,
                 {.supabaseAccessToken = kToken,
                  .categoryId = "cat-1",
                  .categoryName = "Bebidas",
                  .description = "",
                  .photoUrl = "",
                  .photoBlurHash = "",
                  .isActive = false,
                  .userRoleId = kRole},
                 "PATCH", rest + "/CATEGORIES", "category_id=eq.cat-1", standard() + role(),
                 BodyKinds{{"category_name", S},
                           {"description", S},
                           {"photo_url", S},
                           {"photo_blur_hash", S},
                           {"is_active", F}}));
    t.append(row(MenuManagmentGroup::deleteCategoryCall,
                 {.supabaseAccessToken = kToken, .categoryId = "cat-1", .userRoleId = kRole}, "DELETE",
                 rest + "/CATEGORIES", "category_id=eq.cat-1", standard() + role(), {}));
    // Description, photo address and blur hash are not given among the parameters, yet all three
    // keys are expected with string values. An omitted text therefore has to arrive as a string,
    // not as null and not as a missing key.
    t.append(row(MenuManagmentGroup::postSubcategoryCall,
                 {.supabaseAccessToken = kToken,
                  .categoryId = "cat-1",
                  .subcategoryName = "Gaseosas",
                  .isActive = true,
                  .userRoleId = kRole},
                 "POST", rest + "/SUBCATEGORIES", "", standard() + role(),
                 BodyKinds{{"category_id", S},
                           {"subcategory_name", S},
                           {"description", S},
                           {"photo_url", S},
                           {"photo_blur_hash", S},
                           {"is_active", T}}));
    // Two ids with separate jobs: subcategory_id in the filter picks the row to change, and
    // category_id in the body is written to it, so the same call can place the subcategory under
    // another category.
    t.append(row(MenuManagmentGroup::patchSubcategoryCall,
                 {.supabaseAccessToken = kToken,
                  .categoryId = "cat-1",
                  .subcategoryName = "Gaseosas",
                  .subcategoryId = "sub-1",
                  .isActive = false,
                  .userRoleId = kRole},
                 "PATCH", rest + "/SUBCATEGORIES", "subcategory_id=eq.sub-1", standard() + role(),
                 BodyKinds{{"category_id", S},
                           {"subcategory_name", S},
                           {"description", S},
                           {"photo_url", S},
                           {"photo_blur_hash", S},
                           {"is_active", F}}));
    t.append(row(MenuManagmentGroup::deleteSubcategoryCall,
                 {.supabaseAccessToken = kToken, .subcategoryId = "sub-1", .userRoleId = kRole}, "DELETE",
                 rest + "/SUBCATEGORIES", "subcategory_id=eq.sub-1", standard() + role(), {}));
    // One function covers creating and updating. The product id is nullopt here and the variant id
    // is not given, which describes a new product, and both are still expected as strings, not
    // nulls. The same holds for the empty subcategory id and for the two photo fields. Compare the
    // permission flags of the role row further down, where an omitted value is expected as null.
    t.append(row(MenuManagmentGroup::postCreateOrUpdateProductAndVariantConditionalCall,
                 {.supabaseAccessToken = kToken,
                  .pName = "Agua",
                  .pDescription = "",
                  .pProductId = std::nullopt,
                  .pCategoryId = "cat-1",
                  .pSubcategoryId = std::nullopt,
                  .pBranchId = "b-1",
                  .pHasVariants = false,
                  .pPrice = 1500.0,
                  .pProductVariantNumber = 12,
                  .pIsActive = true,
                  .userRoleId = kRole},
                 "POST", rpc + "fn_create_or_update_product_and_product_variant_conditional", "",
                 standard() + role(),
                 BodyKinds{{"p_name", S},
                           {"p_description", S},
                           {"p_product_id", S},
                           {"p_product_variant_id", S},
                           {"p_category_id", S},
                           {"p_subcategory_id", S},
                           {"p_has_variants", F},
                           {"p_branch_id", S},
                           {"p_price", R},
                           {"p_product_variant_number", I},
                           {"p_photo_url", S},
                           {"p_photo_blur_hash", S},
                           {"p_is_active", T}}));
    // Deleting a product and deleting a single variant go to different tables, each filtered by
    // its own id column.
    t.append(row(MenuManagmentGroup::deleteProductCall,
                 {.supabaseAccessToken = kToken, .productId = "p-1", .userRoleId = kRole}, "DELETE",
                 rest + "/PRODUCTS", "product_id=eq.p-1", standard() + role(), {}));
    t.append(row(MenuManagmentGroup::deleteProductVariantCall,
                 {.supabaseAccessToken = kToken, .productVariantId = "pv-1", .userRoleId = kRole}, "DELETE",
                 rest + "/PRODUCT_VARIANTS", "product_variant_id=eq.pv-1", standard() + role(), {}));
    // Sorted by creation time with the newest entry first. No role is passed, so only the standard
    // headers are expected.
    t.append(row(MenuManagmentGroup::getProductVariantHistoryCall,
                 {.supabaseAccessToken = kToken, .productVariantId = "pv-1"}, "GET",
                 rest + "/PRODUCT_VARIANT_HISTORY", "product_variant_id=eq.pv-1&order=created_at.desc",
                 standard(), {}));

    // ---- Company settings ----
    t.append(row(CompanySettingsGroup::getBranchesByCompanyCall,
                 {.supabaseAccessToken = kToken, .companyId = "co-1"}, "GET", rest + "/BRANCHES",
                 "company_id=eq.co-1&order=branch_number.asc",
                 standard() + HeaderList{{"company_id", "co-1"}}, {}));
    // populate is a boolean parameter that leaves the body and travels as a header, so it is
    // expected as the text "false" and not as a JSON kind. The branch number, by contrast, is an
    // ordinary integer field.
    t.append(row(CompanySettingsGroup::postBranchCall,
                 {.supabaseAccessToken = kToken,
                  .companyId = "co-1",
                  .branchName = "Centro",
                  .address = "Av. 1",
                  .phoneNumber = "11",
                  .branchNumber = 4,
                  .userRoleId = kRole,
                  .populate = false},
                 "POST", rest + "/BRANCHES", "", standard() + role() + HeaderList{{"populate", "false"}},
                 BodyKinds{{"company_id", S},
                           {"branch_name", S},
                           {"address", S},
                           {"phone_number", S},
                           {"branch_number", I}}));
    // No branch number is given, and the body is expected to hold the key with null. An omitted
    // number thus behaves unlike an omitted text, which other rows expect as a string.
    t.append(row(CompanySettingsGroup::patchBranchCall,
                 {.supabaseAccessToken = kToken,
                  .branchId = "b-1",
                  .branchName = "Centro",
                  .address = "Av. 1",
                  .phoneNumber = "11",
                  .userRoleId = kRole},
                 "PATCH", rest + "/BRANCHES", "branch_id=eq.b-1", standard() + role(),
                 BodyKinds{{"branch_name", S}, {"address", S}, {"phone_number", S}, {"branch_number", N}}));
    // Four of the eight expected texts, among them legal_name and start_of_activities, are not
    // supplied by the row and are still expected as strings. Because a PATCH writes each key it is
    // sent, a caller that wants to keep such a column has to pass its current value.
    t.append(row(CompanySettingsGroup::patchCompanyCompleteCall,
                 {.supabaseAccessToken = kToken,
                  .companyId = "co-1",
                  .companyName = "Velmora SA",
                  .taxIdentification = "30712345678",
                  .userRoleId = kRole,
                  .taxSituation = "Responsable Inscripto"},
                 "PATCH", rest + "/COMPANIES", "company_id=eq.co-1", standard() + role(),
                 BodyKinds{{"company_name", S},
                           {"legal_name", S},
                           {"start_of_activities", S},
                           {"address", S},
                           {"description", S},
                           {"tax_identification", S},
                           {"tax_situation", S},
                           {"gross_income_number", S}}));
    // The smaller variant of the update above. Its body leaves out the legal and tax fields
    // altogether, so those columns keep what they hold.
    t.append(row(CompanySettingsGroup::patchCompanyEssentialCall,
                 {.supabaseAccessToken = kToken,
                  .companyId = "co-1",
                  .companyName = "Velmora SA",
                  .userRoleId = kRole},
                 "PATCH", rest + "/COMPANIES", "company_id=eq.co-1", standard() + role(),
                 BodyKinds{{"company_name", S}, {"address", S}, {"description", S}}));
    // Writes the address of the image and its blur hash together, so the placeholder and the
    // picture change in the same request. The image itself is not part of it.
    t.append(row(CompanySettingsGroup::patchCompanyPhotoCall,
                 {.supabaseAccessToken = kToken,
                  .companyId = "co-1",
                  .photoUrl = "https://x/y.png",
                  .photoBlurHash = "LEHV6n",
                  .userRoleId = kRole},
                 "PATCH", rest + "/COMPANIES", "company_id=eq.co-1", standard() + role(),
                 BodyKinds{{"photo_url", S}, {"photo_blur_hash", S}}));
    // Combines four kinds in one body. The bonus amount 1500.0 and the percentage 5.0 are reals in
    // spite of having no fraction, the daily limit 2 and the time 30 are integers, and the two
    // switches are pinned to true and false.
    t.append(row(CompanySettingsGroup::patchCompanyLoyaltyCall,
                 {.supabaseAccessToken = kToken,
                  .companyId = "co-1",
                  .firstTimeBonus = true,
                  .firstTimeBonusAmount = 1500.0,
                  .cashbackPerOrder = false,
                  .cashbackPercentage = 5.0,
                  .redemptionLimitPerDay = 2,
                  .timeToRedeem = 30,
                  .userRoleId = kRole},
                 "PATCH", rest + "/COMPANIES", "company_id=eq.co-1", standard() + role(),
                 BodyKinds{{"first_time_bonus", T},
                           {"first_time_bonus_amount", R},
                           {"cashback_per_order", F},
                           {"cashback_percentage", R},
                           {"redemption_limit_per_day", I},
                           {"time_to_redeem", I}}));
    t.append(row(CompanySettingsGroup::postPaymentMethodCall,
                 {.supabaseAccessToken = kToken,
                  .companyId = "co-1",
                  .paymentMethodName = "Efectivo",
                  .userRoleId = kRole},
                 "POST", rest + "/PAYMENT_METHODS", "", standard() + role(),
                 BodyKinds{{"company_id", S}, {"payment_method_name", S}, {"description", S}}));
    // The description is not supplied and is expected as a string, as in the creation row above.
    // The company id is missing from the body, so the update cannot move the method to another
    // company.
    t.append(row(CompanySettingsGroup::patchPaymentMethodCall,
                 {.supabaseAccessToken = kToken,
                  .paymentMethodName = "Débito",
                  .paymentMethodId = "pm-1",
                  .userRoleId = kRole},
                 "PATCH", rest + "/PAYMENT_METHODS", "payment_method_id=eq.pm-1", standard() + role(),
                 BodyKinds{{"payment_method_name", S}, {"description", S}}));
    t.append(row(CompanySettingsGroup::deletePaymentMethodCall,
                 {.supabaseAccessToken = kToken, .paymentMethodId = "pm-1", .userRoleId = kRole}, "DELETE",
                 rest + "/PAYMENT_METHODS", "payment_method_id=eq.pm-1", standard() + role(), {}));
    // The company's id is not given, since the sample names only a branch, but its key is still
    // expected, as a string. The integer selects what the function deletes.
    t.append(row(CompanySettingsGroup::postDeleteDataCall,
                 {.supabaseAccessToken = kToken, .pTypeDelete = 1, .pBranchId = "b-1", .userRoleId = kRole},
                 "POST", rpc + "fn_delete_data", "", standard() + role(),
                 BodyKinds{{"p_type_delete", I}, {"p_branch_id", S}, {"p_company_id", S}}));
    // Runs without an access token, like the other calls that take a user id from their parameters
    // under anonymous headers. The keys carry no p_ prefix here and have to match the function's
    // argument names as they are.
    t.append(row(CompanySettingsGroup::postInitialSetupFunctionCall,
                 {.email = "ana@x.com",
                  .phoneNumber = "11",
                  .userName = "Ana",
                  .surname = "Paz",
                  .companyName = "Velmora SA",
                  .userId = "u-1",
                  .birthDate = "2001-05-04 03:00:00.000Z",
                  .nationalIdentityNumber = "30111222"},
                 "POST", rpc + "fn_initial_setup", "", anonymous(),
                 BodyKinds{{"email", S},
                           {"phone_number", S},
                           {"user_name", S},
                           {"surname", S},
                           {"company_name", S},
                           {"user_id", S},
                           {"birth_date", S},
                           {"national_identity_number", S}}));
    {
        // The body is put together in steps because most of its fields share one kind. It starts
        // with the five fields written out here: four texts and the one permission that the sample
        // sets to true. The role id is nullopt, which stands for a new role, and is nevertheless
        // expected as a string.
        BodyKinds roleBody{{"p_company_id", S},
                           {"p_role_name", S},
                           {"p_description", S},
                           {"p_role_id", S},
                           {"p_order_c", T}};
        // The permissions that the sample leaves unset. They are expected as null and not as
        // false, so the function can tell "not stated" from "denied". A new permission that the
        // sample does not set belongs in this list.
        const char *nullFlags[] = {"p_read_all_orders",
                                   "p_order_u",
                                   "p_order_d",
                                   "p_user_role_c",
                                   "p_user_role_d",
                                   "p_menu_c",
                                   "p_menu_u",
                                   "p_menu_d",
                                   "p_branch_c",
                                   "p_branch_u",
                                   "p_company_u",
                                   "p_role_and_role_permissions_c",
                                   "p_role_and_role_permissions_u",
                                   "p_role_and_role_permissions_d",
                                   "p_cash_count_c",
                                   "p_cash_count_r",
                                   "p_close_cash_count",
                                   "p_cash_count_d",
                                   "p_payment_method_c",
                                   "p_payment_method_u",
                                   "p_payment_method_d",
                                   "p_cash_register_c",
                                   "p_cash_register_u",
                                   "p_cash_register_d",
                                   "p_shift_c",
                                   "p_shift_u",
                                   "p_shift_d",
                                   "p_invite_user",
                                   "p_read_my_orders",
                                   "p_read_metrics",
                                   "p_delete_sales",
                                   "p_delete_menu_management",
                                   "p_delete_branch",
                                   "p_reset_company_data",
                                   "p_create_cash_register_movement",
                                   "p_read_all_cash_register_movements",
                                   "p_read_my_cash_register_movements",
                                   "p_sectors_and_tables_c",
                                   "p_sectors_and_tables_u",
                                   "p_sectors_and_tables_d"};
        // Adds forty null fields to the five above. With the one appended after the loop, the
        // expected body has 46 fields.
        for (const char *flag : nullFlags)
            roleBody.append({flag, N});
        // The one permission passed as false. Together with p_order_c as true and the loop's
        // nulls, it covers all three states of a flag and shows that an explicit false is not
        // turned into null.
        roleBody.append({"p_manage_invoices", F});
        t.append(row(CompanySettingsGroup::postCreateOrUpdateRoleAndPermissionsCall,
                     {.supabaseAccessToken = kToken,
                      .companyId = "co-1",
                      .orderC = true,
                      .roleName = "Mozo",
                      .description = "",
                      .roleId = std::nullopt,
                      .userRoleId = kRole,
                      .manageInvoices = false},
                     "POST", rpc + "fn_create_or_update_role_and_role_permissions", "", standard() + role(),
                     roleBody));
    }
    t.append(row(CompanySettingsGroup::deleteRoleCall,
                 {.supabaseAccessToken = kToken, .roleId = "ro-1", .userRoleId = kRole}, "DELETE",
                 rest + "/ROLES", "role_id=eq.ro-1", standard() + role(), {}));

    // ---- Branch setup ----
    t.append(row(BranchSettingsGroup::postSectorCall,
                 {.supabaseAccessToken = kToken,
                  .branchId = "b-1",
                  .sectorName = "Salón",
                  .description = "",
                  .userRoleId = kRole},
                 "POST", rest + "/SECTORS", "", standard() + role() + prefer(),
                 BodyKinds{{"branch_id", S}, {"sector_name", S}, {"description", S}}));
    // Leaves out the description among the parameters but expects it in the body as a string, so a
    // rename also writes that column.
    t.append(
        row(BranchSettingsGroup::patchSectorCall,
            {.supabaseAccessToken = kToken, .sectorId = "s-1", .sectorName = "Terraza", .userRoleId = kRole},
            "PATCH", rest + "/SECTORS", "sector_id=eq.s-1", standard() + role(),
            BodyKinds{{"sector_name", S}, {"description", S}}));
    t.append(row(BranchSettingsGroup::deleteSectorCall,
                 {.supabaseAccessToken = kToken, .sectorId = "s-1", .userRoleId = kRole}, "DELETE",
                 rest + "/SECTORS", "sector_id=eq.s-1", standard() + role(), {}));
    // The position is a pair of integers. No table number is passed, and no table_number key is
    // expected on creation.
    t.append(
        row(BranchSettingsGroup::postTableCall,
            {.supabaseAccessToken = kToken, .sectorId = "s-1", .xAxis = 2, .yAxis = 3, .userRoleId = kRole},
            "POST", rest + "/TABLES", "", standard() + role(),
            BodyKinds{{"sector_id", S}, {"x_axis", I}, {"y_axis", I}}));
    // The number is passed as the integer 12 but expected as a string, while the two coordinates
    // stay integers. The conversion is part of what this row describes.
    t.append(row(BranchSettingsGroup::patchTableCall,
                 {.supabaseAccessToken = kToken,
                  .tableId = "t-1",
                  .tableNumber = 12,
                  .xAxis = 2,
                  .yAxis = 3,
                  .userRoleId = kRole},
                 "PATCH", rest + "/TABLES", "table_id=eq.t-1", standard() + role(),
                 BodyKinds{{"table_number", S}, {"x_axis", I}, {"y_axis", I}}));
    t.append(row(BranchSettingsGroup::deleteTableCall,
                 {.supabaseAccessToken = kToken, .tableId = "t-1", .userRoleId = kRole}, "DELETE",
                 rest + "/TABLES", "table_id=eq.t-1", standard() + role(), {}));
    // Start and end are full timestamps passed as text, though a shift is about the time of day.
    // The description is not given and is expected as a string.
    t.append(row(
        BranchSettingsGroup::postShiftsCall,
        {.supabaseAccessToken = kToken,
         .branchId = "b-1",
         .shiftName = "Mañana",
         .startTime = "2024-05-01 11:00:00.000Z",
         .endTime = "2024-05-01 19:00:00.000Z",
         .userRoleId = kRole},
        "POST", rest + "/SHIFTS", "", standard() + role(),
        BodyKinds{
            {"branch_id", S}, {"shift_name", S}, {"description", S}, {"start_time", S}, {"end_time", S}}));
    // Passes only a new name, yet both times and the description are expected in the body as
    // strings, and so as neither null nor missing. A caller has to pass the current times if they
    // are to survive a rename.
    t.append(
        row(BranchSettingsGroup::patchShiftCall,
            {.supabaseAccessToken = kToken, .shiftId = "sh-1", .shiftName = "Tarde", .userRoleId = kRole},
            "PATCH", rest + "/SHIFTS", "shift_id=eq.sh-1", standard() + role(),
            BodyKinds{{"shift_name", S}, {"description", S}, {"start_time", S}, {"end_time", S}}));
    t.append(row(BranchSettingsGroup::deleteShiftCall,
                 {.supabaseAccessToken = kToken, .shiftId = "sh-1", .userRoleId = kRole}, "DELETE",
                 rest + "/SHIFTS", "shift_id=eq.sh-1", standard() + role(), {}));
    // Returns the list by value; the only caller stores it in a static, so the rows are not built
    // again.
    return t;
}
} // namespace

// Hands out a reference to one shared list that lives until the program ends, so callers can keep
// references to its rows.
const QList<ExpectedCall> &callTable()
{
    // Initialised on the first call, which C++ guarantees to happen once even with several
    // threads. Building late also matters for order: the rows copy strings from namespace scope,
    // and those exist for certain only once static initialisation is over, so the first call
    // should not come from another file's global initialiser.
    static const QList<ExpectedCall> table = buildTable();
    return table;
}

} // namespace calls_test
