#include "kit/controls/corvane_data_table.h"

#include "kit/activation_keys.h"
#include "kit/theme/app_style.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QList<int> kPageSizes = {5, 10, 25, 50, 100};
// The room the style of the heading row leaves on each side of a heading.
constexpr int kHeadingPadding = 10;

// A heading wider than its column breaks between two of its words, where the longer line comes
// out shortest; the heading row has room for two lines. A single word stays as it is.
QString fittedHeading(const QString &label, int columnWidth, const QFontMetrics &metrics)
{
    const int room = columnWidth - 2 * kHeadingPadding;
    if (metrics.horizontalAdvance(label) <= room)
        return label;
    QString best = label;
    int bestWidth = metrics.horizontalAdvance(label);
    for (qsizetype at = label.indexOf(QLatin1Char(' ')); at > 0;
         at = label.indexOf(QLatin1Char(' '), at + 1)) {
        const int longer =
            qMax(metrics.horizontalAdvance(label.left(at)), metrics.horizontalAdvance(label.mid(at + 1)));
        if (longer < bestWidth) {
            bestWidth = longer;
            best = label.left(at) + QLatin1Char('\n') + label.mid(at + 1);
        }
    }
    return best;
}

QToolButton *pagerButton(const QString &text, const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

} // namespace

CorvaneDataTable::CorvaneDataTable(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_controller(m_options.controller),
      // The table is made in the page it stands in: moved there afterwards, with its own style
      // sheet, every part of it would be styled again.
      m_body(new QStackedWidget(this)), m_view(new QTableView(m_body)), m_model(new QStandardItemModel(this)),
      m_pageSizes(new QComboBox(this)), m_range(new QLabel(this)),
      m_first(pagerButton(QStringLiteral("|<"), QStringLiteral("Primera página"), this)),
      m_previous(pagerButton(QStringLiteral("<"), QStringLiteral("Página anterior"), this)),
      m_next(pagerButton(QStringLiteral(">"), QStringLiteral("Página siguiente"), this)),
      m_last(pagerButton(QStringLiteral(">|"), QStringLiteral("Última página"), this))
{
    if (m_options.width)
        setFixedWidth(*m_options.width);
    const SortCallback sort = [controller = m_controller](int column, bool ascending) {
        if (controller)
            controller->updateSort(column, ascending);
    };
    if (m_options.buildColumns)
        m_columns = m_options.buildColumns(sort);

    // The heading row and the lines between rows are the role's, from the application's style.
    appStyle::setTable(m_view, m_options.role);
    m_view->setModel(m_model);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One stop of the keyboard: Tab leaves the rows, the arrows move through them.
    m_view->setTabKeyNavigation(false);
    m_view->installEventFilter(this);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(48);
    m_view->horizontalHeader()->setFixedHeight(56);
    if (m_options.headingFont)
        m_view->horizontalHeader()->setFont(*m_options.headingFont);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->setShowGrid(false);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    int minimumWidth = 49;
    for (const CvDataColumn &column : m_columns)
        minimumWidth += column.fixedWidth.value_or(0);
    m_view->setMinimumWidth(qMin(minimumWidth, 400));

    m_body->addWidget(m_view);
    if (m_options.emptyView) {
        m_empty = m_options.emptyView();
        m_body->addWidget(m_empty);
    }

    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    footer->addWidget(new QLabel(QStringLiteral("Filas por página:"), this));
    footer->addWidget(m_pageSizes);
    footer->addWidget(m_range);
    for (QToolButton *button : {m_first, m_previous, m_next, m_last})
        footer->addWidget(button);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_body, 1);
    layout->addLayout(footer);

    connect(m_first, &QToolButton::clicked, this, &CorvaneDataTable::firstPage);
    connect(m_previous, &QToolButton::clicked, this, &CorvaneDataTable::previousPage);
    connect(m_next, &QToolButton::clicked, this, &CorvaneDataTable::nextPage);
    connect(m_last, &QToolButton::clicked, this, &CorvaneDataTable::lastPage);
    connect(m_pageSizes, &QComboBox::activated, this,
            [this](int index) { setRowsPerPage(m_pageSizes->itemData(index).toInt()); });
    if (m_controller)
        connect(m_controller, &CorvaneDataTableSource::changed, this, &CorvaneDataTable::refresh);

    m_rowsPerPage = initialRowsPerPage();
    refresh();
}

