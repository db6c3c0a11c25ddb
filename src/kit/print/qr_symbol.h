#pragma once

#include <QString>

#include <optional>
#include <vector>

// The modules of a QR code, without its quiet zone. Texts are encoded as their UTF-8 bytes at
// error-correction level M (about 15% of the code may be damaged), in the smallest version that
// holds them.
class QrSymbol final
{
public:
    // None when the text is empty or longer than a QR code holds; `error` then says why.
    static std::optional<QrSymbol> encode(const QString &text, QString *error = nullptr);

    // Modules per side.
    int size() const { return m_size; }
    bool isDark(int x, int y) const { return m_dark[static_cast<size_t>(y) * m_size + x]; }

private:
    QrSymbol() = default;

    int m_size = 0;
    std::vector<bool> m_dark;
};
