/*
 * Refuses an edit whole when its number passes the bound, once the optional first validator has
 * accepted it; the text already held and text put in by the screen are exempt.
 */
#include "kit/controls/bounded_number_validator.h"

#include "kit/model/validators.h"
#include "kit/util/amount_text.h"

BoundedNumberValidator::BoundedNumberValidator(NumberBound bound, bool wholeUnits, QValidator *first,
                                               QObject *parent)
    : QValidator(parent), m_bound(bound), m_wholeUnits(wholeUnits), m_first(first)
{
}

QValidator::State BoundedNumberValidator::validate(QString &input, int &position) const
{
    const State state = m_first ? m_first->validate(input, position) : Acceptable;
    // The first validator's verdict, Intermediate included, is handed on unchanged.
    if (state == Invalid || m_puttingIn || input == m_held || !exceeds(input))
        return state;
    emit stopped();
    return Invalid;
}

bool BoundedNumberValidator::exceeds(const QString &text) const
{
    if (m_wholeUnits)
        return wholeNumberBoundRule(text, m_bound).has_value();
    return amountText::exceeds(text, m_bound);
}
