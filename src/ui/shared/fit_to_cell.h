#pragma once

#include "kit/ui_util/column_widths.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QtGlobal>

class QLabel;
class QWidget;

// Makes `label` a cell of a narrow table: its text breaks between words, and a word wider than
// the cell (a figure such as "$124,000.2", which cannot break, or a long title) is drawn smaller
// until it fits, but never below the smallest readable size (kSmallestTextPixels); a word that
// is still too wide at that size breaks across lines there, and the cell grows to hold them, so
// that the cell never cuts it at its edge. The label's style (font, colour, alignment) stays as
// it is.
void fitToCell(QLabel *label);

// The text as a cell lays it out: a word too wide for its line breaks there first, a figure after
// a thousands separator ("$124," over "000.2"), an address after its "@", before it breaks
// anywhere.
QString cellBreakableText(const QString &text);

// How much smaller the text of `label` is drawn to fit its cell: 1 when it fits as it is, never
// less than what keeps it at the smallest readable size.
double cellFitScale(const QLabel *label);
// The size in logical pixels the text of `label` is drawn at: its font's, for a label that is
// no cell.
qreal cellTextPixels(const QLabel *label);

// The room a cell's text needs: `whole` to be drawn at its own size, `least` at the smallest
// readable size; each is the widest word and a pixel clear on either side.
CellRoom cellRoomOf(const QLabel *label);

// The room a cell needs whose text is `text`, a label inside `cell` beside other parts (a
// waiter's name beside the button that opens her information): the text's room and the width
// of the rest.
CellRoom cellRoomOf(const QWidget *cell, const QLabel *text);

// The columns of a table drawn as a row of widgets per record under a bar of titles: each row
// tells the room its cells need, and every row lays its cells out at the widths cellColumnWidths
// gives for each column's widest need, so that the titles stand over their cells and a column
// whose words are wider (a waiter's name) takes room from those that need less (a count).
class CellColumns final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CellColumns)

public:
    explicit CellColumns(QObject *parent = nullptr);
    ~CellColumns() override;

    // What the cells of `row` need, by column.
    void setRooms(const QObject *row, const QList<CellRoom> &rooms);
    // A row that goes, from its destructor.
    void forget(const QObject *row);
    // The widest need of `column` among the rows.
    CellRoom room(qsizetype column) const;

signals:
    // A column's widest need changed: the rows lay their cells out again.
    void changed();

private:
    void recount();

    QHash<const QObject *, QList<CellRoom>> m_rows;
    QList<CellRoom> m_widest;
};
