#pragma once

#include "backend/api_requests/api_call_response.h"
#include "kit/util/busy_action.h"
#include "session/cv_session.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// Every backend write of a screen goes one way: the call, the error dialog that matches a
// refusal (checkApiError), then the one step the caller names once the backend has taken it.
// The acting role and the access token come from the session through the call path.
//
// A refusal that says another person changed the same data meanwhile (a table taken, a name
// taken, an order paid, cancelled or gone: refusedAsChangedMeanwhile) leaves the screen showing
// what is no longer true. Then the step that shows the data runs too, while the person reads the
// refusal: the cache synchronisation of AfterWrite::SyncCache, the caller's redraw, and the
// reload the caller names for it (`reloadIfChanged`: the page a dialog came from). The answer
// says so (WriteAnswer::changedMeanwhile), so that a dialog whose input no longer fits closes.

// What follows a write the backend took.
enum class AfterWrite {
    Nothing,   // the caller goes on with the answer
    SyncCache, // the cached lists are brought up to date (cacheManager), and the views redraw
};

// The answer of a write: the backend's answer (its rows, when it returns them) when it took the
// write, none when it was refused or got no answer, after the user has seen why. Read as an
// optional answer.
class WriteAnswer final
{
public:
    WriteAnswer() = default;
    WriteAnswer(std::nullopt_t) {}
    WriteAnswer(ApiCallResponse taken) : m_taken(std::move(taken)) {}
    // A refusal because another person changed the same data meanwhile.
    static WriteAnswer refusedAsChanged()
    {
        WriteAnswer refused;
        refused.m_changedMeanwhile = true;
        return refused;
    }

    bool has_value() const { return m_taken.has_value(); }
    explicit operator bool() const { return m_taken.has_value(); }
    const ApiCallResponse &operator*() const { return *m_taken; }
    const ApiCallResponse *operator->() const { return &*m_taken; }
    // Refused because another person changed the same data meanwhile: what the screen showed of
    // it has been read again, and input made for the old state may no longer fit.
    bool changedMeanwhile() const { return m_changedMeanwhile; }

private:
    std::optional<ApiCallResponse> m_taken;
    bool m_changedMeanwhile = false;
};

// Whether a dialog over one record is done after its write: the write was taken, or it was
// refused because another person changed that record meanwhile (an order paid, cancelled or
// gone), so that nothing entered in it applies any more and it closes over a page that reads the
// record again. A refusal of another kind leaves it open with what was entered.
inline bool doneWith(const WriteAnswer &answer)
{
    return answer.has_value() || answer.changedMeanwhile();
}

// The words a screen has for a refusal about one of its own rows, which the backend can name only
// by its identifier (in the refusal's details): a product of a new sub-order taken off the menu
// meanwhile is said by the name the line shows. Given the refusal's body, the sentence to show in
// place of the backend's; none keeps the backend's.
using RefusalWording = std::function<std::optional<QString>(const OrderedJson &body)>;

// Awaits `call`, an answer of the session's call path, and handles it as above.
QCoro::Task<WriteAnswer> runWriteCall(CvSession &session, QCoro::Task<ApiCallResponse> call, AfterWrite after,
                                      CvAsyncAction reloadIfChanged = {}, RefusalWording wording = {});
// As above, with the caller's own redraw as the step after success.
QCoro::Task<WriteAnswer> runWriteCall(CvSession &session, QCoro::Task<ApiCallResponse> call,
                                      CvAsyncAction redraw, CvAsyncAction reloadIfChanged = {},
                                      RefusalWording wording = {});

// Sends `args` through the call-catalogue entry `call` and handles the answer as above:
//   PatchCancelOrderCall::Args args;
//   args.orderId = order.orderId();
//   if (co_await runWrite(session, OrdersGroup::patchCancelOrderCall, args, AfterWrite::SyncCache))
//       ...
// The call is made before this returns, so `args` need only live until then.
template <typename Call, typename Step>
QCoro::Task<WriteAnswer> runWrite(CvSession &session, const Call &call, const typename Call::Args &args,
                                  Step after, CvAsyncAction reloadIfChanged = {}, RefusalWording wording = {})
{
    return runWriteCall(session, call.call(session.api(), args), std::move(after), std::move(reloadIfChanged),
                        std::move(wording));
}
