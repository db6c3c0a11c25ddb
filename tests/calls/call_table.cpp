#include "call_table.h"

#include "backend/api_requests/api_calls.h"
#include "call_fixture.h"

namespace calls_test {

namespace {
const QString S = QStringLiteral("string");
const QString I = QStringLiteral("integer");
const QString R = QStringLiteral("real");
const QString T = QStringLiteral("true");
const QString F = QStringLiteral("false");
const QString N = QStringLiteral("null");
const QString A = QStringLiteral("array");
const QString O = QStringLiteral("object");

// apikey with the backend key, Authorization with the caller's token.
HeaderList standard()
{
    return {{"apikey", kApiKey.toUtf8()}, {"Authorization", "Bearer " + kToken.toUtf8()}};
}
// "Bearer " with no token after it.
HeaderList anonymous()
{
    return {{"apikey", kApiKey.toUtf8()}, {"Authorization", "Bearer"}};
}
HeaderList keyOnly()
{
    return {{"apikey", kApiKey.toUtf8()}};
}
HeaderList role()
{
    return {{"user_role_id", kRole.toUtf8()}};
}
HeaderList emptyRole()
{
    return {{"user_role_id", ""}};
}
HeaderList range(const QByteArray &value)
{
    return {{"Range", value}};
}
HeaderList prefer()
{
    return {{"prefer", "return=representation"}};
}

OrderedJson paymentLine()
{
    return OrderedJson::object(
        {{"order_id", "o-1"}, {"payment_method_id", "pm-1"}, {"order_payment_method_amount", 1500.0}});
}

QList<ExpectedCall> buildTable()
{
    const QString rest = QStringLiteral("/rest/v1");
    const QString rpc = QStringLiteral("/rest/v1/rpc/");
    QList<ExpectedCall> t;

    // ---- Authentication: apikey alone ----
    t.append({"LogInCall",
              [](ApiManager &api) {
                  return AuthenticationGroup::logInCall.call(api, {.email = "ana@x.com", .password = "pw"});
              },
              "POST", "/auth/v1/token", "grant_type=password", keyOnly(),
              BodyKinds{{"password", S}, {"email", S}}});
    t.append({"SignUpCall",
              [](ApiManager &api) {
                  return AuthenticationGroup::signUpCall.call(api, {.email = "ana@x.com", .password = "pw"});
              },
              "POST", "/auth/v1/signup", "", keyOnly(), BodyKinds{{"password", S}, {"email", S}}});
    t.append({"RefreshTokenCall",
              [](ApiManager &api) {
                  return AuthenticationGroup::refreshTokenCall.call(api, {.refreshToken = "rt-1"});
              },
              "POST", "/auth/v1/token", "grant_type=refresh_token", keyOnly(),
              BodyKinds{{"refresh_token", S}}});

    // ---- Users and clients ----
    t.append({"GetUserCall",
              [](ApiManager &api) {
                  return UserAndClientsGroup::getUserCall.call(api, {.supabaseAccessToken = kToken,
                                                                     .userId = "u-1",
                                                                     .branchId = "b-9",
                                                                     .userRoleId = kRole});
              },
              "GET",
              rest + "/USERS",
              "user_id=eq.u-1",
              standard() + role(),
              {}});
    t.append({"GetUsersByCompanyCall",
              [](ApiManager &api) {
                  return UserAndClientsGroup::getUsersByCompanyCall.call(
                      api, {.supabaseAccessToken = kToken, .companyId = "co-1", .userRoleId = kRole});
              },
              "GET",
              rest + "/vw_users_by_company",
              "company_id=eq.co-1&order=user_surname,user_name",
              standard() + role(),
              {}});
    t.append({"GetUserSearchCall",
              [](ApiManager &api) {
                  return UserAndClientsGroup::getUserSearchCall.call(
                      api, {.supabaseAccessToken = kToken, .search = "ana@x.com"});
              },
              "GET",
              rest + "/vw_user_search",
              "or=(email.eq.\"ana@x.com\",phone_number.eq.\"ana@x.com\",national_identity_number.eq.\"ana@x."
              "com\")",
              standard(),
              {}});
    t.append({"InvitationUserLookupCall",
              [](ApiManager &api) {
                  return UserAndClientsGroup::invitationUserLookupCall.call(
                      api, {.supabaseAccessToken = kToken, .search = "ana@x.com", .userRoleId = kRole});
              },
              "POST", rpc + "fn_invitation_user_lookup", "", standard() + role(),
              BodyKinds{{"p_search", S}}});
    t.append({"GetBranchesandRolesUserCall",
              [](ApiManager &api) {
                  return UserAndClientsGroup::getBranchesandRolesUserCall.call(
                      api, {.supabaseAccessToken = kToken, .userId = "u-1", .companyId = "co-1"});
              },
              "GET",
              rest + "/vw_user_roles_by_branch",
              "user_id=eq.u-1&company_id=eq.co-1",
              standard(),
              {}});
    t.append({"PostUserRoleCall",
              [](ApiManager &api) {
                  return UserAndClientsGroup::postUserRoleCall.call(api, {.supabaseAccessToken = kToken,
                                                                          .roleId = "r-1",
                                                                          .userId = "u-1",
                                                                          .branchId = "b-1",
                                                                          .userRoleId = kRole});
              },
              "POST", rest + "/USER_ROLES", "", standard() + role(),
              BodyKinds{{"role_id", S}, {"user_id", S}, {"branch_id", S}}});
    t.append({"DeleteUserRoleCall",
              [](ApiManager &api) {
                  return UserAndClientsGroup::deleteUserRoleCall.call(api, {.supabaseAccessToken = kToken,
                                                                            .userRoleId = "ur-7",
                                                                            .deletedBy = kRole,
                                                                            .branchId = "b-1"});
              },
              "DELETE",
              rest + "/USER_ROLES",
              "user_role_id=eq.ur-7",
              standard() + HeaderList{{"deleted_by", kRole.toUtf8()}},
              {}});
    t.append({"GetInvitedUsersCall",
              [](ApiManager &api) {
                  return UserAndClientsGroup::getInvitedUsersCall.call(
                      api, {.supabaseAccessToken = kToken, .companyId = "co-1", .userRoleId = kRole});
              },
              "GET",
              rest + "/INVITED_USERS",
              "company_id=eq.co-1",
              standard() + role(),
              {}});
    t.append({"PostInvitedUserCall",
              [](ApiManager &api) {
                  return UserAndClientsGroup::postInvitedUserCall.call(
                      api, {.supabaseAccessToken = kToken,
                            .invitedUserName = "Ana",
                            .invitedUserSurname = "Paz",
                            .invitedUserNationalIdentityNumber = "30111222",
                            .invitedUserPhoneNumber = "1144445555",
                            .invitedUserEmail = "ana@x.com",
                            .branchId = "b-1",
                            .roleId = "r-1",
                            .createdBy = kRole,
                            .companyId = "co-1"});
              },
              "POST", rest + "/INVITED_USERS", "", standard() + role(),
              BodyKinds{{"branch_id", S},
                        {"role_id", S},
                        {"invited_user_name", S},
                        {"invited_user_surname", S},
                        {"invited_user_national_identity_number", S},
                        {"invited_user_phone_number", S},
                        {"invited_user_email", S},
                        {"created_by", S},
                        {"company_id", S}}});
    t.append({"DeleteUserInvitationCall",
              [](ApiManager &api) {
                  return UserAndClientsGroup::deleteUserInvitationCall.call(
                      api, {.supabaseAccessToken = kToken, .invitedUserId = "iu-1", .userRoleId = kRole});
              },
              "DELETE",
              rest + "/INVITED_USERS",
              "invited_user_id=eq.iu-1",
              standard() + role(),
              {}});
    t.append({"GetInvitedUserInformationCall",
              [](ApiManager &api) {
                  return UserAndClientsGroup::getInvitedUserInformationCall.call(
                      api, {.invitedUserEmail = "ana@x.com"});
              },
              "POST", rpc + "fn_invited_user_information", "", anonymous(),
              BodyKinds{{"p_invited_user_email", S}}});
    t.append({"PostAddUserFromInvitedUserCall",
              [](ApiManager &api) {
                  return UserAndClientsGroup::postAddUserFromInvitedUserCall.call(
                      api, {.invitedUserId = "iu-1",
                            .userId = "u-1",
                            .phoneNumber = "1144445555",
                            .userName = "Ana",
                            .userSurname = "Paz",
                            .birthDate = "2001-05-04 03:00:00.000Z",
                            .nationalIdentityNumber = "30111222"});
              },
              "POST", rpc + "fn_add_user_from_invited_user", "", anonymous(),
              BodyKinds{{"p_invited_user_id", S},
                        {"p_user_id", S},
                        {"p_phone_number", S},
                        {"p_user_name", S},
                        {"p_user_surname", S},
                        {"p_birth_date", S},
                        {"p_national_identity_number", S}}});
    t.append({"AcceptInvitationCall",
              [](ApiManager &api) {
                  return UserAndClientsGroup::acceptInvitationCall.call(
                      api, {.supabaseAccessToken = kToken, .invitedUserId = "iu-1"});
              },
              "POST", rpc + "fn_accept_invitation", "", standard(), BodyKinds{{"p_invited_user_id", S}}});
    t.append({"GetClientCall",
              [](ApiManager &api) {
                  return UserAndClientsGroup::getClientCall.call(
                      api, {.supabaseAccessToken = kToken, .clientId = "cl-1"});
              },
              "GET",
              rest + "/CLIENTS",
              "client_id=eq.cl-1",
              standard(),
              {}});
    t.append(
        {"SearchClientsByCompanyCall",
         [](ApiManager &api) {
             return UserAndClientsGroup::searchClientsByCompanyCall.call(
                 api, {.supabaseAccessToken = kToken, .companyId = "co-1", .search = "ana"});
         },
         "GET",
         rest + "/vw_clients_info_for_company",
         "company_id=eq.co-1&or=(client_name.ilike.\"*ana*\",client_surname.ilike.\"*ana*\","
         "national_identity_number.ilike.\"*ana*\",email.ilike.\"*ana*\")&order=client_surname,client_name",
         standard() + range("-"),
         {}});
    t.append({"GetLastClientBalanceByCompanyCall",
              [](ApiManager &api) {
                  return UserAndClientsGroup::getLastClientBalanceByCompanyCall.call(
                      api, {.supabaseAccessToken = kToken, .clientId = "cl-1", .companyId = "co-1"});
              },
              "GET",
              rest + "/BALANCE_HISTORY",
              "client_id=eq.cl-1&company_id=eq.co-1&order=balance_history_number.desc&limit=1",
              standard(),
              {}});
    t.append({"GetClientBalanceHistoryByCompanyCall",
              [](ApiManager &api) {
                  return UserAndClientsGroup::getClientBalanceHistoryByCompanyCall.call(
                      api, {.supabaseAccessToken = kToken,
                            .clientId = "cl-1",
                            .companyId = "co-1",
                            .startRange = "15",
                            .endRange = "29"});
              },
              "GET",
              rest + "/BALANCE_HISTORY",
              "client_id=eq.cl-1&company_id=eq.co-1&order=balance_history_number.desc",
              standard() + range("15-29"),
              {}});

    // ---- Cache: standard headers, no role header ----
    t.append({"GetDatabaseStatusCall",
              [](ApiManager &api) {
                  return CacheManagerGroup::getDatabaseStatusCall.call(api, {.supabaseAccessToken = kToken});
              },
              "POST", rpc + "fn_database_status", "", standard(), BodyKinds{}});
    t.append({"GetCacheManagerStatusCall",
              [](ApiManager &api) {
                  return CacheManagerGroup::getCacheManagerStatusCall.call(
                      api, {.supabaseAccessToken = kToken, .branchId = "b-1"});
              },
              "GET",
              rest + "/CACHE_MANAGER_STATUS",
              "branch_id=eq.b-1",
              standard(),
              {}});
    t.append({"GetUserRolesCacheCall",
              [](ApiManager &api) {
                  return CacheManagerGroup::getUserRolesCacheCall.call(
                      api, {.supabaseAccessToken = kToken, .userId = "u-1"});
              },
              "GET",
              rest + "/USER_ROLES",
              "user_id=eq.u-1",
              standard(),
              {}});
#define CACHE_READER(Class, field, table, order)                                                             \
    t.append({#Class,                                                                                        \
              [](ApiManager &api) {                                                                          \
                  return CacheManagerGroup::field.call(api, {.supabaseAccessToken = kToken});                \
              },                                                                                             \
              "GET",                                                                                         \
              rest + table,                                                                                  \
              order,                                                                                         \
              standard(),                                                                                    \
              {}})
    CACHE_READER(GetCompaniesCacheCall, getCompaniesCacheCall, "/COMPANIES", "order=company_name");
    CACHE_READER(GetPaymentMethodsCall, getPaymentMethodsCall, "/PAYMENT_METHODS",
                 "order=payment_method_name");
    CACHE_READER(GetBranchesCacheCall, getBranchesCacheCall, "/BRANCHES", "");
    CACHE_READER(GetShiftsCacheCall, getShiftsCacheCall, "/SHIFTS", "order=shift_name");
    CACHE_READER(GetCashRegistersCall, getCashRegistersCall, "/CASH_REGISTERS", "order=cash_register_name");
    CACHE_READER(GetAllUserRolesCacheCall, getAllUserRolesCacheCall, "/USER_ROLES", "");
    CACHE_READER(GetAllUsersCacheCall, getAllUsersCacheCall, "/USERS", "");
    CACHE_READER(GetSectorsCacheCall, getSectorsCacheCall, "/SECTORS", "");
    CACHE_READER(GetTablesCacheCall, getTablesCacheCall, "/TABLES", "order=table_number");
    CACHE_READER(GetRolesCacheCall, getRolesCacheCall, "/ROLES", "order=role_name");
    CACHE_READER(GetRolePermissionsCacheCall, getRolePermissionsCacheCall, "/ROLE_PERMISSIONS", "");
    CACHE_READER(GetCategoriesCacheCall, getCategoriesCacheCall, "/CATEGORIES", "order=category_name");
    CACHE_READER(GetSubcategoriesCacheCall, getSubcategoriesCacheCall, "/SUBCATEGORIES",
                 "order=subcategory_name");
    CACHE_READER(GetProductsCacheCall, getProductsCacheCall, "/PRODUCTS", "order=product_name");
    CACHE_READER(GetProductVariantsCacheCall, getProductVariantsCacheCall, "/PRODUCT_VARIANTS",
                 "order=product_variant_number");
#undef CACHE_READER

    // ---- Task tracker and notification service: none of the backend's headers ----
    t.append({"PostInternalErrorCall",
              [](ApiManager &api) {
                  return ClickUpGroup::postInternalErrorCall.call(api, {.title = "Error inesperado",
                                                                        .message = "x",
                                                                        .userId = "u-1",
                                                                        .userRoleId = kRole,
                                                                        .environment = "Production"});
              },
              "POST", "/api/v2/list/" + kErrorListId + "/task", "",
              HeaderList{{"Authorization", kTrackerToken.toUtf8()}},
              BodyKinds{{"name", S}, {"description", S}, {"custom_fields", A}}});
    t.append({"PostLogCall",
              [](ApiManager &api) {
                  return ClickUpGroup::postLogCall.call(api, {.title = "Se creó una cuenta",
                                                              .message = "x",
                                                              .userId = "u-1",
                                                              .userRoleId = kRole,
                                                              .environment = "Production"});
              },
              "POST", "/api/v2/list/" + kLogListId + "/task", "",
              HeaderList{{"Authorization", kTrackerToken.toUtf8()}},
              BodyKinds{{"name", S}, {"description", S}, {"custom_fields", A}}});
    t.append({"PostNewLoginEmailCall",
              [](ApiManager &api) {
                  return OneSignalGroup::postNewLoginEmailCall.call(
                      api, {.email = "ana@x.com", .timestamp = "01/05/24 - 10:00:00"});
              },
              "POST", "/api/v1/notifications", "",
              HeaderList{{"Authorization", "Basic " + kNotificationKey.toUtf8()}},
              BodyKinds{{"app_id", S}, {"template_id", S}, {"include_email_tokens", A}, {"custom_data", O}}});

    // ---- Orders: creation and reading ----
    t.append(
        {"PostOrderCounterWithoutClientCall",
         [](ApiManager &api) {
             return OrdersGroup::postOrderCounterWithoutClientCall.call(api, {.supabaseAccessToken = kToken,
                                                                              .cutlery = 2,
                                                                              .orderComment = "sin sal",
                                                                              .sectorId = "s-1",
                                                                              .branchId = "b-1",
                                                                              .userRoleId = kRole});
         },
         "POST", rest + "/ORDERS", "", standard() + role() + prefer(),
         BodyKinds{
             {"cutlery", I}, {"created_by", S}, {"sector_id", S}, {"order_comment", S}, {"branch_id", S}}});
    t.append({"PostOrderCounterWithClientCall",
              [](ApiManager &api) {
                  return OrdersGroup::postOrderCounterWithClientCall.call(api, {.supabaseAccessToken = kToken,
                                                                                .cutlery = 2,
                                                                                .orderComment = "",
                                                                                .clientId = "cl-1",
                                                                                .sectorId = "s-1",
                                                                                .branchId = "b-1",
                                                                                .userRoleId = kRole});
              },
              "POST", rest + "/ORDERS", "", standard() + role() + prefer(),
              BodyKinds{{"cutlery", I},
                        {"created_by", S},
                        {"order_comment", S},
                        {"sector_id", S},
                        {"client_id", S},
                        {"branch_id", S}}});
    t.append({"PostOrderTableWithoutClientCall",
              [](ApiManager &api) {
                  return OrdersGroup::postOrderTableWithoutClientCall.call(api,
                                                                           {.supabaseAccessToken = kToken,
                                                                            .cutlery = 4,
                                                                            .orderComment = "",
                                                                            .sectorId = "s-1",
                                                                            .tableId = "t-1",
                                                                            .branchId = "b-1",
                                                                            .userRoleId = kRole});
              },
              "POST", rest + "/ORDERS", "", standard() + role() + prefer(),
              BodyKinds{{"cutlery", I},
                        {"created_by", S},
                        {"sector_id", S},
                        {"order_comment", S},
                        {"table_id", S},
                        {"branch_id", S}}});
    t.append({"PostOrderTableWithClientCall",
              [](ApiManager &api) {
                  return OrdersGroup::postOrderTableWithClientCall.call(api, {.supabaseAccessToken = kToken,
                                                                              .cutlery = 4,
                                                                              .orderComment = "",
                                                                              .sectorId = "s-1",
                                                                              .tableId = "t-1",
                                                                              .clientId = "cl-1",
                                                                              .branchId = "b-1",
                                                                              .userRoleId = kRole});
              },
              "POST", rest + "/ORDERS", "", standard() + role() + prefer(),
              BodyKinds{{"cutlery", I},
                        {"created_by", S},
                        {"sector_id", S},
                        {"order_comment", S},
                        {"table_id", S},
                        {"client_id", S},
                        {"branch_id", S}}});
    t.append({"CreateSimpleOrderCall",
              [](ApiManager &api) {
                  return OrdersGroup::createSimpleOrderCall.call(
                      api, {.supabaseAccessToken = kToken,
                            .orderPaymentMethodsJson = QList<OrderedJson>{paymentLine()},
                            .cashRegisterId = "cr-1",
                            .sectorId = "s-1",
                            .clientId = "cl-1",
                            .discountToApply = 100.0,
                            .total = 1400.0,
                            .userRoleId = kRole});
              },
              "POST", rpc + "fn_create_order_simple", "", standard() + role(),
              BodyKinds{{"p_order_payment_methods", A},
                        {"p_cash_register_id", S},
                        {"p_sector_id", S},
                        {"p_client_id", S},
                        {"p_discount_to_apply", R},
                        {"p_total", R}}});
    t.append({"CreateSubOrderAndSubOrderItemsCall",
              [](ApiManager &api) {
                  return OrdersGroup::createSubOrderAndSubOrderItemsCall.call(
                      api, {.supabaseAccessToken = kToken,
                            .pOrderId = "o-1",
                            .pComment = "",
                            .pSubOrderItemsJson = QList<OrderedJson>{OrderedJson::object(
                                {{"product_variant_id", "pv-1"}, {"quantity", 2}})},
                            .userRoleId = kRole});
              },
              "POST", rpc + "fn_create_sub_order_and_sub_order_items", "", standard() + role(),
              BodyKinds{{"p_order_id", S}, {"p_comment", S}, {"p_sub_order_items", A}}});
    t.append({"GetOrderCall",
              [](ApiManager &api) {
                  return OrdersGroup::getOrderCall.call(
                      api, {.supabaseAccessToken = kToken, .orderId = "o-1", .userRoleId = kRole});
              },
              "GET",
              rest + "/ORDERS",
              "order_id=eq.o-1",
              standard() + role(),
              {}});
    t.append({"GetOrdersFIlterCall",
              [](ApiManager &api) {
                  return OrdersGroup::getOrdersFIlterCall.call(
                      api, {.supabaseAccessToken = kToken,
                            .sectorId = "s-1,s-2",
                            .orderStatus = "&paid_at=is.null&order_is_canceled=is.false",
                            .startRange = 0,
                            .endRange = 14,
                            .invoicesConditional = "&order_invoice_id=not.is.null",
                            .userRoleId = kRole});
              },
              "GET",
              rest + "/ORDERS",
              "sector_id=in.(s-1,s-2)&order=created_at.desc&paid_at=is.null&order_is_canceled=is.false&order_"
              "invoice_id=not.is.null",
              standard() + role() + range("0-14"),
              {}});
    t.append({"GetOrdersByUserRoleCall",
              [](ApiManager &api) {
                  return OrdersGroup::getOrdersByUserRoleCall.call(api, {.supabaseAccessToken = kToken,
                                                                         .startRange = 15,
                                                                         .endRange = 29,
                                                                         .userRolesId = "ur-1,ur-2",
                                                                         .userRoleId = kRole});
              },
              "GET",
              rest + "/ORDERS",
              "created_by=in.(ur-1,ur-2)&order=created_at.desc",
              standard() + role() + range("15-29"),
              {}});
    t.append({"GetOrdersByCashCountCall",
              [](ApiManager &api) {
                  return OrdersGroup::getOrdersByCashCountCall.call(
                      api, {.supabaseAccessToken = kToken, .cashCountId = "cc-1", .userRoleId = kRole});
              },
              "GET",
              rest + "/ORDERS",
              "cash_count_id=eq.cc-1&order=order_number.desc",
              standard() + role(),
              {}});
    t.append({"GetSubOrderItemsByOrderCall",
              [](ApiManager &api) {
                  return OrdersGroup::getSubOrderItemsByOrderCall.call(
                      api, {.supabaseAccessToken = kToken, .orderId = "o-1"});
              },
              "GET",
              rest + "/vw_sub_order_items_by_order",
              "order_id=eq.o-1&order=created_at.desc",
              standard() + emptyRole(),
              {}});
    t.append({"GetOrderPaymentMethodsCall",
              [](ApiManager &api) {
                  return OrdersGroup::getOrderPaymentMethodsCall.call(
                      api, {.supabaseAccessToken = kToken, .orderId = "o-1", .userRoleId = kRole});
              },
              "GET",
              rest + "/ORDER_PAYMENT_METHODS",
              "order_id=eq.o-1",
              standard() + role(),
              {}});

    // ---- Orders: changes and payment ----
    t.append({"PatchCancelOrderCall",
              [](ApiManager &api) {
                  return OrdersGroup::patchCancelOrderCall.call(
                      api, {.supabaseAccessToken = kToken, .orderId = "o-1", .userRoleId = kRole});
              },
              "PATCH", rest + "/ORDERS", "order_id=eq.o-1", standard() + role(),
              BodyKinds{{"order_is_canceled", T}}});
    t.append({"PatchCancelSubOrderCall",
              [](ApiManager &api) {
                  return OrdersGroup::patchCancelSubOrderCall.call(
                      api, {.supabaseAccessToken = kToken, .subOrderId = "so-1", .userRoleId = kRole});
              },
              "PATCH", rest + "/SUB_ORDERS", "sub_order_id=eq.so-1", standard() + role(),
              BodyKinds{{"sub_order_is_canceled", T}}});
    t.append({"PatchCancelSubOrderItemCall",
              [](ApiManager &api) {
                  return OrdersGroup::patchCancelSubOrderItemCall.call(
                      api, {.supabaseAccessToken = kToken, .subOrderItemId = "soi-1", .userRoleId = kRole});
              },
              "PATCH", rest + "/SUB_ORDER_ITEMS", "sub_order_item_id=eq.soi-1", standard() + role(),
              BodyKinds{{"sub_order_item_is_canceled", T}}});
    t.append({"PatchCloseOrderCall",
              [](ApiManager &api) {
                  return OrdersGroup::patchCloseOrderCall.call(api, {.supabaseAccessToken = kToken,
                                                                     .orderId = "o-1",
                                                                     .closingAt = "2024-05-01 13:45:10.000Z",
                                                                     .userRoleId = kRole});
              },
              "PATCH", rest + "/ORDERS", "order_id=eq.o-1", standard() + role(),
              BodyKinds{{"closing_at", S}}});
    t.append({"PatchReopenOrderCall",
              [](ApiManager &api) {
                  return OrdersGroup::patchReopenOrderCall.call(
                      api, {.supabaseAccessToken = kToken, .orderId = "o-1", .userRoleId = kRole});
              },
              "PATCH", rest + "/ORDERS", "order_id=eq.o-1", standard() + role(),
              BodyKinds{{"closing_at", N}}});
    t.append({"PatchCommentAndCutleryCall",
              [](ApiManager &api) {
                  return OrdersGroup::patchCommentAndCutleryCall.call(api, {.supabaseAccessToken = kToken,
                                                                            .orderId = "o-1",
                                                                            .orderComment = "sin sal",
                                                                            .cutlery = 3,
                                                                            .userRoleId = kRole});
              },
              "PATCH", rest + "/ORDERS", "order_id=eq.o-1", standard() + role(),
              BodyKinds{{"order_comment", S}, {"cutlery", I}}});
    t.append(
        {"PatchAddClientToOrderCall",
         [](ApiManager &api) {
             return OrdersGroup::patchAddClientToOrderCall.call(
                 api,
                 {.supabaseAccessToken = kToken, .orderId = "o-1", .clientId = "cl-1", .userRoleId = kRole});
         },
         "PATCH", rest + "/ORDERS", "order_id=eq.o-1", standard() + role(), BodyKinds{{"client_id", S}}});
    t.append({"PatchDeleteClientFromOrderCall",
              [](ApiManager &api) {
                  return OrdersGroup::patchDeleteClientFromOrderCall.call(
                      api, {.supabaseAccessToken = kToken, .orderId = "o-1", .userRoleId = kRole});
              },
              "PATCH", rest + "/ORDERS", "order_id=eq.o-1", standard() + role(),
              BodyKinds{{"client_id", N}}});
    t.append({"PatchApplyDiscountsToOrderCall",
              [](ApiManager &api) {
                  return OrdersGroup::patchApplyDiscountsToOrderCall.call(api, {.supabaseAccessToken = kToken,
                                                                                .orderId = "o-1",
                                                                                .discountAmount = 200.0,
                                                                                .discountBalance = 50.0,
                                                                                .userRoleId = kRole});
              },
              "PATCH", rest + "/ORDERS", "order_id=eq.o-1", standard() + role(),
              BodyKinds{{"discount_balance", R}, {"discount_amount", R}, {"discount_percentage", N}}});
    // Payment carries the acting role like every other write.
    t.append({"PayOrderCall",
              [](ApiManager &api) {
                  return OrdersGroup::payOrderCall.call(
                      api, {.supabaseAccessToken = kToken,
                            .pOrderPaymentMethodsJson = QList<OrderedJson>{paymentLine()},
                            .pCashRegisterId = "cr-1",
                            .pOrderId = "o-1",
                            .userRoleId = kRole});
              },
              "POST", rpc + "fn_pay_order", "", standard() + role(),
              BodyKinds{{"p_order_payment_methods", A}, {"p_cash_register_id", S}, {"p_order_id", S}}});

    // ---- Invoices and metrics ----
    t.append({"PostCreateArgInvoiceCall",
              [](ApiManager &api) {
                  return InvoicesGroup::postCreateArgInvoiceCall.call(
                      api, {.supabaseAccessToken = kToken,
                            .tipoComprobante = 1,
                            .puntoVenta = 3,
                            .tipoDocumentoComprador = 80,
                            .numeroDocumentoComprador = Q_INT64_C(20123456789),
                            .orderId = "o-1",
                            .userRoleId = kRole});
              },
              "POST", rpc + "fn_create_arg_invoice", "", standard() + role(),
              BodyKinds{{"p_tipo_comprobante", I},
                        {"p_punto_venta", I},
                        {"p_tipo_documento_comprador", I},
                        {"p_numero_documento_comprador", I},
                        {"p_order_id", S}}});
    t.append({"GetOrderInvoiceByIDCall",
              [](ApiManager &api) {
                  return InvoicesGroup::getOrderInvoiceByIDCall.call(
                      api, {.supabaseAccessToken = kToken, .orderInvoiceId = "oi-1", .userRoleId = kRole});
              },
              "GET",
              rest + "/ORDER_INVOICES",
              "order_invoice_id=eq.oi-1",
              standard() + role(),
              {}});
    t.append({"GetArgInvoiceByIDCall",
              [](ApiManager &api) {
                  return InvoicesGroup::getArgInvoiceByIDCall.call(
                      api, {.supabaseAccessToken = kToken, .argInvoiceId = "ai-1", .userRoleId = kRole});
              },
              "GET",
              rest + "/ARG_INVOICES",
              "arg_invoice_id=eq.ai-1",
              standard() + role(),
              {}});
    t.append({"PostReadMetricsCall",
              [](ApiManager &api) {
                  return MetricsGroup::postReadMetricsCall.call(api, {.supabaseAccessToken = kToken,
                                                                      .pBranchId = "b-1",
                                                                      .periodFilter = "3M",
                                                                      .startDate = "04/04/1998",
                                                                      .endDate = "04/04/1998",
                                                                      .userRoleId = kRole});
              },
              "POST", rpc + "fn_metrics", "", standard() + role(),
              BodyKinds{{"p_branch_id", S}, {"period_filter", S}, {"start_date", S}, {"end_date", S}}});
    t.append({"GetClientsQuantityByCompanyCall",
              [](ApiManager &api) {
                  return MetricsGroup::getClientsQuantityByCompanyCall.call(
                      api, {.supabaseAccessToken = kToken, .companyId = "co-1"});
              },
              "GET",
              rest + "/vw_clients_quantity_by_company",
              "company_id=eq.co-1",
              standard(),
              {}});

    // ---- Cash registers and counts ----
    t.append(
        {"GetCashCountFilterCall",
         [](ApiManager &api) {
             return CashRegistersGroup::getCashCountFilterCall.call(
                 api, {.supabaseAccessToken = kToken,
                       .cashRegisterId = "cr-1,cr-2",
                       .startRange = 0,
                       .endRange = 14,
                       .cashCountStatus = "&closed_at=not.is.null",
                       .differenceFilter = "&difference=gt.0",
                       .userRoleId = kRole});
         },
         "GET",
         rest + "/CASH_COUNTS",
         "cash_register_id=in.(cr-1,cr-2)&order=cash_count_number.desc&closed_at=not.is.null&difference=gt.0",
         standard() + role() + range("0-14"),
         {}});
    t.append({"GetCashCountPaymentMethodsCall",
              [](ApiManager &api) {
                  return CashRegistersGroup::getCashCountPaymentMethodsCall.call(
                      api, {.supabaseAccessToken = kToken, .cashCountId = "cc-1", .userRoleId = kRole});
              },
              "GET",
              rest + "/CASH_COUNT_PAYMENT_METHODS",
              "cash_count_id=eq.cc-1",
              standard() + role(),
              {}});
    t.append({"GetCashCountDetailsCall",
              [](ApiManager &api) {
                  return CashRegistersGroup::getCashCountDetailsCall.call(
                      api, {.supabaseAccessToken = kToken, .cashCountId = "cc-1"});
              },
              "GET",
              rest + "/vw_cash_count_details",
              "cash_count_id=eq.cc-1",
              standard() + emptyRole(),
              {}});
    t.append({"GetCashRegisterMovementsByCashCountCall",
              [](ApiManager &api) {
                  return CashRegistersGroup::getCashRegisterMovementsByCashCountCall.call(
                      api, {.supabaseAccessToken = kToken, .cashCountId = "cc-1", .userRoleId = kRole});
              },
              "GET",
              rest + "/CASH_REGISTER_MOVEMENTS",
              "cash_count_id=eq.cc-1&order=cash_register_movement_number.desc",
              standard() + role(),
              {}});
    t.append({"GetCashRegisterMovementsByBranchCall",
              [](ApiManager &api) {
                  return CashRegistersGroup::getCashRegisterMovementsByBranchCall.call(
                      api, {.supabaseAccessToken = kToken,
                            .branchId = "b-1",
                            .startRange = 0,
                            .endRange = 14,
                            .userRoleId = kRole});
              },
              "GET",
              rest + "/CASH_REGISTER_MOVEMENTS",
              "branch_id=eq.b-1&order=cash_register_movement_number.desc",
              standard() + role() + range("0-14"),
              {}});
    t.append(
        {"PostCashCountCall",
         [](ApiManager &api) {
             return CashRegistersGroup::postCashCountCall.call(api, {.supabaseAccessToken = kToken,
                                                                     .cashRegisterId = "cr-1",
                                                                     .initialAmount = "1500.5",
                                                                     .initialComment = "apertura",
                                                                     .userRoleId = kRole});
         },
         "POST", rest + "/CASH_COUNTS", "", standard() + role(),
         BodyKinds{
             {"cash_register_id", S}, {"initial_amount", S}, {"initial_comment", S}, {"created_by", S}}});
    t.append({"PostCloseCashCountCall",
              [](ApiManager &api) {
                  return CashRegistersGroup::postCloseCashCountCall.call(
                      api, {.supabaseAccessToken = kToken,
                            .pCashCountPaymentMethodsJson =
                                QList<OrderedJson>{OrderedJson::object({{"cash_count_id", "cc-1"},
                                                                        {"payment_method_id", "pm-1"},
                                                                        {"payment_method_amount", 1500.0}})},
                            .pFinalCommnet = "cierre",
                            .pCashCountId = "cc-1",
                            .userRoleId = kRole});
              },
              "POST", rpc + "fn_close_cash_count", "", standard() + role(),
              BodyKinds{{"p_cash_count_payment_methods", A},
                        {"p_closed_by", S},
                        {"p_final_commnet", S},
                        {"p_cash_count_id", S}}});
    t.append({"DeleteCashCountCall",
              [](ApiManager &api) {
                  return CashRegistersGroup::deleteCashCountCall.call(
                      api, {.supabaseAccessToken = kToken, .cashCountId = "cc-1", .userRoleId = kRole});
              },
              "DELETE",
              rest + "/CASH_COUNTS",
              "cash_count_id=eq.cc-1",
              standard() + role(),
              {}});
    t.append({"PostCashRegisterCall",
              [](ApiManager &api) {
                  return CashRegistersGroup::postCashRegisterCall.call(api, {.supabaseAccessToken = kToken,
                                                                             .sectorId = "s-1",
                                                                             .cashRegisterName = "Caja 1",
                                                                             .description = "",
                                                                             .branchId = "b-1",
                                                                             .userRoleId = kRole});
              },
              "POST", rest + "/CASH_REGISTERS", "", standard() + role(),
              BodyKinds{{"sector_id", S}, {"cash_register_name", S}, {"description", S}, {"branch_id", S}}});
    t.append({"PatchCashRegistersCall",
              [](ApiManager &api) {
                  return CashRegistersGroup::patchCashRegistersCall.call(api, {.supabaseAccessToken = kToken,
                                                                               .cashRegisterId = "cr-1",
                                                                               .cashRegisterName = "Caja 2",
                                                                               .description = "",
                                                                               .userRoleId = kRole});
              },
              "PATCH", rest + "/CASH_REGISTERS", "cash_register_id=eq.cr-1", standard() + role(),
              BodyKinds{{"cash_register_name", S}, {"description", S}}});
    t.append({"DeleteCashRegisterCall",
              [](ApiManager &api) {
                  return CashRegistersGroup::deleteCashRegisterCall.call(
                      api, {.supabaseAccessToken = kToken, .cashRegisterId = "cr-1", .userRoleId = kRole});
              },
              "DELETE",
              rest + "/CASH_REGISTERS",
              "cash_register_id=eq.cr-1",
              standard() + role(),
              {}});
    t.append({"PostCashRegisterMovementCall",
              [](ApiManager &api) {
                  return CashRegistersGroup::postCashRegisterMovementCall.call(
                      api, {.supabaseAccessToken = kToken,
                            .cashRegisterId = "cr-1",
                            .cashRegisterMovementAmount = -250.5,
                            .paymentMethodId = "pm-1",
                            .cashRegisterMovementComment = "proveedor",
                            .branchId = "b-1",
                            .userRoleId = kRole});
              },
              "POST", rest + "/CASH_REGISTER_MOVEMENTS", "", standard() + role(),
              BodyKinds{{"cash_register_id", S},
                        {"payment_method_id", S},
                        {"cash_register_movement_amount", R},
                        {"cash_register_movement_comment", S},
                        {"created_by", S},
                        {"branch_id", S}}});

    // ---- Menu catalogue ----
    t.append({"PostCategoryCall",
              [](ApiManager &api) {
                  return MenuManagmentGroup::postCategoryCall.call(api, {.supabaseAccessToken = kToken,
                                                                         .categoryName = "Bebidas",
                                                                         .description = "",
                                                                         .branchId = "b-1",
                                                                         .photoUrl = "",
                                                                         .photoBlurHash = "",
                                                                         .isActive = true,
                                                                         .userRoleId = kRole});
              },
              "POST", rest + "/CATEGORIES", "", standard() + role(),
              BodyKinds{{"category_name", S},
                        {"description", S},
                        {"branch_id", S},
                        {"photo_url", S},
                        {"photo_blur_hash", S},
                        {"is_active", T}}});
    t.append({"PatchCategoryCall",
              [](ApiManager &api) {
                  return MenuManagmentGroup::patchCategoryCall.call(api, {.supabaseAccessToken = kToken,
                                                                          .categoryId = "cat-1",
                                                                          .categoryName = "Bebidas",
                                                                          .description = "",
                                                                          .photoUrl = "",
                                                                          .photoBlurHash = "",
                                                                          .isActive = false,
                                                                          .userRoleId = kRole});
              },
              "PATCH", rest + "/CATEGORIES", "category_id=eq.cat-1", standard() + role(),
              BodyKinds{{"category_name", S},
                        {"description", S},
                        {"photo_url", S},
                        {"photo_blur_hash", S},
                        {"is_active", F}}});
    t.append({"DeleteCategoryCall",
              [](ApiManager &api) {
                  return MenuManagmentGroup::deleteCategoryCall.call(
                      api, {.supabaseAccessToken = kToken, .categoryId = "cat-1", .userRoleId = kRole});
              },
              "DELETE",
              rest + "/CATEGORIES",
              "category_id=eq.cat-1",
              standard() + role(),
              {}});
    t.append({"PostSubcategoryCall",
              [](ApiManager &api) {
                  return MenuManagmentGroup::postSubcategoryCall.call(api, {.supabaseAccessToken = kToken,
                                                                            .categoryId = "cat-1",
                                                                            .subcategoryName = "Gaseosas",
                                                                            .isActive = true,
                                                                            .userRoleId = kRole});
              },
              "POST", rest + "/SUBCATEGORIES", "", standard() + role(),
              BodyKinds{{"category_id", S},
                        {"subcategory_name", S},
                        {"description", S},
                        {"photo_url", S},
                        {"photo_blur_hash", S},
                        {"is_active", T}}});
    t.append({"PatchSubcategoryCall",
              [](ApiManager &api) {
                  return MenuManagmentGroup::patchSubcategoryCall.call(api, {.supabaseAccessToken = kToken,
                                                                             .categoryId = "cat-1",
                                                                             .subcategoryName = "Gaseosas",
                                                                             .subcategoryId = "sub-1",
                                                                             .isActive = false,
                                                                             .userRoleId = kRole});
              },
              "PATCH", rest + "/SUBCATEGORIES", "subcategory_id=eq.sub-1", standard() + role(),
              BodyKinds{{"category_id", S},
                        {"subcategory_name", S},
                        {"description", S},
                        {"photo_url", S},
                        {"photo_blur_hash", S},
                        {"is_active", F}}});
    t.append({"DeleteSubcategoryCall",
              [](ApiManager &api) {
                  return MenuManagmentGroup::deleteSubcategoryCall.call(
                      api, {.supabaseAccessToken = kToken, .subcategoryId = "sub-1", .userRoleId = kRole});
              },
              "DELETE",
              rest + "/SUBCATEGORIES",
              "subcategory_id=eq.sub-1",
              standard() + role(),
              {}});
    t.append({"PostCreateOrUpdateProductAndVariantConditionalCall",
              [](ApiManager &api) {
                  return MenuManagmentGroup::postCreateOrUpdateProductAndVariantConditionalCall.call(
                      api, {.supabaseAccessToken = kToken,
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
                            .userRoleId = kRole});
              },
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
                        {"p_is_active", T}}});
    t.append({"DeleteProductCall",
              [](ApiManager &api) {
                  return MenuManagmentGroup::deleteProductCall.call(
                      api, {.supabaseAccessToken = kToken, .productId = "p-1", .userRoleId = kRole});
              },
              "DELETE",
              rest + "/PRODUCTS",
              "product_id=eq.p-1",
              standard() + role(),
              {}});
    t.append({"DeleteProductVariantCall",
              [](ApiManager &api) {
                  return MenuManagmentGroup::deleteProductVariantCall.call(
                      api, {.supabaseAccessToken = kToken, .productVariantId = "pv-1", .userRoleId = kRole});
              },
              "DELETE",
              rest + "/PRODUCT_VARIANTS",
              "product_variant_id=eq.pv-1",
              standard() + role(),
              {}});
    t.append({"GetProductVariantHistoryCall",
              [](ApiManager &api) {
                  return MenuManagmentGroup::getProductVariantHistoryCall.call(
                      api, {.supabaseAccessToken = kToken, .productVariantId = "pv-1"});
              },
              "GET",
              rest + "/PRODUCT_VARIANT_HISTORY",
              "product_variant_id=eq.pv-1&order=created_at.desc",
              standard(),
              {}});

