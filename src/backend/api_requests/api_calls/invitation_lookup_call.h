#pragma once

#include "api_request.h"

// The invitation's look-up of a person who already has an account: the one user whose e-mail,
// phone number or national identity number is exactly the text, answered only to a role that may
// invite users. The answer is a list of at most one row with the user's id, name, surname and
// e-mail; a value shared by two users is refused with the backend's message. Belongs to
// UserAndClientsGroup.
class InvitationUserLookupCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString search{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};
