#include "pages/home/dashboard_table.h"

#include "corvane/theme/app_style.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/header_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// How much a label's text is drawn smaller so that its widest word (a figure such as
// "$124,000.2", which cannot break) fits the label: 1 when it fits as it is.
qreal fitScale(const QLabel *label)
{
    const QFontMetricsF metrics(label->font());
    qreal widest = 0;
    for (const QString &word : label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = qMax(widest, metrics.horizontalAdvance(word));
    // A pixel clear on each side, so that no glyph touches the cell next to it.
    const qreal room = label->contentsRect().width() - 2;
    return widest > room && room > 0 ? room / widest : 1.0;
}

// Draws the texts of the table's cells and column titles: they break between words, and a word
// wider than its cell is drawn smaller until it fits, so that a narrow panel never cuts a figure
// or a title at its edge.
class FitToCell final : public QObject
{
public:
    using QObject::QObject;

    void watch(QLabel *label)
    {
        label->setWordWrap(true);
        label->setMinimumWidth(1);
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *label = qobject_cast<QLabel *>(watched);
        if (!label || event->type() != QEvent::Paint)
            return QObject::eventFilter(watched, event);
        const qreal scale = fitScale(label);
        if (scale >= 1.0)
            return false;
        const QRectF box = label->contentsRect();
        QPainter painter(label);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(label->font());
        painter.setPen(label->palette().color(label->foregroundRole()));
        painter.translate(box.topLeft());
        painter.scale(scale, scale);
        painter.drawText(QRectF(0, 0, box.width() / scale, box.height() / scale),
                         int(label->alignment()) | Qt::TextWordWrap, label->text());
        return true;
    }
};

} // namespace

DashboardTable::DashboardTable(const QStringList &columns, const QString &emptyTitle,
                               const QString &emptyText, QWidget *parent)
    : QWidget(parent), m_columns(int(columns.size())), m_header(new HeaderWidget(columns, this)),
      m_empty(new EmptyListWidget(emptyTitle, emptyText, this)), m_rowsLayout(new QVBoxLayout)
{
    // Long column titles break into lines, and neither they nor the cells hold the panel wider
    // than the narrowest column of the grid: the page never runs off its side. A word wider than
    // its cell is drawn smaller instead of cut.
    m_fit = new FitToCell(this);
    for (QLabel *caption : m_header->captions())
        static_cast<FitToCell *>(m_fit)->watch(caption);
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
        static_cast<FitToCell *>(m_fit)->watch(cell);
        appStyle::setText(cell, appStyle::Text::labelMedium);
        cells->addWidget(cell, 1);
    }
    lines->addLayout(cells);
    lines->addWidget(controlKit::divider(row));
    return row;
}

void DashboardTable::setRows(const QList<QStringList> &rows)
{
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
        row->setVisible(shown);
    }
    m_shown = int(rows.size());
    m_empty->setVisible(rows.isEmpty());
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
