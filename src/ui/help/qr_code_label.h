#pragma once

#include <QImage>
#include <QLabel>

// A QR code of a text drawn at a fixed square size; an empty square stands in when the code
// cannot be made.
class QrCodeLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QrCodeLabel)

public:
    QrCodeLabel(const QString &text, int size, QWidget *parent = nullptr);

    // The code's modules as a black-on-white image, one pixel per module with a quiet zone of
    // four; null when the text cannot be encoded.
    static QImage encode(const QString &text);
    bool hasCode() const { return m_hasCode; }

private:
    bool m_hasCode = false;
};
