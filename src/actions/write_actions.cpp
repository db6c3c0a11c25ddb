#include "actions/write_actions.h"

#include "actions/cache_actions.h"
#include "actions/error_actions.h"

#include <QPointer>

namespace {

// The common part: the answer, or the error dialog for a refusal.
QCoro::Task<WriteAnswer> answerOrError(CvSession &session, QCoro::Task<ApiCallResponse> call)
{
    const QPointer<CvSession> alive(&session);
    ApiCallResponse response = co_await std::move(call);
    if (!alive)
        co_return std::nullopt;
    if (!response.succeeded()) {
        co_await checkApiError(session, response);
        co_return std::nullopt;
    }
    co_return WriteAnswer(std::move(response));
}

} // namespace

QCoro::Task<WriteAnswer> runWriteCall(CvSession &session, QCoro::Task<ApiCallResponse> call, AfterWrite after)
{
    // The call left before this runs, in the same sign-in: the synchronisation after it is that
    // sign-in's, and stops with it.
    const SignInScope scope(session);
    const QPointer<CvSession> alive(&session);
    WriteAnswer answer = co_await answerOrError(session, std::move(call));
    if (answer && after == AfterWrite::SyncCache && alive)
        co_await cacheManager(scope);
    co_return answer;
}

QCoro::Task<WriteAnswer> runWriteCall(CvSession &session, QCoro::Task<ApiCallResponse> call,
                                      CvAsyncAction redraw)
{
    WriteAnswer answer = co_await answerOrError(session, std::move(call));
    if (answer && redraw)
        co_await redraw();
    co_return answer;
}
