/*
 * Builds the REST requests for users, their roles, invitations, clients and client balances. Each
 * call() composes an address, with filters in the query string or a JSON body, hands its arguments
 * to restRequest and returns the answer of send() unread. Reading is a separate step: the static
 * functions firstElement and newestBalance take the body of an answer and pick its first record.
 * They rely on what the request asked for, since a filter on an id or a descending order is what
 * makes the first row the right one.
 */
#include "user_and_clients_group.h"

#include "backend/schema/util/record_rows.h"

#include <QJsonObject>

using ApiValue::orTerm;
using ApiValue::query;

namespace {

// The search text as a pattern that matches it literally anywhere: the pattern's own escapes
// (the backslash, "%" and "_") are escaped, and the REST interface's wildcard "*", which it has no escape
// for, stands as "_", any one character.
QString containsPattern(const QString &text)
{
    // As an example, the text 50%_a*b becomes *50\%\_a_b*: the percent sign and the underscore get
    // a backslash, the inner star turns into a bare underscore, and the outer stars let the match
    // start and end anywhere. An empty text gives **, which restricts nothing but null columns.
    QString pattern;
    // Room for the two outer stars and six escapes; a text with more of them only makes the string
    // grow.
    pattern.reserve(text.size() + 8);
    pattern += QLatin1Char('*');
    for (const QChar c : text) {
        // Handled before the escaping below and left with continue, because the underscore put out
        // here must stay a wildcard. Escaped, it would match only a real underscore.
        if (c == QLatin1Char('*')) {
            pattern += QLatin1Char('_');
            continue;
        }
        // The backslash is in this list too, otherwise one typed by the user would escape the
        // character after it.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    pattern += QLatin1Char('*');
    return pattern;
}

} // namespace

QCoro::Task<ApiCallResponse> GetUserCall::call(ApiManager &api, const Args &a) const
{
    return restRequest(QStringLiteral("getUser"), ApiCallType::GET, "/USERS?user_id=eq." + query(a.userId), a)
        .send(api);
}

std::optional<UsersStruct> GetUserCall::firstElement(const QJsonValue &body)
{
    // Only element 0 is looked at, which is enough because the request filters on a single
    // user_id.
    return firstRecordOf<UsersStruct>(body);
}

QCoro::Task<ApiCallResponse> GetUsersByCompanyCall::call(ApiManager &api, const Args &a) const
{
    // The server sorts by surname and then by name, so the rows can be shown in the order they
    // arrive.
    return restRequest(QStringLiteral("getUsersByCompany"), ApiCallType::GET,
                       "/vw_users_by_company?company_id=eq." + query(a.companyId) +
                           "&order=user_surname,user_name",
                       a)
        .send(api);
}

QCoro::Task<ApiCallResponse> GetUserSearchCall::call(ApiManager &api, const Args &a) const
{
    // Commas and parentheses separate the terms of an or=(...) group, so the text has to be made
    // into one term before it is joined in. The same term then serves all three columns.
    const QString value = orTerm(a.search);
    return restRequest(QStringLiteral("getUserSearch"), ApiCallType::GET,
                       "/vw_user_search?or=(email.eq." + value + ",phone_number.eq." + value +
                           ",national_identity_number.eq." + value + ")",
                       a)
        .send(api);
}

QCoro::Task<ApiCallResponse> GetBranchesandRolesUserCall::call(ApiManager &api, const Args &a) const
{
    // Filters joined with & must all hold, so the answer has the user's roles in this one company
    // and leaves out those held elsewhere.
    return restRequest(QStringLiteral("getBranchesandRolesUser"), ApiCallType::GET,
                       "/vw_user_roles_by_branch?user_id=eq." + query(a.userId) + "&company_id=eq." +
                           query(a.companyId),
                       a)
        .send(api);
}

QCoro::Task<ApiCallResponse> PostUserRoleCall::call(ApiManager &api, const Args &a) const
{
    // Three ids make up the new row: which role, for whom and in which branch. The acting role in
    // userRoleId is a different thing and does not go into the body.
    return restRequest(QStringLiteral("postUserRole"), ApiCallType::POST, "/USER_ROLES", a)
        .body(OrderedJson::object({{"role_id", a.roleId}, {"user_id", a.userId}, {"branch_id", a.branchId}}))
        .send(api);
}

QCoro::Task<ApiCallResponse> DeleteUserRoleCall::call(ApiManager &api, const Args &a) const
{
    // Here userRoleId is the row to delete, not the acting role as in other calls. These Args have
    // no ActingRole member, and a DELETE sent here has no body, so the role that deletes goes
    // along as a header.
    return restRequest(QStringLiteral("deleteUserRole"), ApiCallType::DELETE,
                       "/USER_ROLES?user_role_id=eq." + query(a.userRoleId), a)
        .header(QStringLiteral("deleted_by"), a.deletedBy)
        .send(api);
}

QCoro::Task<ApiCallResponse> GetInvitedUsersCall::call(ApiManager &api, const Args &a) const
{
    return restRequest(QStringLiteral("getInvitedUsers"), ApiCallType::GET,
                       "/INVITED_USERS?company_id=eq." + query(a.companyId), a)
        .send(api);
}

QCoro::Task<ApiCallResponse> PostInvitedUserCall::call(ApiManager &api, const Args &a) const
{
    // The body holds two roles that must not be mixed up: role_id is the one offered to the
    // invited person, created_by the one that invites. The latter must equal the role header,
    // hence both are filled from the same argument.
    return restRequest(QStringLiteral("postInvitedUser"), ApiCallType::POST, "/INVITED_USERS", a)
        // The invitation acts under the role that creates it, which the caller names.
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
        .send(api);
}

QCoro::Task<ApiCallResponse> DeleteUserInvitationCall::call(ApiManager &api, const Args &a) const
{
    return restRequest(QStringLiteral("deleteUserInvitation"), ApiCallType::DELETE,
                       "/INVITED_USERS?invited_user_id=eq." + query(a.invitedUserId), a)
        .send(api);
}

QCoro::Task<ApiCallResponse> GetInvitedUserInformationCall::call(ApiManager &api, const Args &a) const
{
    // A read made as a POST, since it calls a server function: the e-mail travels in the body and
    // needs no escaping for an address.
    return restRequest(QStringLiteral("getInvitedUserInformation"), ApiCallType::POST,
                       "/rpc/fn_invited_user_information", a)
        .body(OrderedJson::object({{"p_invited_user_email", a.invitedUserEmail}}))
        .send(api);
}

QCoro::Task<ApiCallResponse> AcceptInvitationCall::call(ApiManager &api, const Args &a) const
{
    // Only the invitation is named in the body; the account that accepts it is known to the
    // backend from the request's token.
    return restRequest(QStringLiteral("acceptInvitation"), ApiCallType::POST, "/rpc/fn_accept_invitation", a)
        .body(OrderedJson::object({{"p_invited_user_id", a.invitedUserId}}))
        .send(api);
}

QCoro::Task<ApiCallResponse> PostAddUserFromInvitedUserCall::call(ApiManager &api, const Args &a) const
{
    // Unlike acceptInvitation, this one sends the new user's id and profile data along, because
    // the person has no profile yet that the backend could take them from.
    return restRequest(QStringLiteral("postAddUserFromInvitedUser"), ApiCallType::POST,
                       "/rpc/fn_add_user_from_invited_user", a)
        .body(OrderedJson::object({
            {"p_invited_user_id", a.invitedUserId},
            {"p_user_id", a.userId},
            {"p_phone_number", a.phoneNumber},
            {"p_user_name", a.userName},
            {"p_user_surname", a.userSurname},
            {"p_birth_date", a.birthDate},
            {"p_national_identity_number", a.nationalIdentityNumber},
        }))
        .send(api);
}

QCoro::Task<ApiCallResponse> GetClientCall::call(ApiManager &api, const Args &a) const
{
    return restRequest(QStringLiteral("getClient"), ApiCallType::GET,
                       "/CLIENTS?client_id=eq." + query(a.clientId), a)
        .send(api);
}

std::optional<ClientsStruct> GetClientCall::firstElement(const QJsonValue &body)
{
    // As with the user, the filter on one client_id makes element 0 the only row of interest.
    return firstRecordOf<ClientsStruct>(body);
}

QCoro::Task<ApiCallResponse> SearchClientsByCompanyCall::call(ApiManager &api, const Args &a) const
{
    // The order matters: first the pattern, then the quoting. The other way round, the outer stars
    // would stand outside the quoted value, and the quoting characters would be treated as part of
    // the search text.
    const QString value = orTerm(containsPattern(a.search));
    // The company filter stands outside the or group, so it applies to whichever of the four
    // columns matched. The fixed sort order is needed for paging, since the range picks rows by
    // their position in the sorted result.
    return restRequest(QStringLiteral("searchClientsByCompany"), ApiCallType::GET,
                       "/vw_clients_info_for_company?company_id=eq." + query(a.companyId) +
                           "&or=(client_name.ilike." + value + ",client_surname.ilike." + value +
                           ",national_identity_number.ilike." + value + ",email.ilike." + value +
                           ")&order=client_surname,client_name",
                       a)
        .range(a.startRange, a.endRange)
        .send(api);
}

QCoro::Task<ApiCallResponse> GetLastClientBalanceByCompanyCall::call(ApiManager &api, const Args &a) const
{
    // Sorting by balance_history_number downwards and taking one row yields the newest entry: of
    // the numbers 7, 8 and 9 only 9 comes back. newestBalance depends on this order.
    return restRequest(QStringLiteral("getLastClientBalanceByCompany"), ApiCallType::GET,
                       "/BALANCE_HISTORY?client_id=eq." + query(a.clientId) + "&company_id=eq." +
                           query(a.companyId) + "&order=balance_history_number.desc&limit=1",
                       a)
        .send(api);
}

CvMoney GetLastClientBalanceByCompanyCall::newestBalance(const QJsonValue &body)
{
    // Takes the first record without comparing numbers, so it may only be given an answer sorted
    // newest first. The full history, read from its first page, has that order as well.
    const std::optional<BalanceHistoryStruct> newest = firstRecordOf<BalanceHistoryStruct>(body);
    // Two fallbacks lead to the same default amount: there is no record, or its number cannot be
    // turned into money. A caller that has to tell a missing balance from a real zero cannot do so
    // from this result.
    return newest ? CvMoney::fromBackendNumber(newest->balance()).value_or(CvMoney()) : CvMoney();
}

QCoro::Task<ApiCallResponse> GetClientBalanceHistoryByCompanyCall::call(ApiManager &api, const Args &a) const
{
    // The same filters and order as for the last balance, but without the limit; the range header
    // selects the page instead. Row 0 is thus the newest entry, and older ones follow on later
    // pages.
    return restRequest(QStringLiteral("getClientBalanceHistoryByCompany"), ApiCallType::GET,
                       "/BALANCE_HISTORY?client_id=eq." + query(a.clientId) + "&company_id=eq." +
                           query(a.companyId) + "&order=balance_history_number.desc",
                       a)
        .range(a.startRange, a.endRange)
        .send(api);
}
