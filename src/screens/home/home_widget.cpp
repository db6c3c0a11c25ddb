#include "screens/home/home_widget.h"

#include "app_state.h"
#include "kit/flow_layout.h"
#include "kit/router/cv_router.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"
#include "kit/ui_util/corvane_ui_util.h"
#include "screens/home/dashboard_panels_model.h"
#include "screens/home/dashboard_panels_widget.h"
#include "screens/home/finance_widget.h"
#include "screens/home/load_in_holder.h"
#include "screens/home/period_row_widget.h"
#include "screens/home/welcome_widget.h"
#include "screens/orders/create_order_request.h"
#include "screens/orders/create_simple_order_request.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"
#include "session/route_names.h"
#include "session/screen_requests.h"
#include "ui/navigation/keyboard_shortcuts.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/warning_card_widget.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The first cached sector of the current branch that `wanted` accepts; empty when none.
QString branchSector(CvSession &session, const std::function<bool(const SectorsStruct &)> &wanted)
{
    const QString branchId = session.appState().currentCompany().branch().branchId();
    for (const SectorsStruct &sector : session.appState().cacheManager().sectors())
        if (sector.branchId() == branchId && wanted(sector))
            return sector.sectorId();
    return QString();
}

QCoro::Task<> nothingToDo()
{
    co_return;
}

// The shortcuts' orders open from the home page's place on the router's stack (the page
// itself outside a router), which stays while other pages cover the home page and it has gone;
// the session outlives that place.
struct ShortcutOrigin {
    QPointer<QWidget> place;
    CvSession *session = nullptr;
};

QCoro::Task<> openCreation(ShortcutOrigin origin, QString sectorId)
{
    if (!origin.place)
        co_return;
    const CvAsyncAction done = [] { return nothingToDo(); };
    CreateOrderRequest createOrderRequest{.sectorId = sectorId, .tableId = QString(), .onDone = done};
    co_await origin.session->requests().open(createOrderRequest);
}

// Alt+M: an order at the branch's counter sector; nothing when the branch has none.
QCoro::Task<> counterOrder(ShortcutOrigin origin)
{
    if (!origin.place)
        co_return;
    const QString sectorId =
        branchSector(*origin.session, [](const SectorsStruct &s) { return s.isCounter(); });
    if (sectorId.isEmpty())
        co_return;
    co_await openCreation(origin, sectorId);
}

// Alt+T: an order in the table sector chosen on the orders page, or the notice that none is.
QCoro::Task<> tableOrder(ShortcutOrigin origin)
{
    if (!origin.place)
        co_return;
    const QString sectorId = origin.session->appState().userPreferences().ordersDropdownSector();
    if (sectorId.isEmpty()) {
        ErrorDialogRequest request;
        request.title = QStringLiteral("No hay un sector seleccionado");
        request.description =
            QStringLiteral("Para poder crear una orden en el sector de mesas debe seleccionar un sector.");
        co_await origin.session->prompts().showError(request);
        co_return;
    }
    co_await openCreation(origin, sectorId);
}

// Alt+S: a simple order in the branch's simple sector; nothing when the branch has none.
QCoro::Task<> simpleOrder(ShortcutOrigin origin)
{
    if (!origin.place)
        co_return;
    CvSession &session = *origin.session;
    const QString sectorId = branchSector(session, [](const SectorsStruct &s) { return s.isSimple(); });
    if (sectorId.isEmpty())
        co_return;
    const CvAsyncAction done = [] { return nothingToDo(); };
    SimpleOrderRequest simpleOrderRequest{.sectorId = sectorId, .onDone = done};
    co_await session.requests().open(simpleOrderRequest);
}

} // namespace

