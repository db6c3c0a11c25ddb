#pragma once

#include <QStringView>

// The longest text a field takes: at most `maximum` characters as a database counts them (one
// for each letter, an emoji too), or bytes of the text in UTF-8 where that is what is kept (an
// account's password). No bound while `maximum` is 0.
struct TextBound {
    enum class Unit { characters, utf8Bytes };

    int maximum = 0;
    Unit unit = Unit::characters;

    explicit constexpr operator bool() const { return maximum > 0; }

    // How long `text` is in the bound's unit.
    qsizetype lengthOf(QStringView text) const
    {
        if (unit == Unit::utf8Bytes)
            return text.toUtf8().size();
        return lettersIn(text);
    }

    // How many letters `text` has, as a person counts them (an emoji one).
    static qsizetype lettersIn(QStringView text)
    {
        qsizetype count = 0;
        for (const QChar c : text)
            if (!c.isLowSurrogate())
                ++count;
        return count;
    }

    // Where `text` ends once `excess` (in the bound's unit) is left out of what stands between
    // `start` and `end`, a letter at a time from `end` back, an emoji as one; never before `start`.
    qsizetype cutBack(QStringView text, qsizetype start, qsizetype end, qsizetype excess) const
    {
        qsizetype cut = end;
        while (excess > 0 && cut > start) {
            const qsizetype size =
                cut - 2 >= start && text.at(cut - 1).isLowSurrogate() && text.at(cut - 2).isHighSurrogate()
                    ? 2
                    : 1;
            excess -= lengthOf(text.mid(cut - size, size));
            cut -= size;
        }
        return cut;
    }
};
