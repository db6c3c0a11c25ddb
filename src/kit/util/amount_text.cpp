#include "kit/util/amount_text.h"

namespace amountText {

QString fieldText(CvMoney amount)
{
    const qint64 cents = amount.cents();
    const quint64 magnitude = cents < 0 ? quint64(0) - quint64(cents) : quint64(cents);
    QString text = cents < 0 ? QStringLiteral("-") : QString();
    text += QString::number(magnitude / 100);
    const quint64 fraction = magnitude % 100;
    if (fraction == 0)
        text += QStringLiteral(".0");
    else if (fraction % 10 == 0)
        text += QLatin1Char('.') + QString::number(fraction / 10);
    else
        text += QLatin1Char('.') + QString::number(fraction).rightJustified(2, QLatin1Char('0'));
    return text;
}

QString fieldText(double backendNumber)
{
    return fieldText(CvMoney::fromBackendNumber(backendNumber).value_or(CvMoney()));
}

CvMoney::ParseResult read(const QString &text, CvMoney::Sign sign, std::optional<CvMoney> emptyValue)
{
    if (emptyValue && text.trimmed().isEmpty())
        return CvMoney::ParseResult{emptyValue, QString()};
    return CvMoney::parse(text, sign);
}

} // namespace amountText
