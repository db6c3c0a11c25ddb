/*
 * Puts an icon and a wrapping text side by side in a styled frame that owns both. shownText()
 * returns the label's whole text, the "Comentario: " prefix included.
 */
#include "ui/shared/comment_widget.h"

#include "kit/theme/app_style.h"

#include <QHBoxLayout>
#include <QLabel>

CommentWidget::CommentWidget(const QString &comment, QWidget *parent)
    : QFrame(parent),
      m_icon(appStyle::iconLabel(QStringLiteral("comment"), 20, appStyle::Tone::secondaryText, this)),
      m_text(new QLabel(QStringLiteral("Comentario: ") + comment, this))
{
    setObjectName(QStringLiteral("CommentWidget"));
    appStyle::setSurface(this, appStyle::Surface::comment);
    appStyle::setText(m_text, appStyle::Text::bodyMedium);
    m_text->setWordWrap(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    // Keeps the icon beside the first line when the text wraps.
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
}

QString CommentWidget::shownText() const
{
    return m_text->text();
}
