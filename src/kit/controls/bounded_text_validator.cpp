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
    // What the edit put in ends at the cursor, and starts where the held text and the new one part,
    // at the latest as far before the cursor as the text grew.
    qsizetype start = 0;
    while (start < m_held.size() && start < input.size() && m_held.at(start) == input.at(start))
        ++start;
    start =
        std::max<qsizetype>(0, std::min({start, position - (input.size() - m_held.size()), qsizetype(cut)}));
    const qsizetype added = TextBound::lettersIn(QStringView(input).mid(start, position - start));
    const qsizetype kept = TextBound::lettersIn(QStringView(input).mid(start, cut - start));
    input.remove(cut, position - cut);
    position = cut;
    emit leftOut(kept, added, input);
    return Acceptable;
}

void BoundedTextValidator::fixup(QString &input) const
{
    int position = int(input.size());
    validate(input, position);
}
