/*
 * Builds the settings from a JSON file and the process environment, and tests whether a text is an
 * absolute address. A file that can't be opened or parsed only logs a warning, and loading goes on
 * to the environment variables.
 */
#include "app_settings.h"

#include "kit/util/asset_paths.h"
#include "kit/util/log_categories.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <optional>

QString AppSettings::defaultFilePath()
{
    return assetPath(QStringLiteral("app_settings.json"));
}

AppSettings AppSettings::load(const QString &filePath, const QProcessEnvironment &environment)
{
    AppSettings settings;
    QFile file(filePath);
    if (file.open(QIODevice::ReadOnly)) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        if (document.isObject()) {
            const QJsonObject object = document.object();
            // Values that are not strings are skipped: a number 15 leaves its key absent, so
            // value() gives an empty text.
            for (auto it = object.begin(); it != object.end(); ++it)
                if (it.value().isString())
                    settings.m_values.insert(it.key(), it.value().toString());
        } else {
            qCWarning(lcSettings) << "settings file is not a JSON object:" << filePath << error.errorString();
        }
    } else {
        qCWarning(lcSettings) << "settings file not readable:" << filePath;
    }
    settings.m_taskTrackerToken = environment.value(QString::fromLatin1(TaskTrackerTokenVariable));
    settings.m_notificationApiKey = environment.value(QString::fromLatin1(NotificationApiKeyVariable));
    return settings;
}

bool AppSettings::isAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    // "docs/help.html" parses but has no scheme, so it is relative and refused. Trimming serves
    // this check only; value() returns the text as stored.
    const QUrl url(trimmed, QUrl::StrictMode);
    return url.isValid() && !url.isRelative();
}
