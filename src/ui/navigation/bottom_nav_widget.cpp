/*
 * Fills a bar with one equally wide button per navigation entry and decides when it shows. Changes
 * of the application state and of the on-screen keyboard both end in refresh(), which marks the
 * current entry and applies wanted(). The first show also queues a single step that hands the
 * buttons and the current index to followShownPage().
 */
#include "ui/navigation/bottom_nav_widget.h"

#include "app_state.h"
#include "kit/theme/app_style.h"
#include "kit/ui_util/corvane_ui_util.h"
#include "session/cv_session.h"
#include "ui/navigation/nav_entry_button.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QPointer>
#include <QTimer>

BottomNavWidget::BottomNavWidget(CvSession &session, QWidget *parent) : QFrame(parent), m_session(session)
{
    setObjectName(QStringLiteral("BottomNavWidget"));
    appStyle::setSurface(this, appStyle::Surface::bottomBar);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(6);
    for (const NavEntry &entry : navEntries()) {
        auto *button = new NavEntryButton(entry, NavEntryButton::Style::Bottom, this);
        m_entries.append(button);
        row->addWidget(button, 1);
    }
    if (QInputMethod *input = QGuiApplication::inputMethod()) {
        // visibleChanged reports only later changes, so a keyboard that is already up is noted
        // here, before the first refresh().
        m_keyboardVisible = input->isVisible();
        connect(input, &QInputMethod::visibleChanged, this,
                [this, input] { setKeyboardVisible(input->isVisible()); });
    }
    connect(&m_session.appState(), &CvAppState::changed, this, &BottomNavWidget::refresh);
    refresh();
}

// The new state is stored first, because refresh() reads it through wanted().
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
    const int selected = highlightedNavIndex(m_session);
    // Each button is set or cleared, so an index that matches no entry leaves the bar without a
    // selection.
    for (NavEntryButton *button : std::as_const(m_entries))
        button->setSelected(button->entry().index == selected);
    setVisible(wanted());
}

void BottomNavWidget::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // refresh() can hide and show the bar many times, for instance as the keyboard comes and goes;
    // only the first show goes on.
    if (m_shown)
        return;
    m_shown = true;
    // Once the page this navigation belongs to has arrived, and Qt has moved the keyboard.
    const QPointer<BottomNavWidget> self(this);
    QTimer::singleShot(0, this, [self] {
        // Checked again when the timer fires, since the bar may have been hidden in between.
        if (self && self->isVisible())
            NavEntryButton::followShownPage(self->m_entries, highlightedNavIndex(self->m_session));
    });
}
