/*
 * Decodes the text once from front to back, one UTF-8 sequence at a time, and refuses it at the
 * first bad one; empty text passes.
 */
#include "text_check.h"

namespace gateway {

bool isCleanText(std::string_view text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c == 0)
            return false;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        unsigned min = 0;
        unsigned value = 0;
        // C0 and C1 could only begin overlong forms of ASCII, so they end in the refusal below.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            min = 0x80;
            value = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            min = 0x800;
            value = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            min = 0x10000;
            value = c & 0x07u;
        } else {
            return false;
        }
        // Keeps p[i] inside the text: E2 82 at the end leaves 2 bytes where 3 are needed.
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (p[i] & 0x3Fu);
        }
        // ED A0 80 has valid bit patterns but decodes to 0xD800, so only this check refuses it.
        if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

} // namespace gateway
