#include "kit/controls/bounded_text_validator.h"

#include <algorithm>

BoundedTextValidator::BoundedTextValidator(TextBound bound, QValidator *first, QObject *parent)
    : QValidator(parent), m_bound(bound), m_first(first)
{
}

QValidator::State BoundedTextValidator::validate(QString &input, int &position) const
{
    if (m_first && m_first->validate(input, position) == Invalid)
        return Invalid;
    if (m_puttingIn || !m_bound)
        return Acceptable;
    const qsizetype limit = std::max<qsizetype>(m_bound.maximum, m_bound.lengthOf(m_held));
    qsizetype excess = m_bound.lengthOf(input) - limit;
    // What went in last stands right before the cursor: it goes, a letter at a time from its end.
    while (excess > 0 && position > 0) {
        const int size = position >= 2 && input.at(position - 1).isLowSurrogate() &&
                                 input.at(position - 2).isHighSurrogate()
                             ? 2
                             : 1;
        excess -= m_bound.lengthOf(QStringView(input).mid(position - size, size));
        input.remove(position - size, size);
        position -= size;
    }
    return Acceptable;
}

void BoundedTextValidator::fixup(QString &input) const
{
    int position = int(input.size());
    validate(input, position);
}
