#include "ui/shared/tab_stop_label.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextOption>

#include <cmath>

TabStopLabel::TabStopLabel(const QString &text, QWidget *parent, qreal tabStop)
    : QLabel(text, parent), m_tabStop(tabStop)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QTextDocument &TabStopLabel::laidOut(qreal width) const
{
    LayoutKey key{text(), textFormat(), font(), alignment() & Qt::AlignHorizontal_Mask, width};
    if (m_laidOutFor == key)
        return m_document;
    m_document.setDefaultFont(key.font);
    m_document.setDocumentMargin(0);
    QTextOption option;
    option.setTabStopDistance(m_tabStop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(key.alignment);
    m_document.setDefaultTextOption(option);
    if (key.format == Qt::RichText)
        m_document.setHtml(key.text);
    else
        m_document.setPlainText(key.text);
    m_document.setTextWidth(width);
    m_laidOutFor = std::move(key);
    return m_document;
}

int TabStopLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const QTextDocument &document = laidOut(width - margins.left() - margins.right());
    return int(std::ceil(document.size().height())) + margins.top() + margins.bottom();
}

QSize TabStopLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const int width = int(std::ceil(laidOut(-1).idealWidth())) + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize TabStopLabel::minimumSizeHint() const
{
    // The height follows the width given (heightForWidth); on its own a label may be one line.
    const QMargins margins = contentsMargins();
    return {0, fontMetrics().height() + margins.top() + margins.bottom()};
}

void TabStopLabel::paintEvent(QPaintEvent *)
{
    const QRect area = contentsRect();
    QTextDocument &document = laidOut(area.width());
    QPainter painter(this);
    painter.translate(area.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, palette().color(foregroundRole()));
    document.documentLayout()->draw(&painter, context);
}
