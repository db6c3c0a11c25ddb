#include "kit/ui_util/column_widths.h"

#include <algorithm>

CellRoom widerRoom(CellRoom one, CellRoom other)
{
    return {qMax(one.whole, other.whole), qMax(one.least, other.least), one.figure || other.figure};
}

QList<qreal> cellColumnWidths(const QList<CellRoom> &columns, qreal available)
{
    const qsizetype count = columns.size();
    QList<qreal> widths(count, 0);
    if (count == 0)
        return widths;
    available = qMax(available, 0.0);
    qreal whole = 0;
    qreal least = 0;
    for (const CellRoom &column : columns) {
        whole += column.whole;
        least += column.least;
    }
    if (whole <= available) {
        // Equal shares; a column that needs more than its share keeps what it needs, and the
        // others share the rest.
        QList<bool> kept(count, false);
        qreal left = available;
        qsizetype sharing = count;
        for (bool changed = true; changed && sharing > 0;) {
            changed = false;
            const qreal share = left / qreal(sharing);
            for (qsizetype i = 0; i < count; ++i) {
                if (kept.at(i) || columns.at(i).whole <= share)
                    continue;
                kept[i] = true;
                left -= columns.at(i).whole;
                --sharing;
                changed = true;
            }
        }
        for (qsizetype i = 0; i < count; ++i) {
            if (sharing == 0)
                widths[i] = columns.at(i).whole + left / qreal(count);
            else
                widths[i] = kept.at(i) ? columns.at(i).whole : left / qreal(sharing);
        }
        return widths;
    }
    if (least <= available) {
        // The columns of words give their room first, then the figures: `narrowing` are the
        // columns that narrow toward their least, the others keeping their whole room (the
        // figures) or their least (the words, once the figures narrow too).
        qreal figuresWhole = 0;
        qreal wordsLeast = 0;
        for (const CellRoom &column : columns) {
            if (column.figure)
                figuresWhole += column.whole;
            else
                wordsLeast += column.least;
        }
        const bool figuresNarrow = figuresWhole + wordsLeast > available;
        qreal kept = 0;
        qreal narrowingWhole = 0;
        qreal narrowingLeast = 0;
        for (const CellRoom &column : columns) {
            if (column.figure == figuresNarrow) {
                narrowingWhole += column.whole;
                narrowingLeast += column.least;
            } else {
                kept += column.figure ? column.whole : column.least;
            }
        }
        const qreal room = available - kept;
        const qreal part =
            narrowingWhole > narrowingLeast ? (room - narrowingLeast) / (narrowingWhole - narrowingLeast) : 0;
        for (qsizetype i = 0; i < count; ++i) {
            const CellRoom &column = columns.at(i);
            if (column.figure == figuresNarrow)
                widths[i] = column.least + (column.whole - column.least) * part;
            else
                widths[i] = column.figure ? column.whole : column.least;
        }
        return widths;
    }
    // The widest columns give way, down to a level that the others stay under: the fewest
    // words break.
    QList<qreal> leasts;
    for (const CellRoom &column : columns)
        leasts.append(column.least);
    std::sort(leasts.begin(), leasts.end());
    qreal level = available / qreal(count);
    qreal under = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const qreal candidate = (available - under) / qreal(count - i);
        if (leasts.at(i) >= candidate) {
            level = candidate;
            break;
        }
        under += leasts.at(i);
    }
    for (qsizetype i = 0; i < count; ++i)
        widths[i] = qMin(columns.at(i).least, level);
    return widths;
}
