#include "screens/settings/settings_widget.h"

#include "app_state.h"
#include "kit/masonry_layout.h"
#include "kit/theme/app_style.h"
#include "screens/settings/company_card.h"
#include "screens/settings/danger_zone_card.h"
#include "screens/settings/loyalty_card.h"
#include "screens/settings/menu_card.h"
#include "screens/settings/printing_card.h"
#include "screens/settings/simple_orders_card.h"
#include "session/cv_session.h"
#include "session/route_names.h"
#include "ui/shared/card_shadows.h"
#include "ui/shared/settings_page_model.h"

#include <QApplication>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Tells when the user acts on the page: a press on it, or a key typed while the keyboard is on it.
class UserActionWatch final : public QObject
{
public:
    UserActionWatch(QWidget *page, std::function<void()> acted)
        : QObject(page), m_page(page), m_acted(std::move(acted))
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool action = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress;
        if (action && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget == m_page || m_page->isAncestorOf(widget))
                m_acted();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_page;
    std::function<void()> m_acted;
};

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

SettingsWidget::SettingsWidget(CvSession &session, OtherAreaCard otherAreaCard, QWidget *parent)
    : PageFrame(
          session, routeNames::settings, false, []() -> QCoro::Task<> { co_return; }, parent),
      m_model(this, nullptr, session), m_otherAreaCard(std::move(otherAreaCard)),
      m_scroll(new SettingsScroll), m_grid(nullptr), m_bottomSpace(nullptr)
{
    setObjectName(QStringLiteral("SettingsWidget"));
    m_scroll->setObjectName(QStringLiteral("settingsScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // Every widget is made where it will stay: one moved into another parent is styled again.
    setContent(m_scroll);

    auto *body = new QWidget(m_scroll->viewport());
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
    case dangerZoneCard:
        return new DangerZoneCard(*m_model, parent);
    default:
        break;
    }
    SettingsCard *card = m_otherAreaCard ? m_otherAreaCard(position, context, parent) : nullptr;
    // A position no one fills keeps its turn in the grid, empty.
    return card ? card : new SettingsCard(QStringLiteral("emptyCard"), SettingsCard::Frame::own, parent);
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
}

QCoro::Task<> SettingsWidget::beforeArrivalSync()
{
    setArriving(true);
    redraw();
    co_return;
}

QCoro::Task<> SettingsWidget::onArrival()
{
    // The synchronisation's lists drawn, the arrival ends: the next drawing reads the cards' lists
    // again.
    redraw();
    setArriving(false);
    co_return;
}

void SettingsWidget::setArriving(bool arriving)
{
    m_model->setArriving(arriving);
    if (arriving == !m_userActions.isNull())
        return;
    if (arriving) {
        // Whatever the user does on the page meanwhile ends the arrival.
        m_userActions = new UserActionWatch(this, [this] { setArriving(false); });
        qApp->installEventFilter(m_userActions);
    } else {
        // Possibly from within the watch's own filter: it goes once that has returned.
        qApp->removeEventFilter(m_userActions);
        m_userActions->deleteLater();
        m_userActions = nullptr;
    }
}

void SettingsWidget::resizeEvent(QResizeEvent *event)
{
    PageFrame::resizeEvent(event);
    // Only the grid follows the width: the cards' contents do not, and drawing them again would
    // send the branches' and users' reads once per step of a window drag.
    layOut();
}
