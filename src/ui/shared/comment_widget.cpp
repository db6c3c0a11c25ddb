#include "ui/shared/comment_widget.h"

#include "corvane/theme/theme_notifier.h"
#include "ui/shared/shell_style.h"

#include <QHBoxLayout>

CommentWidget::CommentWidget(const QString &comment, QWidget *parent)
    : QFrame(parent), m_icon(shellStyle::iconLabel(QStringLiteral("comment"), 20, this)),
      m_text(new QLabel(QStringLiteral("Comentario: ") + comment, this))
{
    setObjectName(QStringLiteral("CommentWidget"));
    m_text->setWordWrap(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, &CommentWidget::refresh);
    refresh();
}

QString CommentWidget::shownText() const
{
    return m_text->text();
}

void CommentWidget::refresh()
{
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    setStyleSheet(QStringLiteral("#CommentWidget { background: %1; border-radius: 8px; }")
                      .arg(shellStyle::css(theme.alternate())));
    shellStyle::setIconColor(m_icon, theme.secondaryText());
    shellStyle::applyTextStyle(m_text, theme.bodyMedium(), theme.primaryText());
}
