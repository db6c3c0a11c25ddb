#include "kit/controls/corvane_data_table.h"

#include "kit/activation_keys.h"
#include "kit/flow_layout.h"
#include "kit/theme/app_style.h"
#include "kit/ui_util/column_widths.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QList<int> kPageSizes = {5, 10, 25, 50, 100};
// The room the style of the heading row leaves on each side of a heading.
constexpr int kHeadingPadding = 10;

// A heading wider than its column breaks between two of its words, where the longer line comes
// out shortest; the heading row has room for two lines. A single word stays as it is. A line is
// measured to the pixel above its advance: a fraction of a pixel more than its room is cut.
QString fittedHeading(const QString &label, int columnWidth, const QFontMetricsF &metrics)
{
    const auto advance = [&metrics](const QString &line) {
        return std::ceil(metrics.horizontalAdvance(line));
    };
    const qreal room = columnWidth - 2 * kHeadingPadding;
    if (advance(label) <= room)
        return label;
    QString best = label;
    qreal bestWidth = advance(label);
    for (qsizetype at = label.indexOf(QLatin1Char(' ')); at > 0;
         at = label.indexOf(QLatin1Char(' '), at + 1)) {
        const qreal longer = qMax(advance(label.left(at)), advance(label.mid(at + 1)));
        if (longer < bestWidth) {
            bestWidth = longer;
            best = label.left(at) + QLatin1Char('\n') + label.mid(at + 1);
        }
    }
    return best;
}

// The widest word of a heading or a cell, whole to the pixel and a pixel clear on either side (a
// word a fraction of a pixel wider than its room breaks in two), and the room the style leaves on
// either side of it.
qreal widestWord(const QString &text, const QFontMetricsF &metrics)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    qreal widest = 0;
    for (const QString &word : text.split(blanks, Qt::SkipEmptyParts))
        widest = qMax(widest, metrics.horizontalAdvance(word));
    return widest > 0 ? std::ceil(widest) + 2 + 2 * kHeadingPadding : 0;
}