bool CorvaneDataTable::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress &&
        isActivationKey(*static_cast<QKeyEvent *>(event)) && m_view->currentIndex().isValid()) {
        emit rowActivated(m_firstRow + m_view->currentIndex().row());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

int CorvaneDataTable::initialRowsPerPage() const
{
    return m_controller && m_controller->rowCount() > 5 ? 10 : 5;
}

QList<int> CorvaneDataTable::offeredPageSizes() const
{
    const int rows = m_controller ? m_controller->rowCount() : 0;
    QList<int> sizes;
    for (int size : kPageSizes) {
        if (size <= rows || size == m_rowsPerPage)
            sizes.append(size);
    }
    return sizes;
}

void CorvaneDataTable::setRowsPerPage(int rows)
{
    if (rows <= 0)
        return;
    m_rowsPerPage = rows;
    // The first row of the current page stays in view.
    m_firstRow = (m_firstRow / rows) * rows;
    refresh();
}

void CorvaneDataTable::goTo(int firstRow)
{
    const int rows = m_controller ? m_controller->rowCount() : 0;
    m_firstRow = qBound(0, firstRow, qMax(0, ((rows - 1) / m_rowsPerPage) * m_rowsPerPage));
    refresh();
}

void CorvaneDataTable::firstPage()
{
    goTo(0);
}
void CorvaneDataTable::previousPage()
{
    goTo(m_firstRow - m_rowsPerPage);
}
void CorvaneDataTable::nextPage()
{
    goTo(m_firstRow + m_rowsPerPage);
}
void CorvaneDataTable::lastPage()
{
    goTo(m_controller ? m_controller->rowCount() - 1 : 0);
}

QString CorvaneDataTable::rangeText() const
{
    const int rows = m_controller ? m_controller->rowCount() : 0;
    if (rows == 0)
        return QStringLiteral("0–0 de 0");
    return QStringLiteral("%1–%2 de %3")
        .arg(m_firstRow + 1)
        .arg(qMin(m_firstRow + m_rowsPerPage, rows))
        .arg(rows);
}

bool CorvaneDataTable::showsEmptyView() const
{
    return m_empty && m_body->currentWidget() == m_empty;
}

void CorvaneDataTable::refresh()
{
    const int rows = m_controller ? m_controller->rowCount() : 0;
    if (m_firstRow >= rows)
        m_firstRow = rows > 0 ? ((rows - 1) / m_rowsPerPage) * m_rowsPerPage : 0;

    m_model->clear();
    m_model->setColumnCount(int(m_columns.size()));
    const std::optional<int> sortColumn = m_controller ? m_controller->sortColumnIndex() : std::nullopt;
    for (int c = 0; c < m_columns.size(); ++c) {
        QString label = m_columns.at(c).label;
        if (sortColumn == c)
            label += m_controller->sortAscending() ? QStringLiteral(" ↑") : QStringLiteral(" ↓");
        auto *heading = new QStandardItem(label);
        if (const std::optional<int> width = m_columns.at(c).fixedWidth) {
            heading->setText(fittedHeading(label, *width, m_view->horizontalHeader()->fontMetrics()));
            m_view->setColumnWidth(c, *width);
        }
        m_model->setHorizontalHeaderItem(c, heading);
    }
    for (int index = m_firstRow; index < qMin(m_firstRow + m_rowsPerPage, rows); ++index) {
        const std::optional<CvDataRow> row = m_controller->getRow(index);
        QList<QStandardItem *> items;
        if (row) {
            for (const QVariant &cell : row->cells) {
                auto *item = new QStandardItem;
                item->setData(cell, Qt::DisplayRole);
                items.append(item);
            }
        }
        m_model->appendRow(items);
    }

    m_body->setCurrentWidget(rows == 0 && m_empty ? m_empty : static_cast<QWidget *>(m_view));

    {
        const QSignalBlocker blocker(m_pageSizes);
        m_pageSizes->clear();
        for (int size : offeredPageSizes())
            m_pageSizes->addItem(QString::number(size), size);
        m_pageSizes->setCurrentIndex(m_pageSizes->findData(m_rowsPerPage));
    }
    m_range->setText(rangeText());
    const bool onFirst = m_firstRow == 0;
    const bool onLast = m_firstRow + m_rowsPerPage >= rows;
    m_first->setEnabled(!onFirst);
    m_previous->setEnabled(!onFirst);
    m_next->setEnabled(!onLast);
    m_last->setEnabled(!onLast);
}
