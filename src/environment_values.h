#pragma once

#include <QString>

#include <QCoroTask>

// The backend's base address and public API key. They are configuration: read once at
// start-up from "environment_values/production.json" in the assets folder and handed to the
// session. A file that is missing or unreadable leaves them empty; every backend request then
// fails at the transport level instead of the program refusing to start.
class CvDevEnvironmentValues final
{
public:
    CvDevEnvironmentValues() = default;

    static QString defaultFilePath();

    // Loads the default asset. Never fails outward.
    QCoro::Task<> initialize();
    // Loads the given file; returns false (after printing why) when it could not be taken whole.
    bool load(const QString &filePath);

    const QString &supabaseBaseURL() const { return m_supabaseBaseURL; }
    const QString &supabaseApiKey() const { return m_supabaseApiKey; }

    // Back to the empty values of a fresh process.
    void clear();

private:
    QString m_supabaseBaseURL;
    QString m_supabaseApiKey;
};
