#pragma once

#include <QValidator>

// Keeps only the digits 0 to 9 of whatever is typed or pasted: "11-4567 89" becomes "11456789",
// with the cursor where the kept text puts it. Nothing is ever refused as a whole, so a paste
// is never lost because of one stray character.
class DigitsValidator final : public QValidator
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DigitsValidator)

public:
    explicit DigitsValidator(QObject *parent = nullptr) : QValidator(parent) {}

    State validate(QString &input, int &position) const override;
    void fixup(QString &input) const override;
};
