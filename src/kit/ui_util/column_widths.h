#pragma once

#include <QList>
#include <QtGlobal>

// How the columns of a table share its width, by the words their cells hold: the tables drawn as
// widgets (fitToCell, src/ui/shared/fit_to_cell.h) and the kit's paged table alike.

// The room a column needs: `whole` to draw its widest word at its own size, `least` at the
// smallest readable size. A column of figures (money) keeps its whole room while the columns of
// words can give theirs: a name breaks or shortens before a figure is drawn smaller.
struct CellRoom {
    qreal whole = 0;
    qreal least = 0;
    bool figure = false;
};

// The wider need of two cells of one column; a column that holds a figure is a column of figures.
CellRoom widerRoom(CellRoom one, CellRoom other);

// The widths of a table's columns sharing `available`, each column named by the room its widest
// cell needs. The columns are equal while that gives every one its whole room; a column that
// needs more takes it from the others. When not every column can have its whole room, the
// columns of words are narrowed toward their least, all in the same proportion, the columns of
// figures keeping their whole room; then the figures narrow toward their least too. Below the sum
// of the least, the columns that need least keep it and the widest share what is left alike
// (their words then break into lines at the smallest size, a figure after a thousands separator).
QList<qreal> cellColumnWidths(const QList<CellRoom> &columns, qreal available);