HomeWidget::HomeWidget(CvSession &session, QWidget *parent)
    : PageFrame(
          session, routeNames::home, false, []() -> QCoro::Task<> { co_return; }, parent),
      m_model(this, nullptr, session)
{
    setObjectName(QStringLiteral("HomeWidget"));
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("pageScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    appStyle::setSurface(m_scroll->viewport(), appStyle::Surface::primaryBackground);
    // The scroll area takes its place in the page, and the content its place in the scroll
    // area, before anything is put in them: a widget moved to another parent is styled again,
    // with everything inside it.
    setContent(m_scroll);
    auto *content = new QWidget(m_scroll->viewport());
    appStyle::setSurface(content, appStyle::Surface::primaryBackground);
    // A press on the page that hits no control takes the keyboard focus away from the fields.
    content->setFocusPolicy(Qt::ClickFocus);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // Each row is made inside its holder, which is made inside the content.
    const auto holder = [this, column, content](QPoint from) {
        auto *made = new LoadInHolder(from, LoadInHolder::defaultDurationMs, content);
        m_holders << made;
        column->addWidget(made);
        return made;
    };

    LoadInHolder *warningHolder = holder(QPoint(0, 20));
    m_warningRow = new QWidget(warningHolder);
    auto *warningMargins = new QHBoxLayout(m_warningRow);
    warningMargins->setContentsMargins(12, 0, 12, 0);
    m_warning = new WarningCardWidget(QString(), m_warningRow);
    warningMargins->addWidget(m_warning);
    warningHolder->hold(m_warningRow);

    LoadInHolder *periodHolder = holder(QPoint(100, 0));
    m_periodRow = new PeriodRowWidget(m_model.get(), periodHolder);
    periodHolder->hold(m_periodRow);

    LoadInHolder *cardsHolder = holder(QPoint(100, 0));
    // A card that does not fit beside the others goes on the next line, whole.
    auto *cards = new QWidget(cardsHolder);
    cards->setObjectName(QStringLiteral("cardsRow"));
    auto *cardsRow = new FlowLayout(cards, 12);
    cardsRow->setContentsMargins(12, 0, 12, 0);
    for (const QString &title :
         {QStringLiteral("Ventas Brutas"), QStringLiteral("Por Cobrar"), QStringLiteral("Canceladas")}) {
        m_cards << new FinanceWidget(title, 0, cards);
        cardsRow->addWidget(m_cards.last());
    }
    appStyle::setSurface(cards, appStyle::Surface::primaryBackground);
    cardsHolder->hold(cards);

    // Said in place of the figures to a role that may not read them: zeros and empty panels
    // would read as a day without sales.
    m_metricsNotice = new EmptyListWidget(
        QStringLiteral("Estadísticas no disponibles"),
        QStringLiteral("Tu rol no tiene el permiso \"Ver estadísticas\", por eso no se muestran "
                       "las ventas. Pide a un administrador que lo active si lo necesitas."),
        content);
    m_metricsNotice->setObjectName(QStringLiteral("metricsNotice"));
    m_metricsNotice->hide();
    column->addWidget(m_metricsNotice);

    // Said in place of the figures while the custom period waits for its dates: zeros and empty
    // panels would read as a period without sales.
    m_rangeNotice = new EmptyListWidget(
        QStringLiteral("Período personalizado"),
        QStringLiteral("Seleccione las dos fechas y presione \"Buscar\" para ver las ventas."), content);
    m_rangeNotice->setObjectName(QStringLiteral("rangeNotice"));
    m_rangeNotice->hide();
    column->addWidget(m_rangeNotice);

    m_grid = new QWidget(content);
    auto *gridMargins = new QVBoxLayout(m_grid);
    gridMargins->setContentsMargins(12, 0, 12, 0);
    m_panels = new DashboardPanelsWidget(m_grid);
    gridMargins->addWidget(m_panels);
    column->addWidget(m_grid);

    m_endSpace = new QWidget(content);
    m_endSpace->setFixedHeight(0);
    column->addWidget(m_endSpace);
    column->addStretch(1);
    // Styled before the scroll area measures it: measured first, every part would be measured
    // again once styled.
    content->ensurePolished();
    m_scroll->setWidget(content);

    connect(m_model.get(), &HomeModel::changed, this, &HomeWidget::refresh);
    connect(&session.appState(), &CvAppState::changed, this, &HomeWidget::refresh);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, &HomeWidget::refresh);
    // The panels come in faded out, so their first frame shows none of them: the pies' chart
    // views and the tables' rows are made after it.
    m_panels->hold();
    refresh();
}

HomeWidget::~HomeWidget() = default;

