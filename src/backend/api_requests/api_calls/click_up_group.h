#pragma once

#include "api_request.h"

// Tasks filed in the support team's task tracker: error reports and activity-log entries.
// Address, list ids, custom-field ids and token come from AppSettings; none of the backend's
// headers is sent. A text that the caller does not give is written as the string "null".
struct TrackerTaskArgs {
    std::optional<QString> title = QString();
    std::optional<QString> message = QString();
    std::optional<QString> userId = QString();
    std::optional<QString> userRoleId = QString();
    std::optional<QString> environment = QString();
};

class PostInternalErrorCall final
{
public:
    using Args = TrackerTaskArgs;
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class PostLogCall final
{
public:
    using Args = TrackerTaskArgs;
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class ClickUpGroup final
{
public:
    static inline const PostInternalErrorCall postInternalErrorCall{};
    static inline const PostLogCall postLogCall{};
};
