/*
 * Writes amounts as field text and reads typed text back. Writing works on whole cents, so no
 * binary fraction can creep in; reading tries the empty text first, then the bound, then the
 * parse.
 */
#include "kit/util/amount_text.h"

#include <algorithm>

namespace amountText {

QString fieldText(CvMoney amount)
{
    const qint64 cents = amount.cents();
    // Negated as unsigned, because the lowest qint64 has no positive counterpart.
    const quint64 magnitude = cents < 0 ? quint64(0) - quint64(cents) : quint64(cents);
    QString text = cents < 0 ? QStringLiteral("-") : QString();
    text += QString::number(magnitude / 100);
    // 1250 cents leave 50 and give "12.5"; 5 cents leave 5 and are padded to "0.05".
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

CvMoney::ParseResult read(const QString &text, CvMoney::Sign sign, std::optional<CvMoney> emptyValue,
                          NumberBound bound)
{
    if (emptyValue && text.trimmed().isEmpty())
        return CvMoney::ParseResult{emptyValue, QString()};
    // Checked before parsing, so that an overlong number gets the bound's message.
    if (exceeds(text, bound))
        return CvMoney::ParseResult{std::nullopt, bound.message()};
    return CvMoney::parse(text, sign);
}

bool exceeds(const QString &text, NumberBound bound)
{
    if (!bound)
        return false;
    // Negative amounts are let in here so that they are measured too; read applies the caller's
    // sign rule afterwards.
    if (const CvMoney::ParseResult amount = CvMoney::parse(text, CvMoney::Sign::allowNegative))
        return !bound.takes(amount.value->cents());
    const qsizetype lastMark =
        std::max(text.lastIndexOf(QLatin1Char('.')), text.lastIndexOf(QLatin1Char(',')));
    // Leading zeros add nothing.
    int wholeDigits = 0;
    // Counting starts at the first digit from 1 to 9 and skips marks: "0012,5" has two whole
    // digits, "1.234.567,89" seven.
    for (const QChar c : QStringView(text).left(lastMark < 0 ? text.size() : lastMark))
        if (c >= QLatin1Char(wholeDigits > 0 ? '0' : '1') && c <= QLatin1Char('9'))
            ++wholeDigits;
    return wholeDigits > bound.wholeDigits();
}

} // namespace amountText
