#pragma once

#include <QHash>
#include <QProcessEnvironment>
#include <QString>

// The program's configuration values that are not environment values: help and form
// addresses, the installer address, the staff e-mail domain, and the task tracker's and the
// notification service's addresses and identifiers. They are read from one JSON file of text
// values among the assets ("app_settings.json" in the assets folder, see asset_paths.h). The two
// secrets, the tracker's token and the notification service's key, are never in that file:
// they come from the environment variables VELMORA_TASK_TRACKER_TOKEN and
// VELMORA_NOTIFICATION_API_KEY, and nothing here prints or logs them.
class AppSettings final
{
public:
    static constexpr const char *TaskTrackerTokenVariable = "VELMORA_TASK_TRACKER_TOKEN";
    static constexpr const char *NotificationApiKeyVariable = "VELMORA_NOTIFICATION_API_KEY";

    static QString defaultFilePath();
    // A missing or unreadable file gives empty values (with one warning naming the file).
    static AppSettings
    load(const QString &filePath,
         const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

    // Any text value of the file by its key; empty when absent.
    QString value(const QString &key) const { return m_values.value(key); }
    // Whether the value of `key` is an address that can be opened (see isAddress). The help,
    // manual and contact addresses ship empty; a link to one that is not set is not offered.
    bool hasAddress(const QString &key) const { return isAddress(value(key)); }
    // A valid absolute address (with a scheme); an empty text or a bare path is none.
    static bool isAddress(const QString &text);

    QString taskTrackerApiUrl() const { return value(QStringLiteral("taskTrackerApiUrl")); }
    QString taskTrackerToken() const { return m_taskTrackerToken; }
    QString errorReportListId() const { return value(QStringLiteral("errorReportListId")); }
    QString activityLogListId() const { return value(QStringLiteral("activityLogListId")); }
    QString reportUserIdFieldId() const { return value(QStringLiteral("reportUserIdFieldId")); }
    QString reportUserRoleIdFieldId() const { return value(QStringLiteral("reportUserRoleIdFieldId")); }
    QString reportEnvironmentFieldId() const { return value(QStringLiteral("reportEnvironmentFieldId")); }
    QString notificationServiceUrl() const { return value(QStringLiteral("notificationServiceUrl")); }
    QString notificationApiKey() const { return m_notificationApiKey; }
    QString notificationAppId() const { return value(QStringLiteral("notificationAppId")); }
    QString newSignInTemplateId() const { return value(QStringLiteral("newSignInTemplateId")); }

    // For tests and start-up overrides.
    void setValue(const QString &key, const QString &text) { m_values.insert(key, text); }
    void setTaskTrackerToken(const QString &token) { m_taskTrackerToken = token; }
    void setNotificationApiKey(const QString &key) { m_notificationApiKey = key; }

private:
    QHash<QString, QString> m_values;
    QString m_taskTrackerToken;
    QString m_notificationApiKey;
};
