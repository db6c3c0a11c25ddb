#include "ui/navigation/bottom_nav_widget.h"

#include "app_state.h"
#include "corvane/theme/theme_notifier.h"
#include "corvane/ui_util/corvane_ui_util.h"
#include "session/cv_session.h"
#include "ui/navigation/nav_entry_button.h"
#include "ui/shared/shell_style.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>

BottomNavWidget::BottomNavWidget(CvSession &session, QWidget *parent) : QFrame(parent), m_session(session)
{
    setObjectName(QStringLiteral("BottomNavWidget"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(6);
    for (const NavEntry &entry : navEntries()) {
        auto *button = new NavEntryButton(entry, NavEntryButton::Style::Bottom, this);
        m_entries.append(button);
        row->addWidget(button, 1);
    }
    if (QInputMethod *input = QGuiApplication::inputMethod()) {
        m_keyboardVisible = input->isVisible();
        connect(input, &QInputMethod::visibleChanged, this,
                [this, input] { setKeyboardVisible(input->isVisible()); });
    }
    connect(&m_session.appState(), &CvAppState::changed, this, &BottomNavWidget::refresh);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, &BottomNavWidget::refresh);
    refresh();
}

void BottomNavWidget::setKeyboardVisible(bool visible)
{
    m_keyboardVisible = visible;
    if (parentWidget())
        parentWidget()->updateGeometry();
    refresh();
}

bool BottomNavWidget::wanted() const
{
    return !m_keyboardVisible && responsiveVisibility(this, {.tabletLandscape = false, .desktop = false});
}

void BottomNavWidget::refresh()
{
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    const int selected = highlightedNavIndex(m_session);
    for (NavEntryButton *button : std::as_const(m_entries))
        button->setSelected(button->entry().index == selected);
    setStyleSheet(QStringLiteral("#BottomNavWidget { background: %1; border-top: 1px solid %2; }")
                      .arg(shellStyle::css(theme.secondaryBackground()), shellStyle::css(theme.alternate())));
    setVisible(wanted());
}
