#pragma once

#include "session/cv_session.h"
#include "session/screen_requests.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <type_traits>

namespace velmora::test {

// Answers a session's screen requests in a test, from a table: each request type the test names
// with on() is written into `opened` as the line its describer makes, and answered by its answer
// (an empty result when it has none), after what `holdAnswers` gives when it is set. Handlers of
// other requests (the window's, when a test has one) stay; the table's go with this object, and
// an answer held past it is the empty one.
class ScreenAnswers
{
public:
    using Hold = std::function<QCoro::Task<>()>;
    template <typename Request> using Result = ScreenRequests::Result<Request>;
    template <typename Request> using Describe = std::function<QString(const Request &)>;
    template <typename Request>
    using Answer = std::conditional_t<std::is_void_v<Result<Request>>, std::function<void(const Request &)>,
                                      std::function<Result<Request>(const Request &)>>;

    explicit ScreenAnswers(CvSession &session) : m_session(session) {}
    virtual ~ScreenAnswers() = default;
    ScreenAnswers(const ScreenAnswers &) = delete;
    ScreenAnswers &operator=(const ScreenAnswers &) = delete;

    template <typename Request> ScreenAnswers &on(Describe<Request> describe, Answer<Request> answer = {})
    {
        QPointer<QObject> owner(&m_owner);
        QStringList *opened = &this->opened;
        const Hold *hold = &holdAnswers;
        m_session.requests().handle<Request>(
            &m_owner, [owner, opened, hold, describe, answer](Request request) {
                return respond<Request>(owner, opened, owner ? *hold : Hold(), describe, answer,
                                        std::move(request));
            });
        return *this;
    }

    QStringList opened;
    Hold holdAnswers;

private:
    template <typename Request>
    static QCoro::Task<Result<Request>> respond(QPointer<QObject> owner, QStringList *opened, Hold hold,
                                                Describe<Request> describe, Answer<Request> answer,
                                                Request request)
    {
        if (owner && describe)
            opened->append(describe(request));
        if (hold)
            co_await hold();
        if constexpr (std::is_void_v<Result<Request>>) {
            if (owner && answer)
                answer(request);
            co_return;
        } else {
            co_return owner &&answer ? answer(request) : Result<Request>{};
        }
    }

    CvSession &m_session;
    QObject m_owner;
};

} // namespace velmora::test
