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

} // namespace

int NumberBound::wholeDigits() const
{
    return int(QString::number(kind == Kind::wholeNumber ? maximum : maximum / 100).size());
}

QString NumberBound::message(bool wholeUnits) const
{
    switch (kind) {
    case Kind::money: {
        // As the totals beside the field show money: "$999,999,999,999.99".
        QString amount = QLatin1Char('$') + grouped(maximum / 100);
        if (!wholeUnits)
            amount += QLatin1Char('.') + QString::number(maximum % 100).rightJustified(2, QLatin1Char('0'));
        return QStringLiteral("El monto no puede superar %1.").arg(amount);
    }
    case Kind::percentage: {
        QString percent = grouped(maximum / 100);
        if (maximum % 100 != 0 && !wholeUnits)
            percent += QLatin1Char('.') + QString::number(maximum % 100).rightJustified(2, QLatin1Char('0'));
        return QStringLiteral("El porcentaje no puede superar %1.").arg(percent);
    }
    case Kind::wholeNumber:
        return QStringLiteral("El número no puede superar %1.").arg(grouped(maximum));
    }
    return QString();
}
