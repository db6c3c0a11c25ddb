#pragma once

#include "backend/api_requests/api_call_response.h"
#include "kit/util/busy_action.h"
#include "session/cv_session.h"

#include <QCoroTask>

#include <optional>

// Every backend write of a screen goes one way: the call, the error dialog that matches a
// refusal (checkApiError), then the one step the caller names once the backend has taken it.
// The acting role and the access token come from the session through the call path.

// What follows a write the backend took.
enum class AfterWrite {
    Nothing,   // the caller goes on with the answer
    SyncCache, // the cached lists are brought up to date (cacheManager), and the views redraw
};

// The answer of a write the backend took (its rows, when it returns them); none when it was
// refused or got no answer, after the user has seen why.
using WriteAnswer = std::optional<ApiCallResponse>;

// Awaits `call`, an answer of the session's call path, and handles it as above.
QCoro::Task<WriteAnswer> runWriteCall(CvSession &session, QCoro::Task<ApiCallResponse> call,
                                      AfterWrite after);
// As above, with the caller's own redraw as the step after success.
QCoro::Task<WriteAnswer> runWriteCall(CvSession &session, QCoro::Task<ApiCallResponse> call,
                                      CvAsyncAction redraw);

// Sends `args` through the call-catalogue entry `call` and handles the answer as above:
//   PatchCancelOrderCall::Args args;
//   args.orderId = order.orderId();
//   if (co_await runWrite(session, OrdersGroup::patchCancelOrderCall, args, AfterWrite::SyncCache))
//       ...
// The call is made before this returns, so `args` need only live until then.
template <typename Call, typename Step>
QCoro::Task<WriteAnswer> runWrite(CvSession &session, const Call &call, const typename Call::Args &args,
                                  Step after)
{
    return runWriteCall(session, call.call(session.api(), args), std::move(after));
}
