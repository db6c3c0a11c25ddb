/*
 * Reads the backend address and API key from a JSON file into two strings that the getters hand
 * out. `initialize` runs `load` on the default asset and drops its result, so callers there learn
 * of a failure only from the log and the values.
 */
#include "environment_values.h"

#include "kit/util/asset_paths.h"
#include "kit/util/log_categories.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

QString CvDevEnvironmentValues::defaultFilePath()
{
    return assetPath(QStringLiteral("environment_values/production.json"));
}

QCoro::Task<> CvDevEnvironmentValues::initialize()
{
    load(defaultFilePath());
    co_return;
}

bool CvDevEnvironmentValues::load(const QString &filePath)
{
    const auto fail = [](const QString &error) {
        qCDebug(lcState).noquote() << QStringLiteral("Error loading environment values: ") + error;
        return false;
    };

    QFile file(filePath);
    // A failure here or in parsing returns before either field is written, so values from an
    // earlier load survive.
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot open %1: %2").arg(filePath, file.errorString()));

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(QStringLiteral("%1 at offset %2").arg(parseError.errorString()).arg(parseError.offset));
    if (!document.isObject())
        return fail(QStringLiteral("the file does not hold a JSON object"));

    // The address is taken before the key: a bad key leaves a good address in place.
    const QJsonObject values = document.object();
    // Each key is paired with the member it fills, and the loop stops at the first bad one. An
    // absent key reads as undefined, which also fails the string test; the message names the key
    // but never its value.
    for (const auto &[key, field] : {std::pair{QStringLiteral("supabaseBaseURL"), &m_supabaseBaseURL},
                                     std::pair{QStringLiteral("supabaseApiKey"), &m_supabaseApiKey}}) {
        const QJsonValue value = values.value(key);
        if (!value.isString())
            return fail(QStringLiteral("\"%1\" is %2, not a text value")
                            .arg(key, value.isUndefined() ? QStringLiteral("missing")
                                                          : QStringLiteral("of another type")));
        *field = value.toString();
    }
    return true;
}

void CvDevEnvironmentValues::clear()
{
    m_supabaseBaseURL.clear();
    m_supabaseApiKey.clear();
}
