#pragma once

#include <QList>
#include <QtGlobal>

class QLabel;

// Makes `label` a cell of a narrow table: its text breaks between words, and a word wider than
// the cell (a figure such as "$124,000.2", which cannot break, or a long title) is drawn smaller
// until it fits, but never below the smallest readable size (kSmallestTextPixels); a word that
// is still too wide at that size breaks across lines there, and the cell grows to hold them, so
// that the cell never cuts it at its edge. The label's style (font, colour, alignment) stays as
// it is.
void fitToCell(QLabel *label);

// How much smaller the text of `label` is drawn to fit its cell: 1 when it fits as it is, never
// less than what keeps it at the smallest readable size.
double cellFitScale(const QLabel *label);
// The size in logical pixels the text of `label` is drawn at: its font's, for a label that is
// no cell.
qreal cellTextPixels(const QLabel *label);

// The room a cell's text needs: `whole` to be drawn at its own size, `least` at the smallest
// readable size; each is the widest word and a pixel clear on either side.
struct CellRoom {
    qreal whole = 0;
    qreal least = 0;
};
CellRoom cellRoomOf(const QLabel *label);
// The wider need of two cells of one column.
CellRoom widerRoom(CellRoom one, CellRoom other);

// The widths of a table's columns sharing `available`, each column named by the room its widest
// cell needs. The columns are equal while that gives every one its whole room; a column that
// needs more takes it from the others. When not every column can have its whole room, each is
// narrowed toward its least, all in the same proportion; below the sum of the least, the columns
// that need least keep it and the widest share what is left alike (their words then break into
// lines at the smallest size, a figure after a thousands separator).
QList<qreal> cellColumnWidths(const QList<CellRoom> &columns, qreal available);
