/*
 * Builds the settings page: a scrolling grid of cards, made once in the order of the Position
 * values and kept in m_cards. A change of the app state or of the model leads to redraw(), which
 * fits the grid to the window and refreshes the cards. A resize goes through layOut() alone. The
 * first time the page is shown, it also starts the model's open() from the event loop.
 */
#include "pages/settings/settings_widget.h"

#include "app_state.h"
#include "corvane/masonry_layout.h"
#include "corvane/theme/app_style.h"
#include "pages/settings/branches_card.h"
#include "pages/settings/cash_registers_card.h"
#include "pages/settings/company_card.h"
#include "pages/settings/danger_zone_card.h"
#include "pages/settings/loyalty_card.h"
#include "pages/settings/menu_card.h"
#include "pages/settings/payment_methods_card.h"
#include "pages/settings/printing_card.h"
#include "pages/settings/roles_card.h"
#include "pages/settings/sectors_card.h"
#include "pages/settings/shifts_card.h"
#include "pages/settings/simple_orders_card.h"
#include "pages/settings/users_card.h"
#include "session/cv_session.h"
#include "ui/shared/card_shadows.h"

#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The guard is checked when the task starts, since the model may be deleted between the show event
// and the timer.
QCoro::Task<> openPage(QPointer<SettingsModel> model)
{
    if (model)
        co_await model->open();
}

} // namespace

SettingsWidget::SettingsWidget(CvSession &session, QWidget *parent)
    : PageFrame(
          session, false, []() -> QCoro::Task<> { co_return; }, parent),
      m_model(this, nullptr, session), m_scroll(new QScrollArea), m_grid(nullptr), m_bottomSpace(nullptr)
{
    setObjectName(QStringLiteral("SettingsWidget"));
    m_scroll->setObjectName(QStringLiteral("settingsScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The body takes the width of the viewport, so with the horizontal bar off the cards have to
    // fit by changing the column count.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);

    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("settingsBody"));
    appStyle::setSurface(body, appStyle::Surface::secondaryBackground);
    auto *column = new QVBoxLayout(body);
    // Room for the cards' shadows at the start, the end and the foot of the grid.
    column->setContentsMargins(12, 4, 12, 12);
    column->setSpacing(0);
    auto *gridHolder = new QWidget(body);
    gridHolder->setObjectName(QStringLiteral("settingsGrid"));
    m_grid = new MasonryLayout(gridHolder, 1, 18);
    column->addWidget(gridHolder);
    m_bottomSpace = new QWidget(body);
    m_bottomSpace->setObjectName(QStringLiteral("bottomSpace"));
    m_bottomSpace->setFixedHeight(100);
    column->addWidget(m_bottomSpace);
    column->addStretch(1);
    m_scroll->setWidget(body);

    // The shadows belong to the grid's holder rather than to the cards; just the cards that report
    // themselves raised are added.
    auto *shadows = new CardShadows(SettingsCard::shadowLook(), gridHolder);
    // The loop index is both the card's Position and its index in m_cards, which is what makes the
    // lookup by shiftsCard below valid. A new position must go before positionCount, and its place
    // in the enumeration decides its place in the grid.
    for (int position = 0; position < positionCount; ++position) {
        SettingsCard *card = makeCard(Position(position));
        card->setParent(gridHolder);
        m_grid->addWidget(card);
        m_cards << card;
        if (card->isRaised())
            shadows->add(card);
    }
    // The shifts are not kept from this page: their card keeps its turn in the grid, hidden.
    m_cards[shiftsCard]->setVisible(false);
    setContent(m_scroll);

    connect(&session.appState(), &CvAppState::changed, this, &SettingsWidget::redraw);
    // Connected after the cards exist, since redraw() goes through all of them.
    connect(m_model.get(), &SettingsModel::changed, this, &SettingsWidget::redraw);
    redraw();
}

SettingsWidget::~SettingsWidget() = default;

SettingsCard *SettingsWidget::makeCard(Position position)
{
    // Every card gets the same session and the same model, so what one card changes in the model
    // reaches the others through redraw().
    const SettingsCardContext context{session(), *m_model};
    switch (position) {
    case companyCard:
        return new CompanyCard(context);
    case loyaltyCard:
        return new LoyaltyCard(context);
    case simpleOrdersCard:
        return new SimpleOrdersCard(context);
    case printingCard:
        return new PrintingCard(context);
    case menuCard:
        return new MenuCard(context);
    case branchesCard:
        return new BranchesCard(context);
    case rolesCard:
        return new RolesCard(context);
    case usersCard:
        return new UsersCard(context);
    case paymentMethodsCard:
        return new PaymentMethodsCard(context);
    case shiftsCard:
        return new ShiftsCard(context);
    case sectorsCard:
        return new SectorsCard(context);
    case cashRegistersCard:
        return new CashRegistersCard(context);
    // positionCount is a bound and not a card; it is named so that the switch covers the whole
    // enumeration and, with no default, a compiler can warn about a position left out.
    case dangerZoneCard:
    case positionCount:
        break;
    }
    return new DangerZoneCard(context);
}

void SettingsWidget::redraw()
{
    layOut();
    // The const view keeps the loop from detaching the list. The hidden shifts card is refreshed
    // along with the rest.
    for (SettingsCard *card : std::as_const(m_cards))
        card->refresh();
}

void SettingsWidget::layOut()
{
    // The width of the whole window decides, not that of the page, so anything beside the page
    // counts towards the column limits too.
    const int width = window()->width();
    m_grid->setColumnCount(SettingsModel::columnCount(width));
    m_bottomSpace->setVisible(SettingsModel::needsBottomSpace(width));
}

void SettingsWidget::showEvent(QShowEvent *event)
{
    PageFrame::showEvent(event);
    // Runs on every show, as the page may have been built before it was placed in its window, when
    // window() gave another width.
    redraw();
    if (m_opened)
        return;
    // Set before the timer is started, so hiding and showing the page again cannot start a second
    // open().
    m_opened = true;
    QPointer<SettingsModel> model(m_model.get());
    // A delay of 0 lets the show event finish before the model begins its work.
    QTimer::singleShot(0, this, [model] { openPage(model); });
}

void SettingsWidget::resizeEvent(QResizeEvent *event)
{
    PageFrame::resizeEvent(event);
    // Only the grid follows the width: the cards' contents do not, and drawing them again would
    // send the branches' and users' reads once per step of a window drag.
    layOut();
}
