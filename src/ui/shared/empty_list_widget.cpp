#include "ui/shared/empty_list_widget.h"

#include "corvane/theme/theme_notifier.h"
#include "ui/shared/shell_style.h"

#include <QVBoxLayout>

EmptyListWidget::EmptyListWidget(const QString &title, const QString &description, QWidget *parent)
    : QWidget(parent), m_icon(shellStyle::iconLabel(QStringLiteral("playlist_remove"), 56, this)),
      m_title(new QLabel(title.isEmpty() ? QStringLiteral("No hay elementos") : title, this))
{
    setObjectName(QStringLiteral("EmptyListWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    column->addStretch(1);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    if (!description.isEmpty()) {
        m_description = new QLabel(description, this);
        m_description->setAlignment(Qt::AlignCenter);
        m_description->setWordWrap(true);
        column->addWidget(m_description);
    }
    column->addStretch(1);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, &EmptyListWidget::refresh);
    refresh();
}

QString EmptyListWidget::shownTitle() const
{
    return m_title->text();
}

QString EmptyListWidget::shownDescription() const
{
    return m_description ? m_description->text() : QString();
}

void EmptyListWidget::refresh()
{
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    shellStyle::setIconColor(m_icon, theme.secondaryText());
    shellStyle::applyTextStyle(m_title, theme.headlineSmall(), theme.primaryText());
    if (m_description)
        shellStyle::applyTextStyle(m_description, theme.labelMedium(), theme.secondaryText());
}
