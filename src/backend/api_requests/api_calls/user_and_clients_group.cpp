#include "user_and_clients_group.h"

#include <QJsonObject>

using ApiValue::orTerm;
using ApiValue::query;

namespace {
QString base()
{
    return UserAndClientsGroup::getBaseUrl();
}
} // namespace

QCoro::Task<ApiCallResponse> GetUserCall::call(const Args &a) const
{
    return ApiRequest(QStringLiteral("getUser"), ApiCallType::GET,
                      base() + "/USERS?user_id=eq." + query(a.userId))
        .standardHeaders(a.supabaseAccessToken)
        .send();
}

std::optional<UsersStruct> GetUserCall::firstElement(const QJsonValue &body)
{
    const auto row = ApiAnswer::firstRow(body);
    return row ? UsersStruct::fromMap(*row) : std::nullopt;
}

QCoro::Task<ApiCallResponse> GetUsersByCompanyCall::call(const Args &a) const
{
    return ApiRequest(QStringLiteral("getUsersByCompany"), ApiCallType::GET,
                      base() + "/vw_users_by_company?company_id=eq." + query(a.companyId) +
                          "&order=user_surname,user_name")
        .standardHeaders(a.supabaseAccessToken)
        .send();
}

QCoro::Task<ApiCallResponse> GetUserSearchCall::call(const Args &a) const
{
    const QString value = orTerm(a.search);
    return ApiRequest(QStringLiteral("getUserSearch"), ApiCallType::GET,
                      base() + "/vw_user_search?or=(email.eq." + value + ",phone_number.eq." + value +
                          ",national_identity_number.eq." + value + ")")
        .standardHeaders(a.supabaseAccessToken)
        .send();
}

QCoro::Task<ApiCallResponse> GetBranchesandRolesUserCall::call(const Args &a) const
{
    return ApiRequest(QStringLiteral("getBranchesandRolesUser"), ApiCallType::GET,
                      base() + "/vw_user_roles_by_branch?user_id=eq." + query(a.userId) + "&company_id=eq." +
                          query(a.companyId))
        .standardHeaders(a.supabaseAccessToken)
        .send();
}

QCoro::Task<ApiCallResponse> PostUserRoleCall::call(const Args &a) const
{
    return ApiRequest(QStringLiteral("postUserRole"), ApiCallType::POST, base() + "/USER_ROLES")
        .standardHeaders(a.supabaseAccessToken)
        .roleHeader(a.userRoleId)
        .body(OrderedJson::object({{"role_id", a.roleId}, {"user_id", a.userId}, {"branch_id", a.branchId}}))
        .send();
}

QCoro::Task<ApiCallResponse> DeleteUserRoleCall::call(const Args &a) const
{
    return ApiRequest(QStringLiteral("deleteUserRole"), ApiCallType::DELETE,
                      base() + "/USER_ROLES?user_role_id=eq." + query(a.userRoleId))
        .standardHeaders(a.supabaseAccessToken)
        .header(QStringLiteral("deleted_by"), a.deletedBy)
        .send();
}

QCoro::Task<ApiCallResponse> GetInvitedUsersCall::call(const Args &a) const
{
    return ApiRequest(QStringLiteral("getInvitedUsers"), ApiCallType::GET,
                      base() + "/INVITED_USERS?company_id=eq." + query(a.companyId))
        .standardHeaders(a.supabaseAccessToken)
        .send();
}

QCoro::Task<ApiCallResponse> PostInvitedUserCall::call(const Args &a) const
{
    return ApiRequest(QStringLiteral("postInvitedUser"), ApiCallType::POST, base() + "/INVITED_USERS")
        .standardHeaders(a.supabaseAccessToken)
        .roleHeader(a.createdBy)
        .body(OrderedJson::object({
            {"branch_id", a.branchId},
            {"role_id", a.roleId},
            {"invited_user_name", a.invitedUserName},
            {"invited_user_surname", a.invitedUserSurname},
            {"invited_user_national_identity_number", a.invitedUserNationalIdentityNumber},
            {"invited_user_phone_number", a.invitedUserPhoneNumber},
            {"invited_user_email", a.invitedUserEmail},
            {"created_by", a.createdBy},
            {"company_id", a.companyId},
        }))
        .send();
}

