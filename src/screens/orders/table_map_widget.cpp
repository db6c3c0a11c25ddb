/*
 * Draws one sector's tables as a grid, or its unpaid orders as a list of cards, on a stack of four
 * pages: spinner, failure, grid and list. Model changes, application state, theme, a show and the
 * two setters lead to refresh(), which has the model ask for the sector's orders, picks the page
 * by the answer and draws it from the cache and that answer. Cells and cards are handed a callback
 * that asks the model again, and the model's change signal then brings the new answer back through
 * refresh().
 */
#include "screens/orders/table_map_widget.h"

#include "app_state.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_progress_indicator.h"
#include "kit/theme/app_style.h"
#include "kit/theme/keyboard_rules.h"
#include "kit/theme/theme_notifier.h"
#include "kit/ui_util/corvane_ui_util.h"
#include "screens/orders/table_widget.h"
#include "session/cv_session.h"
#include "ui/navigation/page_frame.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/icon_button_options.h"
#include "ui/shared/order_widget.h"

#include <QGridLayout>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The pointer is taken by value, so the coroutine keeps its own copy while it is suspended,
// whatever happens to the callback that started it. A model already gone makes this complete at
// once.
QCoro::Task<> refreshOf(QPointer<TableMapModel> model)
{
    if (model)
        co_await model->refresh();
}

QScrollArea *scrollArea(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Tab goes to the tables and cards, not to the scrolling area around them.
    scroll->setFocusPolicy(Qt::NoFocus);
    appStyle::setSurface(scroll->viewport(), appStyle::Surface::primaryBackground);
    return scroll;
}

} // namespace

TableMapWidget::TableMapWidget(CvSession &session, QString sectorId, bool isEditing, bool showAsList,
                               TableMapModel *model, QWidget *parent)
    : QWidget(parent), m_session(session), m_sectorId(std::move(sectorId)), m_isEditing(isEditing),
      m_showAsList(showAsList), m_model(this, model, session), m_stack(new QStackedLayout(this)),
      m_spinnerPage(new QWidget(this)),
      m_failure(new EmptyListWidget(QStringLiteral("No se pudieron cargar las órdenes"),
                                    QStringLiteral("Las mesas no muestran su estado. Intenta de nuevo."),
                                    this)),
      m_gridScroll(scrollArea(this)), m_gridBox(new QWidget), m_grid(new QGridLayout(m_gridBox)),
      m_listScroll(scrollArea(this)), m_listColumn(nullptr),
      m_emptyList(new EmptyListWidget(QStringLiteral("No hay órdenes"),
                                      QStringLiteral("No hay órdenes activas para este sector."))),
      m_listSpacer(new QWidget)
{
    setObjectName(QStringLiteral("TableMapWidget"));
    auto *spinnerColumn = new QVBoxLayout(m_spinnerPage);
    spinnerColumn->addStretch(1);
    spinnerColumn->addWidget(new CvProgressIndicator(50), 0, Qt::AlignHCenter);
    spinnerColumn->addStretch(1);
    m_stack->addWidget(m_spinnerPage);

    // A failed read would otherwise show every table as free; say so, and offer to ask again.
    auto *failurePage = new QWidget(this);
    auto *failureColumn = new QVBoxLayout(failurePage);
    failureColumn->addStretch(1);
    m_failure->setParent(failurePage);
    failureColumn->addWidget(m_failure);
    const QPointer<TableMapModel> guarded(m_model.get());
    CorvaneIconButton::Options retryLook = roundIconButton(40);
    retryLook.role = appStyle::IconRole::plain;
    auto *retry = new CorvaneIconButton(
        CvIcon::fromGlyph(QStringLiteral("refresh"), 22), [guarded] { return refreshOf(guarded); }, retryLook,
        failurePage);
    retry->setObjectName(QStringLiteral("retryButton"));
    failureColumn->addWidget(retry, 0, Qt::AlignHCenter);
    failureColumn->addStretch(1);
    // This page has index 1 because it is added second, after the spinner. refresh() and
    // showsFailure() go by that number, so a page put before it would break both.
    m_stack->addWidget(failurePage);

    // The grid scrolls both ways, so it may be larger than the window.
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(0);
    // The box keeps exactly the size its cells ask for, so the cells stay joined in a small grid,
    // and a large one makes the holder overflow and scroll.
    m_grid->setSizeConstraint(QLayout::SetFixedSize);
    auto *gridHolder = new QWidget;
    auto *holderColumn = new QVBoxLayout(gridHolder);
    holderColumn->setContentsMargins(0, 0, 0, 0);
    holderColumn->addWidget(m_gridBox, 0, Qt::AlignLeft | Qt::AlignTop);
    m_gridSpacer = new QWidget(gridHolder);
    m_gridSpacer->setFixedHeight(0);
    holderColumn->addWidget(m_gridSpacer);
    holderColumn->addStretch(1);
    m_gridScroll->setWidget(gridHolder);
    m_gridScroll->setObjectName(QStringLiteral("tableGrid"));
    m_stack->addWidget(m_gridScroll);

    auto *listBox = new QWidget;
    m_listColumn = new QVBoxLayout(listBox);
    m_listColumn->setContentsMargins(0, 0, 0, 0);
    m_listColumn->setSpacing(12);
    m_emptyList->setParent(listBox);
    // The placeholder holds index 0 for good and is only hidden, which is why drawList() inserts
    // cards from index 1; the spacer and the stretch stay behind them.
    m_listColumn->addWidget(m_emptyList);
    m_listSpacer->setParent(listBox);
    m_listColumn->addWidget(m_listSpacer);
    m_listColumn->addStretch(1);
    m_listScroll->setWidget(listBox);
    m_listScroll->setObjectName(QStringLiteral("orderList"));
    m_stack->addWidget(m_listScroll);

    connect(m_model.get(), &TableMapModel::changed, this, &TableMapWidget::refresh);
    connect(&m_session.appState(), &CvAppState::changed, this, &TableMapWidget::refresh);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, &TableMapWidget::refresh);
    refresh();
    // The tables and the order cards come with the answers: Tab goes through them as drawn.
    KeyboardRules::followLayout(this);
}

