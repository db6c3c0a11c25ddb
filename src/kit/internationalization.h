#pragma once

#include <QString>
#include <QStringList>

// The application's localisation: Spanish only, whatever the system's locale.
class CvLocalizations final
{
public:
    explicit CvLocalizations(QString language = QStringLiteral("es"), QString country = {})
        : m_language(std::move(language)), m_country(std::move(country))
    {
    }

    static QStringList languages() { return {QStringLiteral("es")}; }

    // The language code, then "_" and the country code when the locale has one ("es",
    // "es_AR"); the form the date formatting takes.
    QString languageCode() const;

    // A locale text is supported when, without one trailing "_", it is one of the languages:
    // "es" is, "es_AR" is not.
    static bool isSupportedLocale(const QString &localeText);

private:
    QString m_language;
    QString m_country;
};