// What a heading needs: its longer line where it breaks best (fittedHeading), whole to the pixel
// and a pixel clear on either side, and the room the style leaves on either side of it.
qreal headingNeed(const QString &label, const QFontMetricsF &metrics)
{
    const auto advance = [&metrics](const QString &line) {
        return std::ceil(metrics.horizontalAdvance(line));
    };
    qreal shortest = advance(label);
    for (qsizetype at = label.indexOf(QLatin1Char(' ')); at > 0; at = label.indexOf(QLatin1Char(' '), at + 1))
        shortest = qMin(shortest, qMax(advance(label.left(at)), advance(label.mid(at + 1))));
    return shortest > 0 ? shortest + 2 + 2 * kHeadingPadding : 0;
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
      m_footer(new QWidget(this)), m_sizes(new QWidget(m_footer)), m_buttons(new QWidget(m_footer)),
      m_pageSizes(new QComboBox(m_sizes)), m_range(new QLabel(m_sizes)),
      m_first(pagerButton(QStringLiteral("|<"), QStringLiteral("Primera página"), m_buttons)),
      m_previous(pagerButton(QStringLiteral("<"), QStringLiteral("Página anterior"), m_buttons)),
      m_next(pagerButton(QStringLiteral(">"), QStringLiteral("Página siguiente"), m_buttons)),
      m_last(pagerButton(QStringLiteral(">|"), QStringLiteral("Última página"), m_buttons))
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
    // The table gives each column its width (fitColumns); nothing lies beyond its sides.
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->horizontalHeader()->setStretchLastSection(false);
    m_view->setShowGrid(false);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setWordWrap(true);
    m_view->viewport()->installEventFilter(this);

    m_body->addWidget(m_view);
    if (m_options.emptyView) {
        m_empty = m_options.emptyView();
        m_body->addWidget(m_empty);
    }

    // The pager at the end edge; on a narrow table its buttons go on a line of their own.
    auto *pager = new FlowLayout(m_footer, 8);
    pager->setCentredInRow(true);
    auto *sizesRow = new QHBoxLayout(m_sizes);
    sizesRow->setContentsMargins(0, 0, 0, 0);
    sizesRow->addWidget(new QLabel(QStringLiteral("Filas por página:"), m_sizes));
    sizesRow->addWidget(m_pageSizes);
    sizesRow->addWidget(m_range);
    pager->addTrailingWidget(m_sizes);
    auto *buttonRow = new QHBoxLayout(m_buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    for (QToolButton *button : {m_first, m_previous, m_next, m_last})
        buttonRow->addWidget(button);
    pager->addTrailingWidget(m_buttons);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_body, 1);
    layout->addWidget(m_footer);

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
    if (watched == m_view->viewport() && event->type() == QEvent::Resize)
        fitColumns();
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

QList<qreal> CorvaneDataTable::columnWords() const
{
    const int count = int(m_columns.size());
    QList<qreal> words(count, 0);
    if (m_model->columnCount() != count)
        return words;
    const QFontMetricsF headingWords(m_view->horizontalHeader()->font());
    const QFontMetricsF cellWords(m_view->font());
    // Inside its padding a cell keeps its text a little off its edges too, as the style draws it.
    const int textMargin =
        2 * (m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1);
    for (int c = 0; c < count; ++c) {
        // The heading as it was given, before a line break was put in it.
        if (const QStandardItem *heading = m_model->horizontalHeaderItem(c))
            words[c] = headingNeed(heading->data(Qt::UserRole).toString(), headingWords);
        for (int r = 0; r < m_model->rowCount(); ++r)
            if (const QStandardItem *cell = m_model->item(r, c); cell && !cell->text().isEmpty())
                words[c] = qMax(words.at(c), widestWord(cell->text(), cellWords) + textMargin);
    }
    return words;
}

int CorvaneDataTable::leastWidth() const
{
    const QList<qreal> words = columnWords();
    qreal needed = 0;
    for (qsizetype c = 0; c < m_columns.size(); ++c)
        if (!m_columns.at(c).leaveOrder)
            needed += m_columns.at(c).fixedWidth.value_or(words.at(c));
    return int(std::ceil(needed)) + 2 * m_view->frameWidth();
}

bool CorvaneDataTable::showsColumn(int column) const
{
    return column >= 0 && column < m_columns.size() && !m_view->isColumnHidden(column);
}

void CorvaneDataTable::fitColumns()
{
    const int count = int(m_columns.size());
    if (count == 0 || m_model->columnCount() != count)
        return;
    // While refresh builds the model anew, the view may resize before the headings are back.
    for (int c = 0; c < count; ++c)
        if (!m_model->horizontalHeaderItem(c))
            return;
    const QFontMetricsF headingWords(m_view->horizontalHeader()->font());
    const QList<qreal> words = columnWords();
    QList<qreal> needs(count, 0);
    for (int c = 0; c < count; ++c)
        needs[c] = m_columns.at(c).fixedWidth.value_or(words.at(c));
    const qreal available = m_view->viewport()->width();
    // Those that may leave, lowest order first, while the rest need more than there is.
    QList<bool> shown(count, true);
    qreal needed = 0;
    for (const qreal need : std::as_const(needs))
        needed += need;
    QList<int> leaving;
    for (int c = 0; c < count; ++c)
        if (m_columns.at(c).leaveOrder)
            leaving.append(c);
    std::sort(leaving.begin(), leaving.end(),
              [this](int a, int b) { return *m_columns.at(a).leaveOrder < *m_columns.at(b).leaveOrder; });
    for (const int c : std::as_const(leaving)) {
        if (needed <= available)
            break;
        shown[c] = false;
        needed -= needs.at(c);
    }

    // The fixed columns keep their width while the table has room for them, and the others share
    // the rest by their words; where it has not, every column shares the width by its words.
    const bool fixedFit = needed <= available;
    qreal free = available;
    QList<CellRoom> rooms;
    QList<int> sharing;
    QList<int> columnWidths(count, 0);
    int given = 0;
    for (int c = 0; c < count; ++c) {
        if (!shown.at(c))
            continue;
        if (m_columns.at(c).fixedWidth && fixedFit) {
            free -= *m_columns.at(c).fixedWidth;
            given += columnWidths[c] = *m_columns.at(c).fixedWidth;
        } else {
            rooms.append({words.at(c), words.at(c)});
            sharing.append(c);
        }
    }
    const QList<qreal> widths = cellColumnWidths(rooms, qMax(0.0, free));
    for (qsizetype at = 0; at < sharing.size(); ++at)
        given += columnWidths[sharing.at(at)] = int(std::floor(widths.at(at)));
    // What rounding left over goes to the last column shown.
    for (int c = count - 1; c >= 0; --c) {
        if (shown.at(c)) {
            columnWidths[c] += qMax(0, int(available) - given);
            break;
        }
    }
    for (int c = 0; c < count; ++c) {
        m_view->setColumnHidden(c, !shown.at(c));
        if (!shown.at(c))
            continue;
        if (m_view->columnWidth(c) != columnWidths.at(c))
            m_view->setColumnWidth(c, columnWidths.at(c));
        QStandardItem *heading = m_model->horizontalHeaderItem(c);
        const QString label = heading->data(Qt::UserRole).toString();
        const QString fitted = fittedHeading(label, columnWidths.at(c), headingWords);
        if (heading->text() != fitted)
            heading->setText(fitted);
    }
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
        heading->setData(label, Qt::UserRole);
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
    fitColumns();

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
