/*
 * Files a task in an external tracker for an error report or a log entry. Both calls hand their
 * arguments to one helper and differ only in the call name and in the target list read from the
 * settings. The helper builds the whole request itself, address, headers and body, and sends it
 * through the ApiManager.
 */
#include "click_up_group.h"

#include "backend/app_settings.h"

namespace {
QCoro::Task<ApiCallResponse> postTask(ApiManager &api, const char *callName, const QString &listId,
                                      const TrackerTaskArgs &a)
{
    const AppSettings &settings = api.settings();
    // Wraps a value as one custom-field entry: id "f1" with no value gives {"id": "f1", "value":
    // "null"}, so the entry stays in the array even without a text.
    const auto field = [](const QString &id, const std::optional<QString> &value) {
        return OrderedJson::object({{"id", id}, {"value", ApiValue::textOrNullWord(value)}});
    };
    return ApiRequest(QString::fromLatin1(callName), ApiCallType::POST,
                      settings.taskTrackerApiUrl() + "/api/v2/list/" + listId + "/task")
        .header(QStringLiteral("Content-Type"), QStringLiteral("application/json"))
        .header(QStringLiteral("Authorization"), settings.taskTrackerToken())
        .body(OrderedJson::object({
            {"name", ApiValue::textOrNullWord(a.title)},
            {"description", ApiValue::textOrNullWord(a.message)},
            {"custom_fields", OrderedJson::array({
                                  field(settings.reportUserIdFieldId(), a.userId),
                                  field(settings.reportUserRoleIdFieldId(), a.userRoleId),
                                  field(settings.reportEnvironmentFieldId(), a.environment),
                              })},
        }))
        .send(api);
}
} // namespace

QCoro::Task<ApiCallResponse> PostInternalErrorCall::call(ApiManager &api, const Args &a) const
{
    return postTask(api, "postInternalError", api.settings().errorReportListId(), a);
}

QCoro::Task<ApiCallResponse> PostLogCall::call(ApiManager &api, const Args &a) const
{
    return postTask(api, "postLog", api.settings().activityLogListId(), a);
}
