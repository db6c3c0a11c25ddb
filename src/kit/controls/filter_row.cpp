/*
 * Lays out a filter icon and the widgets added after it in a wrapping flow layout, with separate
 * entry for trailing items.
 */
#include "kit/controls/filter_row.h"

#include "kit/flow_layout.h"
#include "kit/theme/app_style.h"

#include <QLabel>

FilterRow::FilterRow(QWidget *parent, int iconSize) : QWidget(parent), m_items(new FlowLayout(this, 10))
{
    setObjectName(QStringLiteral("filterRow"));
    m_items->setContentsMargins(0, 4, 0, 4);
    m_items->setRowSpacing(8);
    m_items->setCentredInRow(true);
    m_items->addWidget(
        appStyle::iconLabel(QStringLiteral("filter_list"), iconSize, appStyle::Tone::secondaryText, this));
}

FilterRow::~FilterRow() = default;

void FilterRow::add(QWidget *item)
{
    // An item made with another parent or none becomes this row's child, and so is deleted with
    // it.
    if (item->parentWidget() != this)
        item->setParent(this);
    m_items->addWidget(item);
}

void FilterRow::addAtEnd(QWidget *item)
{
    if (item->parentWidget() != this)
        item->setParent(this);
    m_items->addTrailingWidget(item);
}
