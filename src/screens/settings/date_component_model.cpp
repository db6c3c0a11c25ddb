/*
 * Keeps one date as text and converts it for display and for the picker. takeInitialText() seeds
 * the text, pick() overwrites it and day() parses it back.
 */
#include "screens/settings/date_component_model.h"

#include "kit/util/corvane_util.h"
#include "kit/util/custom_functions.h"

DateComponentModel::DateComponentModel(QObject *parent) : CorvaneModel(parent) {}

DateComponentModel::~DateComponentModel() = default;

QString DateComponentModel::standardText(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString DateComponentModel::shownDate(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("Seleccione una fecha");
    const std::optional<QDateTime> moment = stringToDateTimeLocal(text);
    if (!moment)
        return text;
    return dateTimeFormat(QStringLiteral("dd/MM/yyyy"), moment, QStringLiteral("es"));
}

void DateComponentModel::takeInitialText(const QString &initialDateText)
{
    // A flag, not a test of dateText, so even an empty first text counts as taken.
    if (m_initialTaken)
        return;
    m_initialTaken = true;
    dateText = initialDateText;
}

std::optional<QDate> DateComponentModel::day() const
{
    if (!dateText || dateText->isEmpty())
        return std::nullopt;
    const std::optional<QDateTime> moment = stringToDateTimeLocal(*dateText);
    if (!moment || !moment->isValid())
        return std::nullopt;
    return moment->date();
}

void DateComponentModel::pick(QDate day)
{
    // startOfDay() gives the first valid moment where a clock change skips midnight. Picking 5
    // March 2024 normally stores "2024-03-05 00:00:00.000".
    pickedDate = day.startOfDay();
    dateText = standardText(*pickedDate);
}
