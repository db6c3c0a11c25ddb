#pragma once

#include "api_request.h"
#include "invitation_lookup_call.h"

#include "backend/schema/structs/balance_history_struct.h"
#include "backend/schema/structs/clients_struct.h"
#include "backend/schema/structs/users_struct.h"
#include "kit/util/cv_money.h"

// People: the users of a company and their roles per branch, invitations of new staff, the
// registration of an invited person, the clients of a company and their loyalty ledger.

// A colleague's private columns are answered by the role the request acts under, so the reads of
// people carry it.
class GetUserCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString userId{};
        QString branchId{}; // the branch in view; not part of the request
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
    // The profile row of an answer; none when the answer has no element 0 or it is no user row.
    static std::optional<UsersStruct> firstElement(const QJsonValue &body);
};

class GetUsersByCompanyCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString companyId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Users whose e-mail, phone number or national identity number equals the searched text.
class GetUserSearchCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString search{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class GetBranchesandRolesUserCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString userId{};
        QString companyId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class PostUserRoleCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString roleId{};
        QString userId{};
        QString branchId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Removes the user role `userRoleId`; the acting role travels in `deleted_by`.
class DeleteUserRoleCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString userRoleId{};
        QString deletedBy{};
        QString branchId{}; // the role's branch; not part of the request
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Pending invitations, too, are answered by the acting role's branch (or to owners).
class GetInvitedUsersCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString companyId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// The acting role is both the invitation's creator and the role header.
class PostInvitedUserCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString invitedUserName{};
        QString invitedUserSurname{};
        QString invitedUserNationalIdentityNumber{};
        QString invitedUserPhoneNumber{};
        QString invitedUserEmail{};
        QString branchId{};
        QString roleId{};
        QString createdBy{};
        QString companyId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class DeleteUserInvitationCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString invitedUserId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Registration-time calls. Before sign-up there is no session and the token stays empty
// ("Bearer " alone); right after sign-up the registration passes the new session's token so
// that the backend can tie the request to the new account.
class GetInvitedUserInformationCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString invitedUserEmail{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// An invitation accepted by the signed-in account, which already has a profile: it gets the
// invited role in the inviting company.
class AcceptInvitationCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString invitedUserId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class PostAddUserFromInvitedUserCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString invitedUserId{};
        QString userId{};
        QString phoneNumber{};
        QString userName{};
        QString userSurname{};
        QString birthDate{};
        QString nationalIdentityNumber{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class GetClientCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString clientId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
    static std::optional<ClientsStruct> firstElement(const QJsonValue &body);
};

// Clients whose name, surname, identity number or e-mail contains the text, any letter case.
// The text is matched literally: quotes, commas and parentheses stay inside its quoted value,
// and the pattern characters "%", "_" and the backslash are escaped ("*", which the interface cannot
// escape, matches any one character). With no bounds the `Range` header reads "-" and the
// answer holds every match.
class SearchClientsByCompanyCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString companyId{};
        QString search{};
        QString startRange{};
        QString endRange{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class GetLastClientBalanceByCompanyCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString clientId{};
        QString companyId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
    // The client's balance: that of the newest row, read as its record. Without a row it is 0;
    // a row that does not read gives 0 too, with the warning of every answer read into records.
    static CvMoney newestBalance(const QJsonValue &body);
};

class GetClientBalanceHistoryByCompanyCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString clientId{};
        QString companyId{};
        QString startRange{};
        QString endRange{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class UserAndClientsGroup final
{
public:
    static QString getBaseUrl(const ApiManager &api) { return api.restBaseUrl(); }

    static inline const GetUserCall getUserCall{};
    static inline const GetUsersByCompanyCall getUsersByCompanyCall{};
    static inline const GetUserSearchCall getUserSearchCall{};
    static inline const InvitationUserLookupCall invitationUserLookupCall{};
    static inline const GetBranchesandRolesUserCall getBranchesandRolesUserCall{};
    static inline const PostUserRoleCall postUserRoleCall{};
    static inline const DeleteUserRoleCall deleteUserRoleCall{};
    static inline const GetInvitedUsersCall getInvitedUsersCall{};
    static inline const PostInvitedUserCall postInvitedUserCall{};
    static inline const DeleteUserInvitationCall deleteUserInvitationCall{};
    static inline const GetInvitedUserInformationCall getInvitedUserInformationCall{};
    static inline const PostAddUserFromInvitedUserCall postAddUserFromInvitedUserCall{};
    static inline const AcceptInvitationCall acceptInvitationCall{};
    static inline const GetClientCall getClientCall{};
    static inline const SearchClientsByCompanyCall searchClientsByCompanyCall{};
    static inline const GetLastClientBalanceByCompanyCall getLastClientBalanceByCompanyCall{};
    static inline const GetClientBalanceHistoryByCompanyCall getClientBalanceHistoryByCompanyCall{};
};
