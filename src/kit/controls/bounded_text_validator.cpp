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
    const qsizetype excess = m_bound.lengthOf(input) - limit;
    if (excess <= 0)
        return Acceptable;
    // What went in last stands right before the cursor: it goes, a letter at a time from its end.
    const int cut = int(m_bound.cutBack(input, 0, position, excess));
    input.remove(cut, position - cut);
    position = cut;
    return Acceptable;
}

void BoundedTextValidator::fixup(QString &input) const
{
    int position = int(input.size());
    validate(input, position);
}