bool HomeWidget::showsWarningCard() const
{
    return !m_warningRow->isHidden();
}

bool HomeWidget::showsMetricsNotice() const
{
    return !m_metricsNotice->isHidden();
}

bool HomeWidget::showsRangeNotice() const
{
    return !m_rangeNotice->isHidden();
}

int HomeWidget::endSpace() const
{
    return m_endSpace->height();
}

void HomeWidget::refresh()
{
    const CvAppState &state = session().appState();
    const QString message = state.appValues().databaseMessage();
    // Without a message the card's place goes too, so that the period row starts the page.
    m_warningRow->setVisible(!message.isEmpty());
    m_holders.first()->setVisible(!message.isEmpty());
    if (!message.isEmpty() && m_warning->message() != message)
        m_warning->setMessage(message);

    // The period row, the cards' row and the grid give way to the notice for a role that may
    // not read the metrics.
    const bool readsMetrics = m_model->roleReadsMetrics();
    m_metricsNotice->setHidden(readsMetrics);
    m_holders.at(1)->setHidden(!readsMetrics);
    // The cards' row and the grid give way to the custom period's notice until its range is
    // searched.
    const bool waits = readsMetrics && m_model->waitsForRange();
    m_rangeNotice->setVisible(waits);
    m_holders.at(2)->setHidden(!readsMetrics || waits);
    m_grid->setHidden(!readsMetrics || waits);

    m_periodRow->refresh();

    const MetricsStruct metrics = state.currentCompany().metrics();
    const VwTypeOfTotalSalesStruct totals = metrics.vwTypeOfTotalSales();
    m_cards.at(0)->setAmount(totals.orderAmountPaid());
    m_cards.at(1)->setAmount(totals.orderAmountPending());
    m_cards.at(2)->setAmount(totals.orderAmountCanceled());

    m_panels->refresh(metrics, state.cacheManager(), CorvaneTheme::of(this));
    fitToWidth();
}

void HomeWidget::fitToWidth()
{
    const int windowWidth = window() ? window()->width() : width();
    m_panels->setColumnCount(dashboardPanels::gridColumns(windowWidth));
    // Room at the end for the bottom navigation, which shows on narrow windows.
    m_endSpace->setFixedHeight(
        responsiveVisibility(this,
                             {.phone = true, .tablet = true, .tabletLandscape = false, .desktop = false})
            ? 99
            : 0);
}

void HomeWidget::finishPageLoad()
{
    for (LoadInHolder *holder : m_holders)
        holder->finish();
    m_panels->finishLoading();
    m_panels->release();
}

void HomeWidget::resizeEvent(QResizeEvent *event)
{
    PageFrame::resizeEvent(event);
    // Only the grid's columns and the room at the end follow the width: the figures stay.
    if (m_panels)
        fitToWidth();
}

void HomeWidget::showEvent(QShowEvent *event)
{
    PageFrame::showEvent(event);
    refresh();
}

QCoro::Task<> HomeWidget::beforeArrivalSync()
{
    const QPointer<HomeWidget> self(this);
    CvSession &session = this->session();
    m_panels->release();

    const CvRouter *router = CvRouter::of(this);
    QWidget *place = router ? router->placeOf(this) : nullptr;
    const ShortcutOrigin origin{place ? place : this, &session};
    const KeyboardShortcuts::Callback onAltM = [origin] { auto opening = counterOrder(origin); };
    const KeyboardShortcuts::Callback onAltT = [origin] { auto opening = tableOrder(origin); };
    const KeyboardShortcuts::Callback onAltS = [origin] { auto opening = simpleOrder(origin); };
    QCoro::Task<> registering = shortcuts(this, onAltM, onAltT, onAltS, true);
    co_await registering;
    if (!self)
        co_return;
    // Not awaited: the duties go on behind it.
    WelcomeWidget::openIfWanted(session, this);

    // The renewal comes before the synchronisation, whose reads then carry the new token.
    const QPointer<HomeModel> model(m_model.get());
    co_await model->refreshTokenIfExpired();
}

QCoro::Task<> HomeWidget::onArrival()
{
    const QPointer<HomeModel> model(m_model.get());
    if (model)
        co_await model->updateMetricsHome();
}
