/*
 * Stacks a page's round add button above the bottom navigation and keeps the area around them open
 * to the page. When either child is shown or hidden, the children are placed at once and
 * wantedHeightChanged() is emitted; PageFrame answers with a new geometry, and a changed size
 * places them again through resizeEvent(). Placing ends by cutting the mask to the children.
 * wantedHeight() and placeChildren() must count the same gaps and margins, or the button is cut
 * off or left standing too low.
 */
#include "ui/navigation/new_floating_widget.h"

#include "session/cv_session.h"

#include "kit/corvane_icon_button.h"
#include "kit/theme/theme_notifier.h"
#include "ui/navigation/bottom_nav_widget.h"
#include "ui/shared/icon_button_options.h"

#include <QEvent>
#include <QRegion>

namespace {
// The room the lists leave where the bottom navigation floats over the page.
constexpr int kNavigationRoom = 87;
// The add button's margin from the window's bottom end, and what a row keeps clear above it.
constexpr int kButtonMargin = 16;
constexpr int kButtonClearance = 8;
constexpr int kSpacing = 12;
} // namespace

NewFloatingWidget::NewFloatingWidget(CvSession &session, bool showAddButton, CvAsyncAction addButtonAction,
                                     QWidget *parent)
    : QWidget(parent), m_session(session), m_bottomNav(new BottomNavWidget(session, this))
{
    setObjectName(QStringLiteral("NewFloatingWidget"));
    if (showAddButton) {
        m_addButton = new CorvaneIconButton(CvIcon::fromGlyph(QStringLiteral("add"), 28),
                                            std::move(addButtonAction), roundIconButton(56), this);
        m_addButton->installEventFilter(this);
    }
    m_bottomNav->installEventFilter(this);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, &NewFloatingWidget::refresh);
    refresh();
}

bool NewFloatingWidget::hasContent() const
{
    return m_addButton || m_bottomNav->wanted();
}

// With a bar 70 high and a button 56 high, the button's top is at 70 + 12 + 16 + 56 = 154, and the
// room is 154 + 8 = 162, more than the bar's 87. Without the bar it is 16 + 56 + 8 = 80, and with
// neither it is 0.
int NewFloatingWidget::roomUnderLists() const
{
    const bool navigation = m_bottomNav->wanted();
    const int navigationHeight = navigation ? m_bottomNav->sizeHint().height() : 0;
    int room = navigation ? qMax(kNavigationRoom, navigationHeight) : 0;
    if (m_addButton && !m_addButton->isHidden()) {
        // The button stands over the navigation, its top this high above the page's bottom.
        const int buttonTop =
            navigationHeight + (navigation ? kSpacing : 0) + kButtonMargin + m_addButton->sizeHint().height();
        room = qMax(room, buttonTop + kButtonClearance);
    }
    return room;
}

int NewFloatingWidget::wantedHeight() const
{
    // isHidden() tells whether the bar itself is hidden. isVisible() would also be false while the
    // page is not yet on screen, and the height would then come out too small.
    const bool navigation = !m_bottomNav->isHidden();
    int height = navigation ? m_bottomNav->sizeHint().height() : 0;
    if (m_addButton && !m_addButton->isHidden())
        height += (navigation ? kSpacing : 0) + m_addButton->sizeHint().height() + kButtonMargin;
    return height;
}

QSize NewFloatingWidget::sizeHint() const
{
    return {m_bottomNav->sizeHint().width(), wantedHeight()};
}

// Works upwards from the bottom edge. At a height of 154, a bar 70 high starts at 84, the bottom
// moves up to 72, and a button 56 high starts at 72 - 16 - 56 = 0, so the wanted height fits
// exactly.
void NewFloatingWidget::placeChildren()
{
    int bottom = height();
    if (!m_bottomNav->isHidden()) {
        const int bar = m_bottomNav->sizeHint().height();
        m_bottomNav->setGeometry(0, bottom - bar, width(), bar);
        bottom -= bar + kSpacing;
    }
    if (m_addButton && !m_addButton->isHidden()) {
        // Clear of the window's edges, as a floating button stands.
        const QSize button = m_addButton->sizeHint();
        m_addButton->setGeometry(width() - kButtonMargin - button.width(),
                                 bottom - kButtonMargin - button.height(), button.width(), button.height());
    }
    updateMask();
}

bool NewFloatingWidget::eventFilter(QObject *watched, QEvent *event)
{
    // These events come when a child itself is shown or hidden, even while the page is not on
    // screen; plain Show and Hide would also follow the window.
    if ((watched == m_addButton || watched == m_bottomNav) &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
        placeChildren();
        emit wantedHeightChanged();
    }
    return QWidget::eventFilter(watched, event);
}

void NewFloatingWidget::refresh()
{
    // The cast also gives null when the page has no add button, so the block is then skipped.
    if (auto *button = qobject_cast<CorvaneIconButton *>(m_addButton)) {
        const CorvaneTheme &theme = CorvaneTheme::of(this);
        button->setOptions(roundIconButton(56, theme.primary()));
        button->setIcon(CvIcon::fromGlyph(QStringLiteral("add"), 28, theme.white()));
    }
    m_bottomNav->refresh();
    updateMask();
}

void NewFloatingWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void NewFloatingWidget::updateMask()
{
    // Only the button and the bar take presses; the page stays usable around them.
    QRegion region;
    if (m_addButton && !m_addButton->isHidden())
        region += m_addButton->geometry();
    if (!m_bottomNav->isHidden())
        region += m_bottomNav->geometry();
    // Qt takes an empty region as no mask, and the whole widget would take presses again; one
    // corner pixel stands in for it.
    if (region.isEmpty())
        region = QRegion(0, 0, 1, 1);
    setMask(region);
}