    // ---- Company settings ----
    t.append({"GetBranchesByCompanyCall",
              [](ApiManager &api) {
                  return CompanySettingsGroup::getBranchesByCompanyCall.call(
                      api, {.supabaseAccessToken = kToken, .companyId = "co-1"});
              },
              "GET",
              rest + "/BRANCHES",
              "company_id=eq.co-1&order=branch_number.asc",
              standard() + HeaderList{{"company_id", "co-1"}},
              {}});
    t.append({"PostBranchCall",
              [](ApiManager &api) {
                  return CompanySettingsGroup::postBranchCall.call(api, {.supabaseAccessToken = kToken,
                                                                         .companyId = "co-1",
                                                                         .branchName = "Centro",
                                                                         .address = "Av. 1",
                                                                         .phoneNumber = "11",
                                                                         .branchNumber = 4,
                                                                         .userRoleId = kRole,
                                                                         .populate = false});
              },
              "POST", rest + "/BRANCHES", "", standard() + role() + HeaderList{{"populate", "false"}},
              BodyKinds{{"company_id", S},
                        {"branch_name", S},
                        {"address", S},
                        {"phone_number", S},
                        {"branch_number", I}}});
    t.append({"PatchBranchCall",
              [](ApiManager &api) {
                  return CompanySettingsGroup::patchBranchCall.call(api, {.supabaseAccessToken = kToken,
                                                                          .branchId = "b-1",
                                                                          .branchName = "Centro",
                                                                          .address = "Av. 1",
                                                                          .phoneNumber = "11",
                                                                          .userRoleId = kRole});
              },
              "PATCH", rest + "/BRANCHES", "branch_id=eq.b-1", standard() + role(),
              BodyKinds{{"branch_name", S}, {"address", S}, {"phone_number", S}, {"branch_number", N}}});
    t.append({"PatchCompanyCompleteCall",
              [](ApiManager &api) {
                  return CompanySettingsGroup::patchCompanyCompleteCall.call(
                      api, {.supabaseAccessToken = kToken,
                            .companyId = "co-1",
                            .companyName = "Velmora SA",
                            .taxIdentification = "30712345678",
                            .userRoleId = kRole,
                            .taxSituation = "Responsable Inscripto"});
              },
              "PATCH", rest + "/COMPANIES", "company_id=eq.co-1", standard() + role(),
              BodyKinds{{"company_name", S},
                        {"legal_name", S},
                        {"start_of_activities", S},
                        {"address", S},
                        {"description", S},
                        {"tax_identification", S},
                        {"tax_situation", S},
                        {"gross_income_number", S}}});
    t.append({"PatchCompanyEssentialCall",
              [](ApiManager &api) {
                  return CompanySettingsGroup::patchCompanyEssentialCall.call(api,
                                                                              {.supabaseAccessToken = kToken,
                                                                               .companyId = "co-1",
                                                                               .companyName = "Velmora SA",
                                                                               .userRoleId = kRole});
              },
              "PATCH", rest + "/COMPANIES", "company_id=eq.co-1", standard() + role(),
              BodyKinds{{"company_name", S}, {"address", S}, {"description", S}}});
    t.append({"PatchCompanyPhotoCall",
              [](ApiManager &api) {
                  return CompanySettingsGroup::patchCompanyPhotoCall.call(api, {.supabaseAccessToken = kToken,
                                                                                .companyId = "co-1",
                                                                                .photoUrl = "https://x/y.png",
                                                                                .photoBlurHash = "LEHV6n",
                                                                                .userRoleId = kRole});
              },
              "PATCH", rest + "/COMPANIES", "company_id=eq.co-1", standard() + role(),
              BodyKinds{{"photo_url", S}, {"photo_blur_hash", S}}});
    t.append({"PatchCompanyLoyaltyCall",
              [](ApiManager &api) {
                  return CompanySettingsGroup::patchCompanyLoyaltyCall.call(api,
                                                                            {.supabaseAccessToken = kToken,
                                                                             .companyId = "co-1",
                                                                             .firstTimeBonus = true,
                                                                             .firstTimeBonusAmount = 1500.0,
                                                                             .cashbackPerOrder = false,
                                                                             .cashbackPercentage = 5.0,
                                                                             .redemptionLimitPerDay = 2,
                                                                             .timeToRedeem = 30,
                                                                             .userRoleId = kRole});
              },
              "PATCH", rest + "/COMPANIES", "company_id=eq.co-1", standard() + role(),
              BodyKinds{{"first_time_bonus", T},
                        {"first_time_bonus_amount", R},
                        {"cashback_per_order", F},
                        {"cashback_percentage", R},
                        {"redemption_limit_per_day", I},
                        {"time_to_redeem", I}}});
    t.append({"PostPaymentMethodCall",
              [](ApiManager &api) {
                  return CompanySettingsGroup::postPaymentMethodCall.call(api,
                                                                          {.supabaseAccessToken = kToken,
                                                                           .companyId = "co-1",
                                                                           .paymentMethodName = "Efectivo",
                                                                           .userRoleId = kRole});
              },
              "POST", rest + "/PAYMENT_METHODS", "", standard() + role(),
              BodyKinds{{"company_id", S}, {"payment_method_name", S}, {"description", S}}});
    t.append({"PatchPaymentMethodCall",
              [](ApiManager &api) {
                  return CompanySettingsGroup::patchPaymentMethodCall.call(api,
                                                                           {.supabaseAccessToken = kToken,
                                                                            .paymentMethodName = "Débito",
                                                                            .paymentMethodId = "pm-1",
                                                                            .userRoleId = kRole});
              },
              "PATCH", rest + "/PAYMENT_METHODS", "payment_method_id=eq.pm-1", standard() + role(),
              BodyKinds{{"payment_method_name", S}, {"description", S}}});
    t.append({"DeletePaymentMethodCall",
              [](ApiManager &api) {
                  return CompanySettingsGroup::deletePaymentMethodCall.call(
                      api, {.supabaseAccessToken = kToken, .paymentMethodId = "pm-1", .userRoleId = kRole});
              },
              "DELETE",
              rest + "/PAYMENT_METHODS",
              "payment_method_id=eq.pm-1",
              standard() + role(),
              {}});
    t.append({"PostDeleteDataCall",
              [](ApiManager &api) {
                  return CompanySettingsGroup::postDeleteDataCall.call(api, {.supabaseAccessToken = kToken,
                                                                             .pTypeDelete = 1,
                                                                             .pBranchId = "b-1",
                                                                             .userRoleId = kRole});
              },
              "POST", rpc + "fn_delete_data", "", standard() + role(),
              BodyKinds{{"p_type_delete", I}, {"p_branch_id", S}, {"p_company_id", S}}});
    t.append({"PostInitialSetupFunctionCall",
              [](ApiManager &api) {
                  return CompanySettingsGroup::postInitialSetupFunctionCall.call(
                      api, {.email = "ana@x.com",
                            .phoneNumber = "11",
                            .userName = "Ana",
                            .surname = "Paz",
                            .companyName = "Velmora SA",
                            .userId = "u-1",
                            .birthDate = "2001-05-04 03:00:00.000Z",
                            .nationalIdentityNumber = "30111222"});
              },
              "POST", rpc + "fn_initial_setup", "", anonymous(),
              BodyKinds{{"email", S},
                        {"phone_number", S},
                        {"user_name", S},
                        {"surname", S},
                        {"company_name", S},
                        {"user_id", S},
                        {"birth_date", S},
                        {"national_identity_number", S}}});
    {
        BodyKinds roleBody{{"p_company_id", S},
                           {"p_role_name", S},
                           {"p_description", S},
                           {"p_role_id", S},
                           {"p_order_c", T}};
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
        for (const char *flag : nullFlags)
            roleBody.append({flag, N});
        roleBody.append({"p_manage_invoices", F});
        t.append({"PostCreateOrUpdateRoleAndPermissionsCall",
                  [](ApiManager &api) {
                      return CompanySettingsGroup::postCreateOrUpdateRoleAndPermissionsCall.call(
                          api, {.supabaseAccessToken = kToken,
                                .companyId = "co-1",
                                .orderC = true,
                                .roleName = "Mozo",
                                .description = "",
                                .roleId = std::nullopt,
                                .userRoleId = kRole,
                                .manageInvoices = false});
                  },
                  "POST", rpc + "fn_create_or_update_role_and_role_permissions", "", standard() + role(),
                  roleBody});
    }
    t.append({"DeleteRoleCall",
              [](ApiManager &api) {
                  return CompanySettingsGroup::deleteRoleCall.call(
                      api, {.supabaseAccessToken = kToken, .roleId = "ro-1", .userRoleId = kRole});
              },
              "DELETE",
              rest + "/ROLES",
              "role_id=eq.ro-1",
              standard() + role(),
              {}});

