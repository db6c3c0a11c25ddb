#include "screens/home/dashboard_table.h"

#include "kit/theme/app_style.h"
#include "kit/ui_util/corvane_ui_util.h"
#include "screens/home/header_widget.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/fit_to_cell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

DashboardTable::DashboardTable(const QStringList &columns, const QString &emptyTitle,
                               const QString &emptyText, QWidget *parent)
    : QWidget(parent), m_columns(int(columns.size())), m_header(new HeaderWidget(columns, this)),
      m_empty(new EmptyListWidget(emptyTitle, emptyText, this)), m_rowsLayout(new QVBoxLayout)
{
    // Long column titles break into lines, and neither they nor the cells hold the panel wider
    // than the narrowest column of the grid: the page never runs off its side. The columns share
    // the width by what their widest words need (fitColumns); a word still wider than its cell
    // is drawn smaller, down to the smallest readable size, instead of cut.
    for (QLabel *caption : m_header->captions())
        fitToColumn(caption);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    // Room under the header row.
    column->addSpacing(6);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(6);
    column->addLayout(m_rowsLayout);
    column->addWidget(m_empty);
}

QWidget *DashboardTable::makeRow()
{
    auto *row = new QWidget(this);
    auto *lines = new QVBoxLayout(row);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(6);
    auto *cells = new QHBoxLayout;
    cells->setContentsMargins(12, 0, 12, 0);
    cells->setSpacing(8);
    for (int i = 0; i < m_columns; ++i) {
        auto *cell = new QLabel(row);
        cell->setAlignment(HeaderWidget::captionAlignment(i, m_columns) | Qt::AlignVCenter);
        fitToColumn(cell);
        appStyle::setText(cell, appStyle::Text::labelMedium);
        cells->addWidget(cell, m_shares.value(i, 1));
    }
    lines->addLayout(cells);
    lines->addWidget(controlKit::divider(row));
    m_cellRows.append(cells);
    return row;
}

void DashboardTable::hold()
{
    m_held = true;
}

void DashboardTable::release()
{
    m_held = false;
    if (m_waiting)
        setRows(*std::exchange(m_waiting, std::nullopt));
}

void DashboardTable::setRows(const QList<QStringList> &rows)
{
    if (m_held) {
        m_waiting = rows;
        return;
    }
    while (m_rows.size() < rows.size()) {
        QWidget *row = makeRow();
        m_rowsLayout->addWidget(row);
        m_rows.append(row);
    }
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        QWidget *row = m_rows.at(i);
        const bool shown = i < rows.size();
        if (shown) {
            const QList<QLabel *> cells = row->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
            for (qsizetype c = 0; c < cells.size(); ++c) {
                const QString text = rows.at(i).value(c);
                if (cells.at(c)->text() != text)
                    cells.at(c)->setText(text);
            }
        }
        showIf(row, shown);
    }
    m_shown = int(rows.size());
    showIf(m_empty, rows.isEmpty());
    fitColumns();
}

void DashboardTable::fitColumns()
{
    // Measured once shown: the cells' fonts are the style's from their first showing on.
    if (!isVisible())
        return;
    QList<CellRoom> rooms(m_columns);
    const QList<QLabel *> captions = m_header->captions();
    for (int c = 0; c < m_columns && c < captions.size(); ++c)
        rooms[c] = cellRoomOf(captions.at(c));
    for (int i = 0; i < m_shown; ++i) {
        const QList<QLabel *> cells = m_rows.at(i)->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
        for (int c = 0; c < m_columns && c < cells.size(); ++c)
            rooms[c] = widerRoom(rooms.at(c), cellRoomOf(cells.at(c)));
    }
    // The header's caption row and each row's cells have the same side margins and spacing.
    const auto *bar = m_header->layout();
    const QMargins sides = bar->contentsMargins();
    const qreal available = width() - sides.left() - sides.right() - bar->spacing() * qMax(0, m_columns - 1);
    QList<int> shares;
    for (const qreal columnWidth : cellColumnWidths(rooms, available))
        shares.append(qMax(1, qRound(columnWidth * 16)));
    if (shares == m_shares)
        return;
    m_shares = shares;
    m_header->setColumnShares(shares);
    for (QHBoxLayout *cells : std::as_const(m_cellRows))
        for (int c = 0; c < shares.size(); ++c)
            cells->setStretch(c, shares.at(c));
}

void DashboardTable::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitColumns();
}

void DashboardTable::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fitColumns();
}

QList<QStringList> DashboardTable::shownRows() const
{
    QList<QStringList> rows;
    for (int i = 0; i < m_shown; ++i) {
        QStringList texts;
        for (const QLabel *cell : m_rows.at(i)->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            texts.append(cell->text());
        rows.append(texts);
    }
    return rows;
}

bool DashboardTable::showsEmptyText() const
{
    return !m_empty->isHidden();
}
