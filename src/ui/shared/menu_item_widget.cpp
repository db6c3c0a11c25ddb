/*
 * Builds a menu row from an icon and a caption, and turns a left release inside it or an
 * activation key into the clicked signal. Hover is asked of Qt on demand, so no flag here can go
 * stale.
 */
#include "ui/shared/menu_item_widget.h"

#include "kit/activation_keys.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

MenuItemWidget::MenuItemWidget(const QString &icon, const QString &label,
                               std::optional<appStyle::Tone> iconTone, QWidget *parent)
    : QFrame(parent),
      m_icon(appStyle::iconLabel(icon, 22, iconTone.value_or(appStyle::Tone::primaryText), this)),
      m_label(new QLabel(label, this))
{
    setObjectName(QStringLiteral("MenuItemWidget"));
    setCursor(Qt::PointingHandCursor);
    // Tab can focus the row but a mouse click does not, so clicking leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    appStyle::setRow(this, appStyle::Row::menu);
    appStyle::setText(m_label, appStyle::Text::bodyMedium);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(10);
    row->addWidget(m_icon);
    row->addWidget(m_label, 1);
}

QString MenuItemWidget::label() const
{
    return m_label->text();
}

bool MenuItemWidget::hovered() const
{
    return underMouse();
}

void MenuItemWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // Qt sends the release to the widget that took the press, even outside it; the rect test lets
    // a press be dropped by sliding off.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void MenuItemWidget::keyPressEvent(QKeyEvent *event)
{
    if (isActivationKey(*event)) {
        event->accept();
        emit clicked();
        return;
    }
    QFrame::keyPressEvent(event);
}
