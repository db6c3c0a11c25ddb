#include "ui/shared/tab_stop_label.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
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

void TabStopLabel::layOut(QTextDocument &document, qreal width) const
{
    document.setDefaultFont(font());
    document.setDocumentMargin(0);
    QTextOption option;
    option.setTabStopDistance(m_tabStop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(alignment() & Qt::AlignHorizontal_Mask);
    document.setDefaultTextOption(option);
    if (textFormat() == Qt::RichText)
        document.setHtml(text());
    else
        document.setPlainText(text());
    document.setTextWidth(width);
}

int TabStopLabel::heightForWidth(int width) const
{
    QTextDocument document;
    const QMargins margins = contentsMargins();
    layOut(document, width - margins.left() - margins.right());
    return int(std::ceil(document.size().height())) + margins.top() + margins.bottom();
}

QSize TabStopLabel::sizeHint() const
{
    QTextDocument document;
    layOut(document, -1);
    const QMargins margins = contentsMargins();
    const int width = int(std::ceil(document.idealWidth())) + margins.left() + margins.right();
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
    QTextDocument document;
    const QRect area = contentsRect();
    layOut(document, area.width());
    QPainter painter(this);
    painter.translate(area.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, palette().color(foregroundRole()));
    document.documentLayout()->draw(&painter, context);
}
