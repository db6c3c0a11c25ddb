#include "invitation_lookup_call.h"

QCoro::Task<ApiCallResponse> InvitationUserLookupCall::call(ApiManager &api, const Args &a) const
{
    // The text travels in the body, so no character of it can change what is asked.
    return restRequest(QStringLiteral("invitationUserLookup"), ApiCallType::POST,
                       QStringLiteral("/rpc/fn_invitation_user_lookup"), a)
        .body(OrderedJson::object({{"p_search", a.search}}))
        .send(api);
}
