#include "authentication_group.h"

QCoro::Task<ApiCallResponse> LogInCall::call(const Args &a) const
{
    return ApiRequest(QStringLiteral("Log in"), ApiCallType::POST,
                      AuthenticationGroup::getBaseUrl() + "/token?grant_type=password")
        .apiKey()
        .body(OrderedJson::object({{"password", a.password}, {"email", a.email}}))
        .send();
}

QCoro::Task<ApiCallResponse> SignUpCall::call(const Args &a) const
{
    return ApiRequest(QStringLiteral("Sign up"), ApiCallType::POST,
                      AuthenticationGroup::getBaseUrl() + "/signup")
        .apiKey()
        .body(OrderedJson::object({{"password", a.password}, {"email", a.email}}))
        .send();
}

QCoro::Task<ApiCallResponse> RefreshTokenCall::call(const Args &a) const
{
    return ApiRequest(QStringLiteral("RefreshToken"), ApiCallType::POST,
                      AuthenticationGroup::getBaseUrl() + "/token?grant_type=refresh_token")
        .apiKey()
        .body(OrderedJson::object({{"refresh_token", a.refreshToken}}))
        .send();
}
