/*
 * Measuring and placing share one routine, arrange, so the height reported for a width matches the
 * positions set later: heightForWidth runs it without moving anything, setGeometry runs it to move
 * the items. Each item sits in m_items, and a trailing one is listed in m_trailing as well.
 * Changes to items or settings call invalidate, so that Qt lays out again.
 */
#include "kit/flow_layout.h"

#include <QWidget>
#include <QWidgetItem>

namespace {

struct Placed {
    QLayoutItem *item = nullptr;
    QSize size;
    bool trailing = false;
};

} // namespace

FlowLayout::FlowLayout(QWidget *parent, int spacing) : QLayout(parent), m_gap(spacing), m_rowGap(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // A widget item does not own its widget, so this frees the items and leaves the widgets to
    // their parent.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addTrailingWidget(QWidget *widget)
{
    addChildWidget(widget);
    auto *item = new QWidgetItem(widget);
    m_trailing.append(item);
    addItem(item);
}

void FlowLayout::insertWidget(int index, QWidget *widget)
{
    addChildWidget(widget);
    // An index out of range is clamped: -1 puts the widget first, one past the end puts it last.
    m_items.insert(qBound(0, index, int(m_items.size())), new QWidgetItem(widget));
    invalidate();
}

void FlowLayout::setCentredInRow(bool centred)
{
    m_centred = centred;
    invalidate();
}

void FlowLayout::setRowSpacing(int spacing)
{
    m_rowGap = spacing;
    invalidate();
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return m_items.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    // The mark goes with the item, or the list would keep a pointer the caller may delete.
    m_trailing.removeAll(item);
    invalidate();
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    return minimumSize();
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    // The rows first: which items each holds and how high it is.
    QList<QList<Placed>> rows(1);
    int x = area.x();
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        QSize size = item->sizeHint().boundedTo(item->maximumSize());
        // Narrowed before the height is asked, since wrapped content gets higher as its width
        // shrinks.
        size.setWidth(qMin(size.width(), area.width()));
        if (item->hasHeightForWidth())
            size.setHeight(item->heightForWidth(size.width()));
        // right() is x + width - 1, hence the + 1. With width 100, gap 16 and items of 40, the
        // second ends at 96 and stays, the third would end at 152 and wraps. The first item of a
        // row never wraps.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            rows.append(QList<Placed>());
        }
        rows.last().append({item, size, m_trailing.contains(item)});
        x += size.width() + m_gap;
    }

    int y = area.y();
    bool first = true;
    for (const QList<Placed> &row : std::as_const(rows)) {
        if (row.isEmpty())
            continue;
        if (!first)
            y += m_rowGap;
        first = false;
        int height = 0;
        int trailingWidth = 0;
        for (const Placed &placed : row) {
            height = qMax(height, placed.size.height());
            if (placed.trailing)
                trailingWidth += placed.size.width() + m_gap;
        }
        if (apply) {
            int start = area.x();
            // trailingWidth counts one gap too many, which + m_gap gives back: in a width of 300
            // with gap 16, one trailing item of 50 starts at 300 - 66 + 16 = 250.
            int end = qMax(start, area.right() + 1 - trailingWidth + m_gap);
            for (const Placed &placed : row) {
                int &at = placed.trailing ? end : start;
                const int top = m_centred ? y + (height - placed.size.height()) / 2 : y;
                placed.item->setGeometry(QRect(QPoint(at, top), placed.size));
                at += placed.size.width() + m_gap;
            }
        }
        y += height;
    }
    return y - rect.y() + contentsMargins().bottom();
}
