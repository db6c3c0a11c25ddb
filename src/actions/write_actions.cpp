#include "actions/write_actions.h"

#include "actions/cache_actions.h"
#include "actions/error_actions.h"

#include <QPointer>

namespace {

// What shows the data a write touched, read again after a refusal that says it changed
// meanwhile: the cached lists (`sync`, under the write's sign-in), the caller's redraw and the
// reload it named, one after the other.
QCoro::Task<> showWhatChanged(std::optional<SignInScope> sync, CvAsyncAction redraw, CvAsyncAction reload)
{
    if (sync && !sync->ended())
        co_await cacheManager(*sync);
    if (redraw)
        co_await redraw();
    if (reload)
        co_await reload();
}

// The common part: the answer, or the error dialog for a refusal; for a refusal that says the
// data changed meanwhile, the reads of showWhatChanged start first, so that the screen beneath
// is true once the person has read why.
// The error dialog of a refusal, in the screen's words where it has them for it.
QCoro::Task<> showRefusal(CvSession &session, const ApiCallResponse &response, const RefusalWording &wording)
{
    if (!wording || response.failure == ApiFailure::SignInEnded)
        return checkApiError(session, response);
    std::optional<OrderedJson> body = response.orderedBody();
    const std::optional<QString> worded = body ? wording(*body) : std::nullopt;
    if (!worded)
        return checkApiError(session, response);
    body->insert(QStringLiteral("message"), *worded);
    return checkApiError(session, *body, QString::number(response.statusCode));
}

QCoro::Task<WriteAnswer> answerOrError(CvSession &session, QCoro::Task<ApiCallResponse> call,
                                       std::optional<SignInScope> sync, CvAsyncAction redraw,
                                       CvAsyncAction reload, RefusalWording wording)
{
    const QPointer<CvSession> alive(&session);
    ApiCallResponse response = co_await std::move(call);
    if (!alive)
        co_return std::nullopt;
    if (response.succeeded())
        co_return WriteAnswer(std::move(response));
    if (!refusedAsChangedMeanwhile(response)) {
        co_await showRefusal(session, response, wording);
        co_return std::nullopt;
    }
    QCoro::Task<> reading = showWhatChanged(std::move(sync), std::move(redraw), std::move(reload));
    co_await showRefusal(session, response, wording);
    co_await std::move(reading);
    co_return WriteAnswer::refusedAsChanged();
}

} // namespace

QCoro::Task<WriteAnswer> runWriteCall(CvSession &session, QCoro::Task<ApiCallResponse> call, AfterWrite after,
                                      CvAsyncAction reloadIfChanged, RefusalWording wording)
{
    // The call left before this runs, in the same sign-in: the synchronisation after it is that
    // sign-in's, and stops with it.
    const SignInScope scope(session);
    const QPointer<CvSession> alive(&session);
    std::optional<SignInScope> sync;
    if (after == AfterWrite::SyncCache)
        sync = scope;
    CvAsyncAction noRedraw;
    WriteAnswer answer =
        co_await answerOrError(session, std::move(call), std::move(sync), std::move(noRedraw),
                               std::move(reloadIfChanged), std::move(wording));
    if (answer && after == AfterWrite::SyncCache && alive)
        co_await cacheManager(scope);
    co_return answer;
}

QCoro::Task<WriteAnswer> runWriteCall(CvSession &session, QCoro::Task<ApiCallResponse> call,
                                      CvAsyncAction redraw, CvAsyncAction reloadIfChanged,
                                      RefusalWording wording)
{
    WriteAnswer answer = co_await answerOrError(session, std::move(call), std::nullopt, redraw,
                                                std::move(reloadIfChanged), std::move(wording));
    if (answer && redraw)
        co_await redraw();
    co_return answer;
}
