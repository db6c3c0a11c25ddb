#include "ui/shared/menu_item_widget.h"

#include "corvane/theme/theme_notifier.h"
#include "ui/shared/shell_style.h"

#include <QHBoxLayout>
#include <QMouseEvent>

MenuItemWidget::MenuItemWidget(const QString &icon, const QString &label, std::optional<QColor> iconColor,
                               QWidget *parent)
    : QFrame(parent), m_icon(shellStyle::iconLabel(icon, 22, this)), m_label(new QLabel(label, this)),
      m_iconColor(iconColor)
{
    setObjectName(QStringLiteral("MenuItemWidget"));
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    row->addWidget(m_icon);
    row->addWidget(m_label, 1);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, &MenuItemWidget::refresh);
    refresh();
}

QString MenuItemWidget::label() const
{
    return m_label->text();
}

void MenuItemWidget::refresh()
{
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    const QColor background = m_hovered ? theme.primaryBackground() : theme.secondaryBackground();
    setStyleSheet(QStringLiteral("#MenuItemWidget { background: %1; border-radius: 8px; }")
                      .arg(shellStyle::css(background)));
    shellStyle::setIconColor(m_icon, m_iconColor.value_or(theme.primaryText()));
    shellStyle::applyTextStyle(m_label, theme.bodyMedium(), theme.primaryText());
}

void MenuItemWidget::enterEvent(QEnterEvent *event)
{
    QFrame::enterEvent(event);
    m_hovered = true;
    refresh();
}

void MenuItemWidget::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    m_hovered = false;
    refresh();
}

void MenuItemWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