    // ---- Branch setup ----
    t.append({"PostSectorCall",
              [](ApiManager &api) {
                  return BranchSettingsGroup::postSectorCall.call(api, {.supabaseAccessToken = kToken,
                                                                        .branchId = "b-1",
                                                                        .sectorName = "Salón",
                                                                        .description = "",
                                                                        .userRoleId = kRole});
              },
              "POST", rest + "/SECTORS", "", standard() + role() + prefer(),
              BodyKinds{{"branch_id", S}, {"sector_name", S}, {"description", S}}});
    t.append({"PatchSectorCall",
              [](ApiManager &api) {
                  return BranchSettingsGroup::patchSectorCall.call(api, {.supabaseAccessToken = kToken,
                                                                         .sectorId = "s-1",
                                                                         .sectorName = "Terraza",
                                                                         .userRoleId = kRole});
              },
              "PATCH", rest + "/SECTORS", "sector_id=eq.s-1", standard() + role(),
              BodyKinds{{"sector_name", S}, {"description", S}}});
    t.append({"DeleteSectorCall",
              [](ApiManager &api) {
                  return BranchSettingsGroup::deleteSectorCall.call(
                      api, {.supabaseAccessToken = kToken, .sectorId = "s-1", .userRoleId = kRole});
              },
              "DELETE",
              rest + "/SECTORS",
              "sector_id=eq.s-1",
              standard() + role(),
              {}});
    t.append({"PostTableCall",
              [](ApiManager &api) {
                  return BranchSettingsGroup::postTableCall.call(api, {.supabaseAccessToken = kToken,
                                                                       .sectorId = "s-1",
                                                                       .xAxis = 2,
                                                                       .yAxis = 3,
                                                                       .userRoleId = kRole});
              },
              "POST", rest + "/TABLES", "", standard() + role(),
              BodyKinds{{"sector_id", S}, {"x_axis", I}, {"y_axis", I}}});
    t.append({"PatchTableCall",
              [](ApiManager &api) {
                  return BranchSettingsGroup::patchTableCall.call(api, {.supabaseAccessToken = kToken,
                                                                        .tableId = "t-1",
                                                                        .tableNumber = 12,
                                                                        .xAxis = 2,
                                                                        .yAxis = 3,
                                                                        .userRoleId = kRole});
              },
              "PATCH", rest + "/TABLES", "table_id=eq.t-1", standard() + role(),
              BodyKinds{{"table_number", S}, {"x_axis", I}, {"y_axis", I}}});
    t.append({"DeleteTableCall",
              [](ApiManager &api) {
                  return BranchSettingsGroup::deleteTableCall.call(
                      api, {.supabaseAccessToken = kToken, .tableId = "t-1", .userRoleId = kRole});
              },
              "DELETE",
              rest + "/TABLES",
              "table_id=eq.t-1",
              standard() + role(),
              {}});
    t.append(
        {"PostShiftsCall",
         [](ApiManager &api) {
             return BranchSettingsGroup::postShiftsCall.call(api, {.supabaseAccessToken = kToken,
                                                                   .branchId = "b-1",
                                                                   .shiftName = "Mañana",
                                                                   .startTime = "2024-05-01 11:00:00.000Z",
                                                                   .endTime = "2024-05-01 19:00:00.000Z",
                                                                   .userRoleId = kRole});
         },
         "POST", rest + "/SHIFTS", "", standard() + role(),
         BodyKinds{
             {"branch_id", S}, {"shift_name", S}, {"description", S}, {"start_time", S}, {"end_time", S}}});
    t.append({"PatchShiftCall",
              [](ApiManager &api) {
                  return BranchSettingsGroup::patchShiftCall.call(api, {.supabaseAccessToken = kToken,
                                                                        .shiftId = "sh-1",
                                                                        .shiftName = "Tarde",
                                                                        .userRoleId = kRole});
              },
              "PATCH", rest + "/SHIFTS", "shift_id=eq.sh-1", standard() + role(),
              BodyKinds{{"shift_name", S}, {"description", S}, {"start_time", S}, {"end_time", S}}});
    t.append({"DeleteShiftCall",
              [](ApiManager &api) {
                  return BranchSettingsGroup::deleteShiftCall.call(
                      api, {.supabaseAccessToken = kToken, .shiftId = "sh-1", .userRoleId = kRole});
              },
              "DELETE",
              rest + "/SHIFTS",
              "shift_id=eq.sh-1",
              standard() + role(),
              {}});
    return t;
}
} // namespace

const QList<ExpectedCall> &callTable()
{
    static const QList<ExpectedCall> table = buildTable();
    return table;
}

} // namespace calls_test
