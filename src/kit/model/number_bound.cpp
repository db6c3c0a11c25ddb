#include "kit/model/number_bound.h"

namespace {

// A whole number as the system shows numbers everywhere, with a comma between each group of three
// digits: "999,999,999,999" (a 64-bit bound is past what a double holds exactly).
QString grouped(qint64 number)
{
    const QString digits = QString::number(number);
    QString text;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += QLatin1Char(',');
        text += digits.at(i);
    }
    return text;
}

// The bound as the application writes a figure of its kind: money as the totals beside a field
// show it ("$999,999,999,999.99"), a percentage and a whole number grouped by commas.
QString boundText(const NumberBound &bound, bool wholeUnits)
{
    switch (bound.kind) {
    case NumberBound::Kind::money: {
        QString amount = QLatin1Char('$') + grouped(bound.maximum / 100);
        if (!wholeUnits)
            amount +=
                QLatin1Char('.') + QString::number(bound.maximum % 100).rightJustified(2, QLatin1Char('0'));
        return amount;
    }
    case NumberBound::Kind::percentage: {
        QString percent = grouped(bound.maximum / 100);
        if (bound.maximum % 100 != 0 && !wholeUnits)
            percent +=
                QLatin1Char('.') + QString::number(bound.maximum % 100).rightJustified(2, QLatin1Char('0'));
        return percent;
    }
    case NumberBound::Kind::wholeNumber:
        return grouped(bound.maximum);
    }
    return QString();
}

} // namespace

int NumberBound::wholeDigits() const
{
    return int(QString::number(kind == Kind::wholeNumber ? maximum : maximum / 100).size());
}

QString NumberBound::message(bool wholeUnits) const
{
    const QString figure = kind == Kind::money        ? QStringLiteral("El monto")
                           : kind == Kind::percentage ? QStringLiteral("El porcentaje")
                                                      : QStringLiteral("El número");
    return QStringLiteral("%1 no puede superar %2.").arg(figure, boundText(*this, wholeUnits));
}

QString NumberBound::messageAbout(const QString &figure) const
{
    return QStringLiteral("%1 no puede superar %2.").arg(figure, boundText(*this, false));
}
