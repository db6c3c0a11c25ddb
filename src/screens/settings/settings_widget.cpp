#include "screens/settings/settings_widget.h"

#include "app_state.h"
#include "kit/masonry_layout.h"
#include "kit/theme/app_style.h"
#include "screens/branch_setup/branches_card.h"
#include "screens/branch_setup/cash_registers_card.h"
#include "screens/branch_setup/payment_methods_card.h"
#include "screens/branch_setup/sectors_card.h"
#include "screens/branch_setup/shifts_card.h"
#include "screens/settings/company_card.h"
#include "screens/settings/danger_zone_card.h"
#include "screens/settings/loyalty_card.h"
#include "screens/settings/menu_card.h"
#include "screens/settings/printing_card.h"
#include "screens/settings/simple_orders_card.h"
#include "screens/users/roles_card.h"
#include "screens/users/users_card.h"
#include "session/cv_session.h"
#include "ui/shared/card_shadows.h"

#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QCoro::Task<> openPage(QPointer<SettingsModel> model)
{
    if (model)
        co_await model->open();
}

// The page's scrolling column. The frame gives it all the room under the header whatever it asks
// for, so it does not ask its content: that would lay every card's text out at a width the page
// never shows.
class SettingsScroll final : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override
    {
        // The most a scroll area asks for.
        const int line = fontMetrics().height();
        return {36 * line, 24 * line};
    }
};

} // namespace

SettingsWidget::SettingsWidget(CvSession &session, QWidget *parent)
    : PageFrame(
          session, false, []() -> QCoro::Task<> { co_return; }, parent),
      m_model(this, nullptr, session), m_scroll(new SettingsScroll), m_grid(nullptr), m_bottomSpace(nullptr)
{
    setObjectName(QStringLiteral("SettingsWidget"));
    m_scroll->setObjectName(QStringLiteral("settingsScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // Every widget is made where it will stay: one moved into another parent is styled again.
    setContent(m_scroll);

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

    auto *shadows = new CardShadows(SettingsCard::shadowLook(), gridHolder);
    for (int position = 0; position < positionCount; ++position) {
        SettingsCard *card = makeCard(Position(position), gridHolder);
        m_grid->addWidget(card);
        m_cards << card;
        if (card->isRaised())
            shadows->add(card);
    }
    // The shifts are not kept from this page: their card keeps its turn in the grid, hidden.
    m_cards[shiftsCard]->setVisible(false);

    connect(&session.appState(), &CvAppState::changed, this, &SettingsWidget::redraw);
    connect(m_model.get(), &SettingsModel::changed, this, &SettingsWidget::redraw);
    // The cards have drawn the state as they were built; the lists they read are asked for now.
    layOut();
    for (SettingsCard *card : std::as_const(m_cards))
        card->readLists();
}

SettingsWidget::~SettingsWidget() = default;

SettingsCard *SettingsWidget::makeCard(Position position, QWidget *parent)
{
    const SettingsCardContext context{session(), *m_model};
    switch (position) {
    case companyCard:
        return new CompanyCard(context, parent);
    case loyaltyCard:
        return new LoyaltyCard(context, parent);
    case simpleOrdersCard:
        return new SimpleOrdersCard(context, parent);
    case printingCard:
        return new PrintingCard(context, parent);
    case menuCard:
        return new MenuCard(context, parent);
    case branchesCard:
        return new BranchesCard(context, parent);
    case rolesCard:
        return new RolesCard(context, parent);
    case usersCard:
        return new UsersCard(context, parent);
    case paymentMethodsCard:
        return new PaymentMethodsCard(context, parent);
    case shiftsCard:
        return new ShiftsCard(context, parent);
    case sectorsCard:
        return new SectorsCard(context, parent);
    case cashRegistersCard:
        return new CashRegistersCard(context, parent);
    case dangerZoneCard:
    case positionCount:
        break;
    }
    return new DangerZoneCard(context, parent);
}

void SettingsWidget::redraw()
{
    layOut();
    for (SettingsCard *card : std::as_const(m_cards))
        card->refresh();
}

void SettingsWidget::layOut()
{
    const int width = window()->width();
    m_grid->setColumnCount(SettingsModel::columnCount(width));
    m_bottomSpace->setVisible(SettingsModel::needsBottomSpace(width));
}

void SettingsWidget::showEvent(QShowEvent *event)
{
    PageFrame::showEvent(event);
    if (m_opened) {
        redraw();
        return;
    }
    // The first showing follows the building at once: the cards show the state they were built
    // from, and their lists are on their way.
    m_opened = true;
    layOut();
    m_model->beginArrival();
    QPointer<SettingsModel> model(m_model.get());
    QTimer::singleShot(0, this, [model] { openPage(model); });
}

void SettingsWidget::resizeEvent(QResizeEvent *event)
{
    PageFrame::resizeEvent(event);
    // Only the grid follows the width: the cards' contents do not, and drawing them again would
    // send the branches' and users' reads once per step of a window drag.
    layOut();
}