TableMapWidget::~TableMapWidget() = default;

// With a new sector the model drops the previous answer within refresh(), so the spinner shows
// until the new answer comes, and drawGrid() then builds new cells because m_gridSector no longer
// matches.
void TableMapWidget::setSectorId(const QString &sectorId)
{
    if (sectorId == m_sectorId)
        return;
    m_sectorId = sectorId;
    refresh();
}

void TableMapWidget::setShowAsList(bool showAsList)
{
    if (showAsList == m_showAsList)
        return;
    m_showAsList = showAsList;
    refresh();
}

QCoro::Task<> TableMapWidget::refreshOrders()
{
    co_await refreshOf(QPointer<TableMapModel>(m_model.get()));
}

void TableMapWidget::refresh()
{
    TableMapModel *model = m_model.get();
    if (!model)
        return;
    // A draw asks for the sector's orders when nothing was asked for it; this never recurses,
    // as the model tells of the new request only once.
    model->ensureRequest(m_sectorId);
    // Tested before failed(), which is also false when there is no answer. During a refresh of the
    // same sector the old answer still counts, so the page stays and the spinner does not return.
    if (!model->hasAnswer()) {
        m_stack->setCurrentWidget(m_spinnerPage);
    } else if (model->failed()) {
        m_stack->setCurrentIndex(1);
    } else if (m_showAsList) {
        drawList();
        m_stack->setCurrentWidget(m_listScroll);
    } else {
        drawGrid();
        m_stack->setCurrentWidget(m_gridScroll);
    }
}

