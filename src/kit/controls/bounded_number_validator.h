#pragma once

#include "kit/model/number_bound.h"

#include <QPointer>
#include <QString>
#include <QValidator>

// Keeps a number within its bound as it is typed or pasted: an edit that would put it past the bound
// (a digit more than the column keeps, an amount above its largest) is not taken, whole, and
// `stopped` tells the field so that it can say why. A text the screen puts in past the bound stays
// as it is. A validator it is given (digits only) runs first.
class BoundedNumberValidator final : public QValidator
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BoundedNumberValidator)

public:
    // `wholeUnits`: the text is a whole number of the bound's units (digits only), else an amount.
    BoundedNumberValidator(NumberBound bound, bool wholeUnits, QValidator *first, QObject *parent = nullptr);

    State validate(QString &input, int &position) const override;

    // The text the line holds now, which is taken again as it is; told on every change.
    void setHeld(const QString &text) { m_held = text; }
    // While the screen puts its text in, anything is taken.
    void setPuttingIn(bool puttingIn) { m_puttingIn = puttingIn; }

signals:
    // An edit went past the bound and was not taken.
    void stopped() const;

private:
    bool exceeds(const QString &text) const;

    NumberBound m_bound;
    bool m_wholeUnits;
    QPointer<QValidator> m_first;
    QString m_held;
    bool m_puttingIn = false;
};
