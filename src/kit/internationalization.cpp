/*
 * Builds the locale code and tests support by exact, case-sensitive match, so "ES" is not
 * supported.
 */
#include "kit/internationalization.h"

QString CvLocalizations::languageCode() const
{
    return m_country.isEmpty() ? m_language : m_language + u'_' + m_country;
}

bool CvLocalizations::isSupportedLocale(const QString &localeText)
{
    QString text = localeText;
    if (text.endsWith(u'_'))
        text.chop(1);
    return languages().contains(text);
}
