#pragma once

#include "kit/ui_util/column_widths.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QtGlobal>

class FlowLayout;
class QGridLayout;
class QLabel;
class QWidget;

// Makes `label` a cell of a narrow table: its text breaks between words, and a word wider than
// the cell (a figure such as "$124,000.2", which cannot break, or a long title) is drawn smaller
// until it fits, but never below the smallest readable size (kSmallestTextPixels); a word that
// is still too wide at that size breaks across lines there, and the cell grows to hold them, so
// that the cell never cuts it at its edge. The label's style (font, colour, alignment) stays as
// it is.
void fitToCell(QLabel *label);

// A cell (fitToCell) whose width its table's column shares decide alone, not its text's size: its
// size across is ignored by the layout it stands in.
void fitToColumn(QLabel *label);

// Makes `label` a figure that stands on one line whole (an amount card's figure): drawn at its
// own size where its box holds it, smaller where the box is narrower, down to the smallest
// readable size, which is as narrow as the box may be (its minimum width follows its font, and its
// text when this is called again after the text changed). It never breaks into lines. The label's
// style stays as it is.
void fitFigure(QLabel *label);

// A line of words and the figure they name ("Total" and "$1,500"): the figure stands at the
// line's end beside the words or, where both do not fit side by side, on a line of its own under
// them, at its end; whole either way (fitFigure: drawn smaller only where even a line of its own
// is too narrow). The layout is new, for the caller to put where the line goes.
FlowLayout *figureLine(QLabel *words, QLabel *figure, int spacing = 8);

// The text as a cell lays it out: a word too wide for its line breaks there first, a figure after
// a thousands separator ("$124," over "000.2"), an address after its "@", before it breaks
// anywhere.
QString cellBreakableText(const QString &text);

// How much smaller the text of `label` is drawn to fit its cell (or its box, for a figure): 1 when
// it fits as it is, never less than what keeps it at the smallest readable size.
double cellFitScale(const QLabel *label);
// The size in logical pixels the text of `label` is drawn at: its font's, for a label that is
// no cell.
qreal cellTextPixels(const QLabel *label);

// The room a cell's text needs: `whole` to be drawn at its own size, `least` at the smallest
// readable size; each is the widest word and a pixel clear on either side (at the least in whole
// pixels, and one more for a layout's rounding). A cell showing one money figure is a figure's
// (CellRoom::figure).
CellRoom cellRoomOf(const QLabel *label);

// The room a cell needs whose text is `text`, a label inside `cell` beside other parts (a
// waiter's name beside the button that opens her information): the text's room and the width
// of the rest.
CellRoom cellRoomOf(const QWidget *cell, const QLabel *text);

// Shares `available` among `columns` of `grid`, a table whose headings and cells are labels made
// cells (fitToCell) with their sizes ignored across: each of those columns stretches by its share
// of cellColumnWidths for the widest need of its labels (a label spanning columns counts for
// none); the other columns keep what they have, which `available` leaves out.
void shareGridColumns(QGridLayout *grid, const QList<int> &columns, qreal available);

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
