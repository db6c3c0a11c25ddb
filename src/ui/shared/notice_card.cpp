#include "ui/shared/notice_card.h"

#include "corvane/theme/theme_notifier.h"
#include "ui/shared/shell_style.h"

#include <QHBoxLayout>

NoticeCard::NoticeCard(Kind kind, const QString &message, QWidget *parent)
    : QFrame(parent), m_kind(kind),
      m_icon(shellStyle::iconLabel(kind == Kind::Warning ? QStringLiteral("warning_amber")
                                                         : QStringLiteral("info_outline"),
                                   24, this)),
      m_text(new QLabel(message.isEmpty() ? QStringLiteral("N/A") : message, this))
{
    setObjectName(QStringLiteral("NoticeCard"));
    m_text->setWordWrap(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, &NoticeCard::refresh);
    refresh();
}

QString NoticeCard::message() const
{
    return m_text->text();
}

void NoticeCard::setMessage(const QString &message)
{
    m_text->setText(message.isEmpty() ? QStringLiteral("N/A") : message);
}

void NoticeCard::refresh()
{
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    const QColor fill = m_kind == Kind::Warning ? theme.warning() : theme.accentInfo();
    setStyleSheet(
        QStringLiteral("#NoticeCard { background: %1; border-radius: 8px; }").arg(shellStyle::css(fill)));
    shellStyle::setIconColor(m_icon, theme.primaryText());
    shellStyle::applyTextStyle(m_text, theme.bodyMedium(), theme.primaryText());
}
