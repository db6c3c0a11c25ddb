// Stands for the sign-in scope in the guard check's cases: the session it hands out, and its own
// channels, which close once its sign-in or its session is over.
#pragma once

#include "session/cv_session.h"

#include <QCoroTask>

#include <functional>

struct ApiCallResponse
{
};

class CvAppState
{
public:
    void touch();
};

class CvPrompts
{
public:
    QCoro::Task<> showError(const QString &);
};

class SignInScope final
{
public:
    explicit SignInScope(CvSession &session);

    CvSession &session() const;
    bool ended() const;
    template<typename Call>
    QCoro::Task<ApiCallResponse> call(const Call &call, const typename Call::Args &args) const;
    CvPrompts &prompts() const;
    void write(const std::function<void(CvAppState &)> &change) const;
};
