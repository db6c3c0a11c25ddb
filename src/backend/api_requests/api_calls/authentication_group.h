#pragma once

#include "api_request.h"

// Password sign-in, sign-up and token refresh against the authentication service. These send
// only `apikey`: the caller has no session yet, or is renewing it.

class LogInCall final
{
public:
    struct Args {
        QString email{};
        QString password{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class SignUpCall final
{
public:
    struct Args {
        QString email{};
        QString password{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class RefreshTokenCall final
{
public:
    struct Args {
        QString refreshToken{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class AuthenticationGroup final
{
public:
    static QString getBaseUrl(const ApiManager &api) { return api.authBaseUrl(); }

    static inline const LogInCall logInCall{};
    static inline const SignUpCall signUpCall{};
    static inline const RefreshTokenCall refreshTokenCall{};
};