QCoro::Task<ApiCallResponse> DeleteUserInvitationCall::call(const Args &a) const
{
    return ApiRequest(QStringLiteral("deleteUserInvitation"), ApiCallType::DELETE,
                      base() + "/INVITED_USERS?invited_user_id=eq." + query(a.invitedUserId))
        .standardHeaders(a.supabaseAccessToken)
        .roleHeader(a.userRoleId)
        .send();
}

QCoro::Task<ApiCallResponse> GetInvitedUserInformationCall::call(const Args &a) const
{
    return ApiRequest(QStringLiteral("getInvitedUserInformation"), ApiCallType::POST,
                      base() + "/rpc/fn_invited_user_information")
        .standardHeaders(a.supabaseAccessToken)
        .body(OrderedJson::object({{"p_invited_user_email", a.invitedUserEmail}}))
        .send();
}

QCoro::Task<ApiCallResponse> PostAddUserFromInvitedUserCall::call(const Args &a) const
{
    return ApiRequest(QStringLiteral("postAddUserFromInvitedUser"), ApiCallType::POST,
                      base() + "/rpc/fn_add_user_from_invited_user")
        .standardHeaders(a.supabaseAccessToken)
        .body(OrderedJson::object({
            {"p_invited_user_id", a.invitedUserId},
            {"p_user_id", a.userId},
            {"p_phone_number", a.phoneNumber},
            {"p_user_name", a.userName},
            {"p_user_surname", a.userSurname},
            {"p_birth_date", a.birthDate},
            {"p_national_identity_number", a.nationalIdentityNumber},
        }))
        .send();
}

QCoro::Task<ApiCallResponse> GetClientCall::call(const Args &a) const
{
    return ApiRequest(QStringLiteral("getClient"), ApiCallType::GET,
                      base() + "/CLIENTS?client_id=eq." + query(a.clientId))
        .standardHeaders(a.supabaseAccessToken)
        .send();
}

std::optional<ClientsStruct> GetClientCall::firstElement(const QJsonValue &body)
{
    const auto row = ApiAnswer::firstRow(body);
    return row ? ClientsStruct::fromMap(*row) : std::nullopt;
}

QCoro::Task<ApiCallResponse> SearchClientsByCompanyCall::call(const Args &a) const
{
    const QString value = orTerm(QLatin1Char('*') + a.search + QLatin1Char('*'));
    return ApiRequest(QStringLiteral("searchClientsByCompany"), ApiCallType::GET,
                      base() + "/vw_clients_info_for_company?company_id=eq." + query(a.companyId) +
                          "&or=(client_name.ilike." + value + ",client_surname.ilike." + value +
                          ",national_identity_number.ilike." + value + ",email.ilike." + value +
                          ")&order=client_surname,client_name")
        .standardHeaders(a.supabaseAccessToken)
        .range(a.startRange, a.endRange)
        .send();
}

QCoro::Task<ApiCallResponse> GetLastClientBalanceByCompanyCall::call(const Args &a) const
{
    return ApiRequest(QStringLiteral("getLastClientBalanceByCompany"), ApiCallType::GET,
                      base() + "/BALANCE_HISTORY?client_id=eq." + query(a.clientId) + "&company_id=eq." +
                          query(a.companyId) + "&order=balance_history_number.desc&limit=1")
        .standardHeaders(a.supabaseAccessToken)
        .send();
}

QCoro::Task<ApiCallResponse> GetClientBalanceHistoryByCompanyCall::call(const Args &a) const
{
    return ApiRequest(QStringLiteral("getClientBalanceHistoryByCompany"), ApiCallType::GET,
                      base() + "/BALANCE_HISTORY?client_id=eq." + query(a.clientId) + "&company_id=eq." +
                          query(a.companyId) + "&order=balance_history_number.desc")
        .standardHeaders(a.supabaseAccessToken)
        .range(a.startRange, a.endRange)
        .send();
}
