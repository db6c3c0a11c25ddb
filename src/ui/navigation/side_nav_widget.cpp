/*
 * Builds a fixed-width column once in the constructor and from then on only changes its contents.
 * refresh() copies the current company, branch and highlighted entry from the session into the
 * labels and buttons; it runs at the end of construction and again on each change signal of the
 * app state. companyName() and branchLine() read the labels back, so they return what refresh()
 * last wrote. The first show also queues one call that passes the entries and the highlighted
 * index to NavEntryButton.
 */
#include "ui/navigation/side_nav_widget.h"

#include "app_state.h"
#include "kit/theme/app_style.h"
#include "session/cv_session.h"
#include "ui/navigation/nav_entry_button.h"
#include "ui/shared/brand_widget.h"
#include "ui/shared/frame_image.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    // The fixed height stops the column's layout from giving the line more than its one pixel.
    line->setFixedHeight(1);
    appStyle::setSurface(line, appStyle::Surface::divider);
    return line;
}
} // namespace

// The labels start without a parent and get one from their layout: the caption goes to the
// scrolled list, the other three to this widget once the footer joins the column.
SideNavWidget::SideNavWidget(CvSession &session, QWidget *parent)
    : QFrame(parent), m_session(session), m_caption(new QLabel(QStringLiteral("Menu"))), m_logo(new QLabel),
      m_companyName(new QLabel), m_branchLine(new QLabel)
{
    setObjectName(QStringLiteral("SideNavWidget"));
    appStyle::setSurface(this, appStyle::Surface::sideBar);
    appStyle::setText(m_caption, appStyle::Text::labelMedium, appStyle::Tone::secondaryText);
    appStyle::setText(m_companyName, appStyle::Text::bodyMedium);
    appStyle::setText(m_branchLine, appStyle::Text::labelSmall, appStyle::Tone::secondaryText);
    setFixedWidth(270);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(new BrandWidget(session, this), 0, Qt::AlignLeft);
    m_dividers.append(divider(this));
    column->addWidget(m_dividers.last());

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The list takes the viewport's width, so entries fill the column; with the horizontal bar
    // off, anything wider would be cut.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes to the entries, not to the list around them.
    scroll->setFocusPolicy(Qt::NoFocus);
    // Made in place: a finished list handed to the scroll area is carried through its style again.
    auto *list = new QWidget(scroll->viewport());
    auto *listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(4);
    listColumn->addWidget(m_caption);
    for (const NavEntry &entry : navEntries()) {
        auto *button = new NavEntryButton(entry, NavEntryButton::Style::Side, list);
        m_entries.append(button);
        listColumn->addWidget(button);
    }
    // Takes the spare height, so the entries stay packed at the top.
    listColumn->addStretch(1);
    scroll->setWidget(list);
    // The one stretching item of the column: a short window shrinks this list, and the footer
    // keeps its place.
    column->addWidget(scroll, 1);

    m_dividers.append(divider(this));
    column->addWidget(m_dividers.last());
    auto *footer = new QHBoxLayout;
    footer->setSpacing(10);
    m_logo->setFixedSize(40, 40);
    footer->addWidget(m_logo);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(m_companyName);
    lines->addWidget(m_branchLine);
    footer->addLayout(lines, 1);
    column->addLayout(footer);

    connect(&m_session.appState(), &CvAppState::changed, this, &SideNavWidget::refresh);
    refresh();
}

QString SideNavWidget::companyName() const
{
    return m_companyName->text();
}

QString SideNavWidget::branchLine() const
{
    return m_branchLine->text();
}

void SideNavWidget::refresh()
{
    const CurrentCompanyStruct &current = m_session.appState().currentCompany();
    const CompaniesStruct company = current.company();
    const BranchesStruct branch = current.branch();
    m_companyName->setText(company.companyName());
    // Branch number 3 named "Centro" reads "3 - Centro".
    m_branchLine->setText(QString::number(branch.branchNumber()) + QStringLiteral(" - ") +
                          branch.branchName());
    m_logo->setPixmap(framePicture(company.photoUrl(), 40, 20, devicePixelRatioF()));

    // Buttons are matched by their entry's own index, not by their position in the list. One pass
    // selects and deselects, so an index that matches no entry leaves none selected.
    const int selected = highlightedNavIndex(m_session);
    for (NavEntryButton *button : std::as_const(m_entries))
        button->setSelected(button->entry().index == selected);
}

void SideNavWidget::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    if (m_shown)
        return;
    // Set before the call is queued, so hiding and showing the widget again does not queue
    // another.
    m_shown = true;
    // Once the page this navigation belongs to has arrived, and Qt has moved the keyboard.
    const QPointer<SideNavWidget> self(this);
    // Runs when control is back in the event loop. With `this` as context, destroying the widget
    // cancels the call.
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible())
            NavEntryButton::followShownPage(self->m_entries, highlightedNavIndex(self->m_session));
    });
}
