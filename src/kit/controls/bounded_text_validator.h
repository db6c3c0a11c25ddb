#pragma once

#include "kit/model/text_bound.h"

#include <QPointer>
#include <QString>
#include <QValidator>

// Keeps a line's text within a bound: of what a person types or pastes past it, the part that
// went in last is left out (a paste keeps what fits), the cursor after what was kept. A text the
// screen puts in longer than the bound (saved before the bound existed) stays as it is and only
// gets shorter. A validator it is given (digits only) runs first. `leftOut` tells the field what an
// edit lost, so that it can say so.
class BoundedTextValidator final : public QValidator
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BoundedTextValidator)

public:
    BoundedTextValidator(TextBound bound, QValidator *first, QObject *parent = nullptr);

    State validate(QString &input, int &position) const override;
    void fixup(QString &input) const override;

    // The text the line holds now, which an edit may not make longer than the bound or than it
    // is; told on every change.
    void setHeld(const QString &text) { m_held = text; }
    // While the screen puts its text in, nothing is cut.
    void setPuttingIn(bool puttingIn) { m_puttingIn = puttingIn; }

signals:
    // Of the `added` letters an edit put in (an emoji one), only the first `kept` stayed;
    // the line then holds `result`.
    void leftOut(qsizetype kept, qsizetype added, const QString &result) const;

private:
    TextBound m_bound;
    QPointer<QValidator> m_first;
    QString m_held;
    bool m_puttingIn = false;
};
