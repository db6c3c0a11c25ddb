/*
 * Measuring and placing share place, which drops each item into the column that ends highest.
 * setGeometry runs it to move the items and record their columns in m_placed; heightForWidth runs
 * it only for the height. Qt repeats these questions often, so the answers stay in m_measures
 * until invalidate clears them, and any change that affects a size must go through invalidate.
 */
#include "kit/masonry_layout.h"

#include <QWidget>

#include <algorithm>

MasonryLayout::MasonryLayout(QWidget *parent, int columns, int spacing)
    : QLayout(parent), m_columns(std::max(1, columns)), m_gap(std::max(0, spacing))
{
    setContentsMargins(0, 0, 0, 0);
}

MasonryLayout::~MasonryLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void MasonryLayout::setColumnCount(int columns)
{
    columns = std::max(1, columns);
    if (columns == m_columns)
        return;
    m_columns = columns;
    invalidate();
}

int MasonryLayout::columnOf(int index) const
{
    // Written only by setGeometry: after items are added or taken it still tells the former
    // placing until the next one.
    return m_placed.value(index, -1);
}

void MasonryLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

int MasonryLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *MasonryLayout::itemAt(int index) const
{
    return m_items.value(index);
}

QLayoutItem *MasonryLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    invalidate();
    return m_items.takeAt(index);
}

Qt::Orientations MasonryLayout::expandingDirections() const
{
    return Qt::Horizontal;
}

bool MasonryLayout::hasHeightForWidth() const
{
    return true;
}

int MasonryLayout::heightForWidth(int width) const
{
    // A grid given no room at all places nothing. A layout asks so before the grid has its size
    // (a scroll area measuring its content as it first shows), and asking every item for its
    // height at no width would lay all their text out a word a line for nothing.
    const QMargins margins = contentsMargins();
    if (width - margins.left() - margins.right() <= 0)
        return margins.top() + margins.bottom();
    Measures &m = m_measures;
    // A hit leaves the order alone, so a third width drops the one computed earlier, not the one
    // used least recently.
    for (int i = 0; i < 2; ++i)
        if (m.heightWidths[i] == width)
            return m.heights[i];
    const int height = place(QRect(0, 0, width, 0), false);
    m.heightWidths[1] = m.heightWidths[0];
    m.heights[1] = m.heights[0];
    m.heightWidths[0] = width;
    m.heights[0] = height;
    return height;
}

int MasonryLayout::widestMinimum() const
{
    // -1 means not measured yet; 0 is a real answer, for a grid with no visible items.
    if (m_measures.widestMinimum < 0) {
        int widest = 0;
        for (const QLayoutItem *item : m_items)
            if (!item->isEmpty())
                widest = std::max(widest, item->minimumSize().width());
        m_measures.widestMinimum = widest;
    }
    return m_measures.widestMinimum;
}

int MasonryLayout::columnsAt(int width) const
{
    const QMargins margins = contentsMargins();
    const int room = width - margins.left() - margins.right();
    const int least = widestMinimum();
    int columns = m_columns;
    // With a least width of 200, gap 12 and 3 columns allowed, a room of 500 fails for 3 (624) and
    // holds 2 (412). One column is kept even when it does not fit.
    while (columns > 1 && least * columns + m_gap * (columns - 1) > room)
        --columns;
    return columns;
}

QSize MasonryLayout::minimumSize() const
{
    if (m_measures.minimum.isValid())
        return m_measures.minimum;
    // One column, as narrow as the widest item's minimum: a narrower width takes fewer columns.
    const QMargins margins = contentsMargins();
    // The height holds only the margins, since the real one depends on the width and comes from
    // heightForWidth.
    m_measures.minimum =
        QSize(widestMinimum() + margins.left() + margins.right(), margins.top() + margins.bottom());
    return m_measures.minimum;
}

QSize MasonryLayout::sizeHint() const
{
    if (m_measures.hint.isValid())
        return m_measures.hint;
    int widest = 0;
    for (const QLayoutItem *item : m_items)
        if (!item->isEmpty())
            widest = std::max(widest, item->sizeHint().width());
    const QMargins margins = contentsMargins();
    // The hint asks for all the columns allowed, while the minimum asks for one.
    const int width = widest * m_columns + m_gap * (m_columns - 1) + margins.left() + margins.right();
    m_measures.hint = QSize(width, heightForWidth(width));
    return m_measures.hint;
}

void MasonryLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

void MasonryLayout::invalidate()
{
    // Cleared as a whole, because the hint, the minimum and the heights all derive from the same
    // items.
    m_measures = Measures();
    QLayout::invalidate();
}

int MasonryLayout::place(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    // Takes the full width, as columnsAt subtracts the margins itself.
    const int columns = columnsAt(rect.width());
    const int width = std::max(0, (area.width() - m_gap * (columns - 1)) / columns);

    // Where the next item of each column goes: every item, an empty one too, moves it down by its
    // height and one spacing.
    QList<int> next(columns, 0);
    if (apply)
        m_placed = QList<int>(m_items.size(), -1);
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        QLayoutItem *item = m_items.at(i);
        // min_element gives the first of equal columns. With two columns, gap 12 and heights 100,
        // 50 and 30, the first two items leave the columns at 112 and 62, so the third goes into
        // the second column at 62.
        const int column = int(std::min_element(next.cbegin(), next.cend()) - next.cbegin());
        if (apply)
            m_placed[i] = column;
        int height = 0;
        if (!item->isEmpty()) {
            // The height is asked at the capped width, the one the item really gets.
            const int itemWidth = std::min(width, item->maximumSize().width());
            height = std::max(0, item->hasHeightForWidth() ? item->heightForWidth(itemWidth)
                                                           : item->sizeHint().height());
            if (apply) {
                const int left = area.x() + column * (width + m_gap) + (width - itemWidth) / 2;
                item->setGeometry(QRect(left, area.y() + next.at(column), itemWidth, height));
            }
        }
        next[column] += height + m_gap;
    }
    // Each placed item leaves a gap below it, so the last one is taken off: 112 - 12 = 100.
    const int longest = m_items.isEmpty() ? 0 : *std::max_element(next.cbegin(), next.cend()) - m_gap;
    const QMargins margins = contentsMargins();
    return std::max(0, longest) + margins.top() + margins.bottom();
}
