/*
 * Encodes a text as a QR image and shows it scaled to a fixed square. Failure travels as a null
 * image, which hasCode reports.
 */
#include "ui/help/qr_code_label.h"
#include "kit/theme/fixed_colors.h"

#include <qrencode.h>

QImage QrCodeLabel::encode(const QString &text)
{
    if (text.isEmpty())
        return {};
    const QByteArray data = text.toUtf8();
    // Version 0 lets the library pick the symbol size from the data; the final 1 keeps upper and
    // lower case distinct.
    QRcode *code = QRcode_encodeString(data.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code)
        return {};
    constexpr int quiet = 4;
    // The smallest symbol has 21 modules a side, giving 21 + 2 * 4 = 29 pixels.
    const int side = code->width + 2 * quiet;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(fixedColors::codeBackground());
    const QRgb module = fixedColors::codeModules().rgb();
    // The lowest bit of each byte marks a dark module; the other bits carry unrelated flags.
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                image.setPixel(x + quiet, y + quiet, module);
    QRcode_free(code);
    return image;
}

QrCodeLabel::QrCodeLabel(const QString &text, int size, QWidget *parent) : QLabel(parent)
{
    setFixedSize(size, size);
    const QImage image = encode(text);
    // Unsmoothed scaling keeps the module edges sharp: 29 pixels shown at 290 make each module 10
    // wide.
    m_hasCode = !image.isNull();
    if (m_hasCode)
        setPixmap(QPixmap::fromImage(image.scaled(size, size, Qt::KeepAspectRatio, Qt::FastTransformation)));
}
