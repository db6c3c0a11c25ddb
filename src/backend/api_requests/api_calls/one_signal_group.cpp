/*
 * Sends one templated e-mail by posting to the notification service, with the address, identifiers
 * and default key read from AppSettings.
 */
#include "one_signal_group.h"

#include "backend/app_settings.h"

QCoro::Task<ApiCallResponse> PostNewLoginEmailCall::call(ApiManager &api, const Args &a) const
{
    const AppSettings &settings = api.settings();
    // Starts from ApiRequest, not restRequest, so both headers are set by hand. Only an absent
    // oneSignalApiKey falls back to the configured key; an empty text that is present is used as
    // it is.
    return ApiRequest(QStringLiteral("postNewLoginEmail"), ApiCallType::POST,
                      settings.notificationServiceUrl() + "/api/v1/notifications")
        .header(QStringLiteral("Content-Type"), QStringLiteral("application/json; charset=utf-8"))
        .header(QStringLiteral("Authorization"),
                QStringLiteral("Basic ") + a.oneSignalApiKey.value_or(settings.notificationApiKey()))
        .body(OrderedJson::object({
            {"app_id", settings.notificationAppId()},
            {"template_id", settings.newSignInTemplateId()},
            {"include_email_tokens", OrderedJson::array({a.email})},
            {"custom_data", OrderedJson::object({{"timestamp", a.timestamp}})},
        }))
        .send(api);
}
