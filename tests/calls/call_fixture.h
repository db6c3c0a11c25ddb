#pragma once

#include "backend/api_requests/api_calls/api_request.h"
#include "backend/api_requests/api_manager.h"
#include "backend/app_settings.h"
#include "support/loopback_server.h"

#include <QByteArray>
#include <QString>

#include <memory>

// The loopback server stands in for the backend and for the two outside services: the
// call layer's backend address and its settings point every group at it.
namespace calls_test {

inline const QString kApiKey = QStringLiteral("anon-key-for-tests");
inline const QString kToken = QStringLiteral("tok-1");
inline const QString kRole = QStringLiteral("role-1");
inline const QString kTrackerToken = QStringLiteral("pk_12345678_ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
inline const QString kNotificationKey = QStringLiteral("bm90aWZpY2F0aW9uLWtleS1mb3ItdGVzdHMtb25seS0wMTIz");
inline const QString kErrorListId = QStringLiteral("901100000001");
inline const QString kLogListId = QStringLiteral("901100000002");
inline const QString kUserField = QStringLiteral("0a0a0a0a-0000-4000-8000-000000000001");
inline const QString kRoleField = QStringLiteral("0a0a0a0a-0000-4000-8000-000000000002");
inline const QString kEnvironmentField = QStringLiteral("0a0a0a0a-0000-4000-8000-000000000003");
inline const QString kAppId = QStringLiteral("0b0b0b0b-0000-4000-8000-000000000001");
inline const QString kTemplateId = QStringLiteral("0b0b0b0b-0000-4000-8000-000000000002");

// The settings of the two outside services, both at `baseUrl`.
inline AppSettings settingsAt(const QString &baseUrl)
{
    AppSettings settings;
    settings.setValue(QStringLiteral("taskTrackerApiUrl"), baseUrl);
    settings.setValue(QStringLiteral("errorReportListId"), kErrorListId);
    settings.setValue(QStringLiteral("activityLogListId"), kLogListId);
    settings.setValue(QStringLiteral("reportUserIdFieldId"), kUserField);
    settings.setValue(QStringLiteral("reportUserRoleIdFieldId"), kRoleField);
    settings.setValue(QStringLiteral("reportEnvironmentFieldId"), kEnvironmentField);
    settings.setValue(QStringLiteral("notificationServiceUrl"), baseUrl);
    settings.setValue(QStringLiteral("notificationAppId"), kAppId);
    settings.setValue(QStringLiteral("newSignInTemplateId"), kTemplateId);
    settings.setTaskTrackerToken(kTrackerToken);
    settings.setNotificationApiKey(kNotificationKey);
    return settings;
}

// Points the call layer's backend and both services at `baseUrl`.
inline void pointAt(ApiManager &api, const QString &baseUrl)
{
    api.setBackend(baseUrl, kApiKey);
    api.setSettings(settingsAt(baseUrl));
}

} // namespace calls_test
