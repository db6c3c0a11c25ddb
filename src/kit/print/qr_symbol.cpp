/*
 * Turns a text into a grid of dark and light modules by way of libqrencode, then copies the grid
 * so that the library's memory can be freed at once. Failures return none with a reason.
 */
#include "kit/print/qr_symbol.h"

#include <qrencode.h>

#include <cerrno>

std::optional<QrSymbol> QrSymbol::encode(const QString &text, QString *error)
{
    const auto fail = [error](const QString &why) -> std::optional<QrSymbol> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (text.isEmpty())
        return fail(QStringLiteral("there is no text for the QR code"));
    const QByteArray bytes = text.toUtf8();
    // The encoder reads a C string: a text that holds a NUL would be cut short silently.
    if (bytes.contains('\0'))
        return fail(QStringLiteral("the text for the QR code holds a NUL character"));

    // Cleared so that an old ERANGE cannot make another failure look like a too long text.
    errno = 0;
    QRcode *code = QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code) {
        if (errno == ERANGE)
            return fail(QStringLiteral("the text of %1 bytes is too long for a QR code").arg(bytes.size()));
        return fail(QStringLiteral("the QR code could not be made"));
    }
    QrSymbol symbol;
    symbol.m_size = code->width;
    symbol.m_dark.resize(static_cast<size_t>(code->width) * code->width);
    // Only the lowest bit of each byte holds the colour; the row by row order matches isDark.
    for (size_t i = 0; i < symbol.m_dark.size(); ++i)
        symbol.m_dark[i] = (code->data[i] & 1) != 0;
    QRcode_free(code);
    return symbol;
}
