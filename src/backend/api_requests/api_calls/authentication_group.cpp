/*
 * Builds the three session requests as JSON POSTs under the auth root and returns the task from
 * send, so the caller awaits the answer; nothing from it is stored here.
 */
#include "authentication_group.h"

QCoro::Task<ApiCallResponse> LogInCall::call(ApiManager &api, const Args &a) const
{
    return ApiRequest(QStringLiteral("Log in"), ApiCallType::POST, "/token?grant_type=password",
                      ApiRequest::Root::Auth)
        .apiKey()
        .body(OrderedJson::object({{"password", a.password}, {"email", a.email}}))
        .send(api);
}

QCoro::Task<ApiCallResponse> SignUpCall::call(ApiManager &api, const Args &a) const
{
    return ApiRequest(QStringLiteral("Sign up"), ApiCallType::POST, "/signup", ApiRequest::Root::Auth)
        .apiKey()
        .body(OrderedJson::object({{"password", a.password}, {"email", a.email}}))
        .send(api);
}

QCoro::Task<ApiCallResponse> RefreshTokenCall::call(ApiManager &api, const Args &a) const
{
    // Shares the /token path with sign-in; grant_type in the query tells the service which
    // credentials to expect in the body.
    return ApiRequest(QStringLiteral("RefreshToken"), ApiCallType::POST, "/token?grant_type=refresh_token",
                      ApiRequest::Root::Auth)
        .apiKey()
        .body(OrderedJson::object({{"refresh_token", a.refreshToken}}))
        .send(api);
}
