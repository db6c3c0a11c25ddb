/*
 * Measures and draws a label's text through a text document, which takes the tab distance. Height
 * queries, the size hint and painting first compare the label's content with what the document
 * holds and reload it only on a difference. They share the one document, which stays at the width
 * last asked for, so each goes through laidOut() with its own width.
 */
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

void TabStopLabel::followContent() const
{
    // QLabel's setters are not virtual, so changes are found by comparing here. The vertical
    // alignment is left out because the document is drawn from the top.
    ContentKey key{text(), textFormat(), font(), alignment() & Qt::AlignHorizontal_Mask};
    if (m_content == key)
        return;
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
    m_content = std::move(key);
    // These measures belong to the old text; an empty width differs from any width, so the next
    // laidOut() sets it anew.
    m_laidOutWidth.reset();
    m_unwrapped.reset();
    m_heights.clear();
}

QTextDocument &TabStopLabel::laidOut(qreal width) const
{
    followContent();
    if (m_laidOutWidth != width) {
        m_document.setTextWidth(width);
        m_laidOutWidth = width;
    }
    return m_document;
}

int TabStopLabel::heightForWidth(int width) const
{
    followContent();
    const QMargins margins = contentsMargins();
    const int inner = width - margins.left() - margins.right();
    int height = -1;
    for (const auto &[asked, answered] : std::as_const(m_heights))
        if (asked == inner)
            height = answered;
    if (height < 0) {
        // With margins of 5 all round, a width of 200 lays the text out at 190; a height of 31.2
        // becomes 32 and the answer 42.
        height = int(std::ceil(laidOut(inner).size().height()));
        constexpr qsizetype kKept = 4;
        // The oldest entry goes first: after inner widths 100, 200, 300 and 400, asking for 500
        // drops 100.
        if (m_heights.size() >= kKept)
            m_heights.removeFirst();
        m_heights.append({inner, height});
    }
    return height + margins.top() + margins.bottom();
}

QSize TabStopLabel::sizeHint() const
{
    followContent();
    if (!m_unwrapped) {
        // Unwrapped, the text is as tall as it is at its ideal width: no line breaks there.
        QTextDocument &document = laidOut(-1);
        m_unwrapped = QSizeF(document.idealWidth(), document.size().height());
    }
    const QMargins margins = contentsMargins();
    return {int(std::ceil(m_unwrapped->width())) + margins.left() + margins.right(),
            int(std::ceil(m_unwrapped->height())) + margins.top() + margins.bottom()};
}

QSize TabStopLabel::minimumSizeHint() const
{
    // The height follows the width given (heightForWidth); on its own a label may be one line.
    // One told not to wrap (a name before its value) needs its line whole.
    const QMargins margins = contentsMargins();
    return {wordWrap() ? 0 : sizeHint().width(), fontMetrics().height() + margins.top() + margins.bottom()};
}

void TabStopLabel::paintEvent(QPaintEvent *)
{
    const QRect area = contentsRect();
    QTextDocument &document = laidOut(area.width());
    QPainter painter(this);
    painter.translate(area.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // The document layout draws uncoloured text in the Text role, whereas a label's colour is that
    // of its foreground role.
    context.palette.setColor(QPalette::Text, palette().color(foregroundRole()));
    document.documentLayout()->draw(&painter, context);
}
