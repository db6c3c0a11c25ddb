/*
 * Strips typed or pasted text down to its ASCII digits in place and accepts whatever remains, even
 * nothing.
 */
#include "kit/controls/digits_validator.h"

namespace {
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
} // namespace

QValidator::State DigitsValidator::validate(QString &input, int &position) const
{
    QString kept;
    kept.reserve(input.size());
    int keptBeforeCursor = 0;
    for (qsizetype i = 0; i < input.size(); ++i) {
        if (!isAsciiDigit(input.at(i)))
            continue;
        kept.append(input.at(i));
        // In "11-45" with the cursor at 4, three digits precede it, so it lands at 3.
        if (i < position)
            ++keptBeforeCursor;
    }
    input = kept;
    position = keptBeforeCursor;
    return Acceptable;
}

void DigitsValidator::fixup(QString &input) const
{
    int position = int(input.size());
    validate(input, position);
}
