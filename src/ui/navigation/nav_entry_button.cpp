#include "ui/navigation/nav_entry_button.h"

#include "corvane/router/cv_router.h"
#include "corvane/theme/corvane_theme.h"
#include "ui/shared/shell_style.h"

#include <QBoxLayout>
#include <QMouseEvent>

NavEntryButton::NavEntryButton(const NavEntry &entry, Style style, QWidget *parent)
    : QFrame(parent), m_entry(entry), m_style(style), m_icon(shellStyle::iconLabel(entry.icon, 24, this)),
      m_label(new QLabel(style == Style::Side ? entry.sideLabel : entry.bottomLabel, this))
{
    setObjectName(QStringLiteral("NavEntryButton"));
    setCursor(Qt::PointingHandCursor);
    QBoxLayout *layout = nullptr;
    if (style == Style::Side) {
        layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 10, 12, 10);
        layout->setSpacing(12);
        layout->addWidget(m_icon);
        layout->addWidget(m_label, 1);
    } else {
        layout = new QVBoxLayout(this);
        layout->setContentsMargins(4, 6, 4, 6);
        layout->setSpacing(2);
        layout->addWidget(m_icon, 0, Qt::AlignHCenter);
        m_label->setAlignment(Qt::AlignCenter);
        layout->addWidget(m_label);
    }
    refresh();
}

QString NavEntryButton::label() const
{
    return m_label->text();
}

void NavEntryButton::setSelected(bool selected)
{
    m_selected = selected;
    refresh();
}

void NavEntryButton::refresh()
{
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    QColor background;
    QColor iconColor;
    QColor labelColor;
    if (m_style == Style::Side) {
        background = m_selected  ? theme.accent1()
                     : m_hovered ? theme.secondaryBackground()
                                 : theme.primaryBackground();
        iconColor = m_selected ? theme.primary() : theme.primaryText();
        labelColor = theme.bodyMedium().color;
        shellStyle::applyTextStyle(m_label, theme.bodyMedium(), labelColor);
    } else {
        background = m_selected ? theme.accent1() : QColor(Qt::transparent);
        iconColor = m_selected ? theme.primary() : theme.secondaryText();
        labelColor = m_selected ? theme.primaryText() : theme.secondaryText();
        shellStyle::applyTextStyle(m_label, theme.labelSmall(), labelColor);
    }
    setStyleSheet(QStringLiteral("#NavEntryButton { background: %1; border-radius: 10px; }")
                      .arg(shellStyle::css(background)));
    shellStyle::setIconColor(m_icon, iconColor);
}

void NavEntryButton::enterEvent(QEnterEvent *event)
{
    QFrame::enterEvent(event);
    if (m_style == Style::Side) {
        m_hovered = true;
        refresh();
    }
}

void NavEntryButton::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    if (m_style == Style::Side) {
        m_hovered = false;
        refresh();
    }
}

void NavEntryButton::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // Every press opens the page on top, also the page already shown.
    if (CvRouter *router = CvRouter::of(this))
        router->pushNamed(m_entry.route);
}
