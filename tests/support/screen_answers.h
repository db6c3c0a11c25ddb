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
// (an empty result when it has none). Handlers of other requests (the window's, when a test has
// one) stay; the table's go with this object.
class ScreenAnswers
{
public:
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
        m_session.requests().handle<Request>(&m_owner, [owner, opened, describe, answer](Request request) {
            return respond<Request>(owner, opened, describe, answer, std::move(request));
        });
        return *this;
    }

    QStringList opened;

private:
    template <typename Request>
    static QCoro::Task<Result<Request>> respond(QPointer<QObject> owner, QStringList *opened,
                                                Describe<Request> describe, Answer<Request> answer,
                                                Request request)
    {
        if (owner && describe)
            opened->append(describe(request));
        if constexpr (std::is_void_v<Result<Request>>) {
            if (answer)
                answer(request);
            co_return;
        } else {
            co_return answer ? answer(request) : Result<Request>{};
        }
    }

    CvSession &m_session;
    QObject m_owner;
};

} // namespace velmora::test