// Rebuilds or updates the cells, which are kept row by row: with 3 rows and 4 columns the cell at
// x 1, y 2 is number 2 * 4 + 1 = 9, the index cellAt() uses too. A sector missing from the cache,
// or without rows or columns, gives no cells.
void TableMapWidget::drawGrid()
{
    const TableMapModel::Grid grid =
        TableMapModel::grid(m_session.appState().cacheManager(), m_sectorId, m_model->orders());
    if (grid.rows != m_rows || grid.columns != m_columns || m_gridSector != m_sectorId) {
        // Another size or sector: new cells. Otherwise each cell keeps its hover and drag state.
        for (TableWidget *cell : std::as_const(m_cells)) {
            m_grid->removeWidget(cell);
            // Hidden at once so the old cell does not show beside the new ones, and deleted only
            // back in the event loop, as this redraw can be set off while one of the cell's own
            // handlers is still running.
            cell->hide();
            cell->deleteLater();
        }
        m_cells.clear();
        m_rows = grid.rows;
        m_columns = grid.columns;
        m_gridSector = m_sectorId;
        const QPointer<TableMapModel> model(m_model.get());
        const CvAsyncAction onRefresh = [model] { return refreshOf(model); };
        m_cells.reserve(grid.cells.size());
        for (const TableMapModel::Cell &cell : grid.cells) {
            auto *widget = new TableWidget(m_session, m_isEditing, cell.table, cell.x, cell.y, m_sectorId,
                                           cell.order, onRefresh, m_gridBox);
            m_grid->addWidget(widget, cell.y, cell.x);
            m_cells.append(widget);
        }
        return;
    }
    // Size and sector are unchanged, so index and position still agree and each cell only takes
    // its new table and order.
    for (int index = 0; index < grid.cells.size(); ++index)
        m_cells.at(index)->setCell(grid.cells.at(index).table, grid.cells.at(index).order);
}

void TableMapWidget::drawList()
{
    const QList<OrdersStruct> orders = m_model->orders();
    placeFloatingRoom();
    // Without m_listDrawn a first answer with no orders would equal the still empty m_listedOrders
    // and return before the placeholder was handled.
    if (m_listDrawn && orders == m_listedOrders)
        return;
    m_listDrawn = true;
    m_listedOrders = orders;
    for (OrderWidget *card : std::as_const(m_cards)) {
        m_listColumn->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    m_emptyList->setVisible(orders.isEmpty());
    const QPointer<TableMapModel> model(m_model.get());
    const CvAsyncAction onRefresh = [model] { return refreshOf(model); };
    int position = 1; // after the placeholder
    for (const OrdersStruct &order : orders) {
        auto *card = new OrderWidget(m_session, order, onRefresh);
        m_listColumn->insertWidget(position++, card);
        m_cards.append(card);
    }
}

bool TableMapWidget::showsSpinner() const
{
    return m_stack->currentWidget() == m_spinnerPage;
}

bool TableMapWidget::showsGrid() const
{
    return m_stack->currentWidget() == m_gridScroll;
}

bool TableMapWidget::showsList() const
{
    return m_stack->currentWidget() == m_listScroll;
}

bool TableMapWidget::showsFailure() const
{
    return m_stack->currentIndex() == 1;
}

// The range check comes first since a column too large would land in the next row: with 4 columns,
// x 4 and y 0 give index 4, which is the cell at x 0, y 1.
TableWidget *TableMapWidget::cellAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_columns || y >= m_rows)
        return nullptr;
    return m_cells.value(y * m_columns + x);
}

void TableMapWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFloatingRoom();
}

// Outside a PageFrame only the list gets room, 87 or 0 by the responsive check; inside one, the
// frame's own figure replaces it for both list and grid.
void TableMapWidget::placeFloatingRoom()
{
    int listRoom = responsiveVisibility(this, {.tabletLandscape = false, .desktop = false}) ? 87 : 0;
    int gridRoom = 0;
    if (PageFrame *frame = PageFrame::of(this)) {
        // On the orders page the add button floats over the map's foot at every width, and the
        // bottom navigation below 767.
        listRoom = gridRoom = frame->floatingRoom();
        // This runs on each resize and list draw; the unique connection keeps the slot from being
        // connected again each time.
        connect(frame, &PageFrame::floatingRoomChanged, this, &TableMapWidget::placeFloatingRoom,
                Qt::UniqueConnection);
    }
    if (m_listSpacer->height() != listRoom)
        m_listSpacer->setFixedHeight(listRoom);
    if (m_gridSpacer && m_gridSpacer->height() != gridRoom)
        m_gridSpacer->setFixedHeight(gridRoom);
}

void TableMapWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Once after the first frame, as every view does.
    QPointer<TableMapWidget> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->refresh();
    });
}
