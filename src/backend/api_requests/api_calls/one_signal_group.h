#pragma once

#include "api_request.h"

// The new-sign-in e-mail sent through the notification service. Address, application id,
// template id and the default key come from AppSettings; none of the backend's headers is sent.
class PostNewLoginEmailCall final
{
public:
    struct Args {
        QString email{};
        QString timestamp{};
        std::optional<QString> oneSignalApiKey{}; // none: the configured key
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class OneSignalGroup final
{
public:
    static inline const PostNewLoginEmailCall postNewLoginEmailCall{};
};
