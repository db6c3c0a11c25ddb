#pragma once

#include <QLayout>
#include <QList>
#include <QSize>

// A masonry grid: equal columns in which every item keeps its own height. The items are placed in
// their order, each into the column that currently ends highest (the first of them on a tie),
// `spacing` below what that column already holds and `spacing` apart sideways. An empty (hidden)
// item still takes its turn: it adds one spacing to its column. An item whose maximum width is less
// than its column stands centred in it. The grid asks its page for the height of its longest
// column. It stands in as many columns as its owner allows and as give every item at least its
// minimum width: where the width holds fewer, it takes fewer (down to one), so that it never asks
// for more than one column's minimum width and no item is squeezed or pushed past the edge.
class MasonryLayout final : public QLayout
{
public:
    explicit MasonryLayout(QWidget *parent = nullptr, int columns = 1, int spacing = 12);
    ~MasonryLayout() override;

    // The most columns, at least 1. The owner decides it (from the window's width, as a rule) and
    // sets it again when that changes; the items are then placed anew.
    void setColumnCount(int columns);
    int columnCount() const { return m_columns; }
    int gap() const { return m_gap; }
    // The columns the items stand in at `width` (the grid's, margins included): the most the owner
    // allows that give every item its minimum width, and at least one.
    int columnsAt(int width) const;

    // The column item `index` went into when the items were last placed; -1 for an index out of
    // range.
    int columnOf(int index) const;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;
    void invalidate() override;

private:
    // Places the items in `rect` and gives the height used; with `apply` the items are moved there
    // and their columns kept.
    int place(const QRect &rect, bool apply) const;
    // The widest minimum width of the items that show: what each column must give.
    int widestMinimum() const;

    QList<QLayoutItem *> m_items;
    int m_columns;
    int m_gap;
    mutable QList<int> m_placed;
    // What the layout passes ask for again and again, kept until an item or a setting changes:
    // each question lays every item out for a width. The heights are kept for the last two
    // widths asked (the scroll area asks for its viewport's, the hint for its own).
    struct Measures {
        QSize hint;
        QSize minimum;
        int widestMinimum = -1;
        int heightWidths[2] = {-1, -1};
        int heights[2] = {0, 0};
    };
    mutable Measures m_measures;
};
