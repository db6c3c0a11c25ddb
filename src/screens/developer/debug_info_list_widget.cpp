/*
 * Shows a title, a divider and a box of rows that is replaced as a whole. setRows() builds the box
 * anew each time and records the same texts in m_rowTexts, from which shownRows() answers without
 * walking the labels.
 */
#include "screens/developer/debug_info_list_widget.h"

#include "kit/theme/app_style.h"
#include "kit/util/custom_functions.h"
#include "ui/shared/empty_list_widget.h"

#include <QLabel>
#include <QVBoxLayout>

// An empty title is replaced by "N/A". setRows() comes last because it inserts into the column
// filled here.
DebugInfoListWidget::DebugInfoListWidget(const QString &title, const QList<OrderedJson> &rows,
                                         QWidget *parent)
    : QFrame(parent), m_title(new QLabel(title.isEmpty() ? QStringLiteral("N/A") : title, this)),
      m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 4, 0, 4);
    m_column->setSpacing(6);
    appStyle::setText(m_title, appStyle::Text::bodyLarge);
    m_column->addWidget(m_title);
    auto *line = new QFrame(this);
    line->setFixedHeight(1);
    line->setObjectName(QStringLiteral("divider"));
    appStyle::setSurface(line, appStyle::Surface::divider);
    m_column->addWidget(line);
    setRows(rows);
}

QString DebugInfoListWidget::shownTitle() const
{
    return m_title->text();
}

QStringList DebugInfoListWidget::shownRows() const
{
    return m_rowTexts;
}

void DebugInfoListWidget::setRows(const QList<OrderedJson> &rows)
{
    // Null on the first call, where delete does nothing. Later it takes the old labels with it,
    // and the box leaves the layout by itself.
    delete m_rowsBox;
    m_rowTexts.clear();
    if (rows.isEmpty()) {
        m_rowsBox = new EmptyListWidget({}, {}, this);
    } else {
        m_rowsBox = new QWidget(this);
        auto *column = new QVBoxLayout(m_rowsBox);
        column->setContentsMargins(0, 0, 0, 0);
        for (const OrderedJson &row : rows) {
            // Formatted once, so the label and the recorded text cannot differ.
            const QString text = beautifyJSON(row);
            m_rowTexts.append(text);
            auto *label = new QLabel(text, m_rowsBox);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            appStyle::setText(label, appStyle::Text::labelMedium, appStyle::Tone::primaryText);
            column->addWidget(label);
        }
    }
    m_column->insertWidget(1, m_rowsBox);
}
