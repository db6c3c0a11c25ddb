/*
 * Draws a tabbed cash page: a tab bar over a stack of pages, each with a title row and a paged
 * list, and a filter row where the tab has filters. User input changes the model, whose changed()
 * signal comes back to refresh(); that method makes the current tab if needed and brings the
 * stack, filters and add button in line with the model. The titles and rows of a tab share one
 * CellColumns and one wide answer, which applyWidth() measures from the titles and hands to both.
 * Actions that reach the model or page after a wait hold guarded pointers.
 */
#include "screens/cash/cash_registers_widget.h"

#include "app_state.h"
#include "backend/schema/structs/cash_counts_struct.h"
#include "backend/schema/structs/cash_register_movements_struct.h"
#include "backend/schema/structs/orders_struct.h"
#include "backend/schema/util/cash_lookups.h"
#include "backend/schema/util/order_lookups.h"
#include "kit/controls/corvane_button_tab_bar.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/controls/cv_tab_controller.h"
#include "kit/controls/filter_row.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_modal_overlay.h"
#include "kit/theme/app_style.h"
#include "kit/theme/theme_notifier.h"
#include "kit/ui_util/corvane_ui_util.h"
#include "kit/util/corvane_util.h"
#include "kit/util/cv_money.h"
#include "screens/cash/cash_count_item_widget.h"
#include "screens/cash/cash_list_row.h"
#include "screens/orders/order_detail_request.h"
#include "session/cv_session.h"
#include "session/route_names.h"
#include "session/screen_requests.h"
#include "ui/navigation/new_floating_widget.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/created_by_widget.h"
#include "ui/shared/fit_to_cell.h"
#include "ui/shared/icon_button_options.h"
#include "ui/shared/paged_list_model.h"
#include "ui/shared/paged_list_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

using Filter = CashRegistersModel::Filter;
using Tab = CashRegistersModel::Tab;

// This and the next two helpers take the guard by value, so it lives in the coroutine and not in
// the button's closure. With the model gone they complete at once.
QCoro::Task<> addOf(QPointer<CashRegistersModel> model)
{
    if (model)
        co_await model->add();
}

QCoro::Task<> clearAllOf(QPointer<CashRegistersModel> model, Tab tab)
{
    if (model)
        co_await model->clearFilters(tab);
}

QCoro::Task<> restartOf(QPointer<CashRegistersModel> model, Tab tab)
{
    if (model)
        co_await model->restart(tab);
}

// The counts list after a count's details closed: started again, its rows made anew, and the
// keyboard on the count's new row, where the person came from.
QCoro::Task<> recountThenFocus(QPointer<CashRegistersModel> model, QPointer<CashRegistersWidget> page,
                               QString cashCountId)
{
    // Awaited because the focus needs the rows of the new first page. The page is tested only
    // afterwards, since it may have been closed in the meantime.
    co_await restartOf(model, CashRegistersModel::counts);
    if (page)
        page->focusCountRow(cashCountId);
}

// The id is taken by value to outlast the row it came from, which may be replaced while the dialog
// is open. The session is a plain reference and has to live until the dialog closes.
QCoro::Task<> openOrder(CvSession &session, QString orderId)
{
    // A change made in the order's details does not start the sales list again: the callback
    // completes without doing anything.
    const CvAsyncAction nothing = []() -> QCoro::Task<> { co_return; };
    OrderDetailRequest request{.orderId = orderId, .onChanged = nothing};
    co_await session.requests().open(request);
}

QLabel *bodyText(const QString &content, QWidget *parent)
{
    auto *label = new QLabel(content, parent);
    appStyle::setText(label, appStyle::Text::bodyMedium);
    return label;
}

// Gives the page the vertical layout that the build methods later fetch back from tab->layout(),
// and returns the same widget so that the call can be nested.
QWidget *tabColumn(QWidget *tab)
{
    auto *column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    return tab;
}

} // namespace

// The add action is handed to the base class before m_model is constructed. That works because the
// lambda reads m_model when the button is used, not when it is created.
CashRegistersWidget::CashRegistersWidget(CvSession &session, QWidget *parent)
    : PageFrame(
          session, routeNames::cashRegisters, true,
          [this] { return addOf(QPointer<CashRegistersModel>(m_model.get())); }, parent),
      m_model(this, nullptr, session)
{
    setObjectName(QStringLiteral("CashRegistersWidget"));
    // The page is built from the top down, each widget under its final parent: a widget given a
    // parent later carries its whole subtree through the style, font and palette of the new
    // parent, which costs more than the widgets themselves.
    auto *content = new QWidget;
    setContent(content);
    // A press on the page that hits no control takes the keyboard focus away from the fields.
    content->setFocusPolicy(Qt::ClickFocus);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    CorvaneButtonTabBar::Options tabs;
    tabs.tabs = {
        CvTab::withIcon(CvIcon::fromGlyph(QStringLiteral("point_of_sale")), QStringLiteral("Ventas")),
        CvTab::withIcon(CvIcon::fromGlyph(QStringLiteral("swap_vert")), QStringLiteral("Movimientos")),
        CvTab::withIcon(CvIcon::fromGlyph(QStringLiteral("calculate")), QStringLiteral("Arqueos"))};
    // The count of 3, the order of the tabs above and the pages of the stack below all follow the
    // values of Tab; a new tab has to be added in each of these places.
    m_tabController = new CvTabController(3, m_model->tabBarCurrentIndex(), this);
    tabs.controller = m_tabController;
    const QPointer<CashRegistersModel> model(m_model.get());
    // The tap goes to the model alone. The stack moves when the model's changed() signal reaches
    // refresh().
    tabs.onTap = [model](int index) {
        if (model)
            model->tapTab(index);
    };
    tabs.role = appStyle::TabsRole::segmented;
    tabs.tabMargin = QMargins(4, 0, 4, 0);
    m_tabBar = new CorvaneButtonTabBar(tabs, content);
    m_tabBar->setMaximumWidth(560);
    column->addWidget(m_tabBar);

    // Only the tab bar changes the tab; every tab keeps its rows behind the others. A tab's page
    // is made when the tab first shows (refresh() below), not while the page opens on another.
    m_tabs = new QStackedWidget(content);
    column->addWidget(m_tabs, 1);
    // Empty pages, added in the order of Tab, so that makeTab() can use the tab's value as the
    // stack index.
    for (int index = 0; index < 3; ++index)
        m_tabs->addWidget(tabColumn(new QWidget(m_tabs)));

    connect(m_model.get(), &CashRegistersModel::changed, this, &CashRegistersWidget::refresh);
    // The branch and the cached sectors and registers come from the app state, so a change there
    // can alter what the filters offer without any signal from the model.
    connect(&session.appState(), &CvAppState::changed, this, &CashRegistersWidget::refresh);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, &CashRegistersWidget::refresh);
    // The first draw makes the opening tab. It needs the tab controller and the stack, so it comes
    // last.
    refresh();
}

// Child widgets are deleted by the base class, after this class's members are gone. A changed()
// signal sent by a column object at that point would run applyWidth() on destroyed maps, hence the
// disconnect here.
CashRegistersWidget::~CashRegistersWidget()
{
    // The rows forget their columns as they go, after this page has stopped being one.
    for (CellColumns *columns : std::as_const(m_columns))
        disconnect(columns, nullptr, this, nullptr);
}

CorvaneDropDown *CashRegistersWidget::oneValueFilter(Filter filter,
                                                     FormFieldController<std::optional<QString>> &controller,
                                                     const CashRegistersModel::Options &options,
                                                     const QString &hint, qreal width, QWidget *parent)
{
    CorvaneDropDown::Options look;
    look.width = width;
    look.role = appStyle::FieldRole::filter;
    // The drop-down works on the model's own field, so a choice needs no handler here: the field's
    // signal restarts the list.
    look.controller = &controller;
    look.hintText = hint;
    // The options hold the label first and the fragment second, while the choices take the value
    // first. The fragment is therefore passed as the value and the label as the text shown.
    look.setChoices(choicesOf(options, &QPair<QString, QString>::second, &QPair<QString, QString>::first));
    auto *dropDown = new CorvaneDropDown(look, parent);
    m_filters.insert(filter, dropDown);
    return dropDown;
}

// No choices are set here. They depend on the branch and the cache, so refresh() fills them at
// each draw.
CorvaneDropDown *CashRegistersWidget::multiValueFilter(FormFieldController<QStringList> &controller,
                                                       const QString &hint, QWidget *parent)
{
    CorvaneDropDown::Options look;
    look.width = 180;
    look.role = appStyle::FieldRole::filter;
    look.isMultiSelect = true;
    look.multiSelectController = &controller;
    look.hintText = hint;
    return new CorvaneDropDown(look, parent);
}

void CashRegistersWidget::addFilter(FilterRow *row, QWidget *holder, Filter filter, const QString &label,
                                    CorvaneDropDown *dropDown)
{
    auto *parts = new QHBoxLayout(holder);
    parts->setContentsMargins(0, 0, 0, 0);
    parts->setSpacing(6);
    parts->addWidget(bodyText(label, holder));
    dropDown->setObjectName(QStringLiteral("filterDropDown"));
    // Needed for the multi-value filters, which multiValueFilter() does not record; refresh()
    // finds them here to set their choices.
    m_filters.insert(filter, dropDown);
    parts->addWidget(dropDown);
    CorvaneIconButton::Options look = roundIconButton(28);
    look.role = appStyle::IconRole::plain;
    const QPointer<CashRegistersModel> model(m_model.get());
    auto *clear = new CorvaneIconButton(
        CvIcon::fromGlyph(QStringLiteral("close"), 16),
        [model, filter]() -> QCoro::Task<> {
            // Back to the start: the same change as a user's choice, so the list restarts.
            if (model)
                model->clearFilter(filter);
            co_return;
        },
        look, holder);
    clear->setObjectName(QStringLiteral("clearFilterButton"));
    parts->addWidget(clear);
    m_clearButtons.insert(filter, clear);
    // The holder is stored, not the text label, so that hiding this entry takes the label, the
    // drop-down and the clear button away together.
    m_filterLabels.insert(filter, holder);
    row->add(holder);
}

QWidget *CashRegistersWidget::filterPanel(QWidget *parent, Tab tab,
                                          const QList<QPair<Filter, QString>> &filters)
{
    // Each filter, its label and its clear button are held together; what does not fit the width
    // goes on the next line.
    auto *row = new FilterRow(parent);
    CashRegistersModel *model = m_model.get();
    for (const auto &[filter, label] : filters) {
        auto *holder = new QWidget(row);
        // Each case has to set this, as addFilter() uses it without a test; a new Filter value
        // needs a case here and one in tabOf().
        CorvaneDropDown *dropDown = nullptr;
        switch (filter) {
        case Filter::sectors:
            dropDown = multiValueFilter(model->sectorsController(), QStringLiteral("Todos"), holder);
            break;
        case Filter::canceled:
            dropDown =
                oneValueFilter(filter, model->canceledController(), CashRegistersModel::canceledOptions(),
                               QStringLiteral("No mostrar"), 160, holder);
            break;
        case Filter::invoice:
            dropDown =
                oneValueFilter(filter, model->invoiceController(), CashRegistersModel::invoiceOptions(),
                               QStringLiteral("Todos"), 170, holder);
            break;
        case Filter::registers:
            dropDown = multiValueFilter(model->registersController(), QStringLiteral("Todas"), holder);
            break;
        case Filter::status:
            dropDown = oneValueFilter(filter, model->statusController(), CashRegistersModel::statusOptions(),
                                      QStringLiteral("Todos"), 130, holder);
            break;
        case Filter::difference:
            dropDown =
                oneValueFilter(filter, model->differenceController(), CashRegistersModel::differenceOptions(),
                               QStringLiteral("Todos los casos"), 170, holder);
            break;
        }
        addFilter(row, holder, filter, label, dropDown);
    }
    // The raw pointer above serves only while the panel is built. The button can be pressed much
    // later, so its action holds a guard.
    const QPointer<CashRegistersModel> guard(model);
    auto *clearAll = controlKit::outlinedButton(row, QStringLiteral("Limpiar filtros"),
                                                [guard, tab] { return clearAllOf(guard, tab); });
    clearAll->setObjectName(QStringLiteral("clearFiltersButton"));
    clearAll->setFixedWidth(150);
    m_clearAll.insert(tab, clearAll);
    row->add(clearAll);
    return row;
}

// Builds a tab's content once, on first need. Called from refresh(), it leaves the new filters to
// the rest of that pass; called from an accessor such as list(), it runs refresh() itself at the
// end, as otherwise the sector and register filters would have no choices and the clear buttons
// would not match the model.
void CashRegistersWidget::makeTab(Tab which)
{
    QWidget *tab = m_tabs->widget(which);
    // Marked first: a redraw while the page is being made must not make it again.
    if (!tab || m_madeTabs.contains(which))
        return;
    m_madeTabs.insert(which);
    switch (which) {
    case CashRegistersModel::sales:
        buildSalesTab(tab);
        break;
    case CashRegistersModel::movements:
        buildMovementsTab(tab);
        break;
    case CashRegistersModel::counts:
        buildCountsTab(tab);
        break;
    }
    if (CashListRow *titles = m_titles.value(which)) {
        // Set before the event filter goes in, so the titles start with the same answer that rows
        // made now would get.
        titles->setWide(toldWide(which));
        // Its width decides whether its list shows the wide-only columns.
        titles->installEventFilter(this);
        // Lets eventFilter() tell the title rows from other objects the page may be watching.
        m_measured.insert(titles);
    }
    // Its filters offer what the others do and show their clear buttons as they stand.
    if (!m_refreshing)
        refresh();
}

void CashRegistersWidget::buildSalesTab(QWidget *tab)
{
    auto *column = qobject_cast<QVBoxLayout *>(tab->layout());
    column->addWidget(filterPanel(tab, CashRegistersModel::sales,
                                  {{Filter::sectors, QStringLiteral("Sectores:")},
                                   {Filter::canceled, QStringLiteral("Canceladas:")},
                                   {Filter::invoice, QStringLiteral("Factura Fiscal:")}}));
    auto *titles = new CashListRow(CashListRow::Kind::titles, tab);
    titles->setObjectName(QStringLiteral("salesTitles"));
    // These nine cells must match saleRow() in number, order, width and flag, because titles and
    // rows share the columns of columnsOf(sales).
    titles->addCell({CashListRow::title(QStringLiteral("#")), 50, false});
    titles->addCell({CashListRow::title(QStringLiteral("Creado")), {}, true});
    titles->addCell({CashListRow::title(QStringLiteral("Pagado")), {}, false});
    titles->addCell({CashListRow::title(QStringLiteral("Sector")), {}, false});
    titles->addCell({CashListRow::title(QStringLiteral("Mozo")), {}, true});
    titles->addCell({CashListRow::title(QStringLiteral("Cubiertos")), {}, true});
    titles->addCell({CashListRow::title(QStringLiteral("Sub-Ordenes")), {}, true});
    titles->addCell({CashListRow::title(QStringLiteral("Total")), {}, false});
    auto *orderTitle = CashListRow::title(QStringLiteral("Orden"));
    // The button under this title is pushed to the right edge of its cell in saleRow().
    orderTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    titles->addCell({orderTitle, 60, false});
    titles->setColumns(columnsOf(CashRegistersModel::sales));
    m_titles.insert(CashRegistersModel::sales, titles);
    column->addWidget(titles);

    PagedListView::Options look;
    look.emptyTitle = QStringLiteral("No se encontraron ventas");
    look.emptyText = QStringLiteral("No hubo resultados con los filtros aplicados.");
    look.spacing = 6;
    // The row builder captures the page itself; the list sits below the page in the widget tree
    // and goes with it.
    auto *list = PagedListView::of<OrdersStruct>(
        session(), m_model->salesList(),
        [this](const OrdersStruct &order, int index) { return saleRow(order, index); }, look, tab);
    list->setObjectName(QStringLiteral("salesList"));
    // rowsHolder() looks here for the parent of new rows; a row built before this entry exists
    // would get a null parent.
    m_lists.insert(CashRegistersModel::sales, list);
    column->addWidget(list, 1);
}

// The one tab without a filter panel, so m_clearAll has no entry for it. Its six titles must match
// the cells of movementRow() in order, width and flag.
void CashRegistersWidget::buildMovementsTab(QWidget *tab)
{
    auto *column = qobject_cast<QVBoxLayout *>(tab->layout());
    auto *titles = new CashListRow(CashListRow::Kind::titles, tab);
    titles->setObjectName(QStringLiteral("movementTitles"));
    titles->addCell({CashListRow::title(QStringLiteral("#")), 35, false});
    // Decoded as UTF-8 because one of these narrow literals holds an accented letter.
    for (const char *title : {"Fecha", "Caja", "Método de Pago", "Monto"})
        titles->addCell({CashListRow::title(QString::fromUtf8(title)), {}, false});
    titles->addCell({CashListRow::title(QStringLiteral("Comentario")), {}, true});
    titles->setColumns(columnsOf(CashRegistersModel::movements));
    m_titles.insert(CashRegistersModel::movements, titles);
    column->addWidget(titles);

    PagedListView::Options look;
    look.emptyTitle = QStringLiteral("No se encontraron movimientos de caja");
    look.emptyText = QStringLiteral("No hubo resultados con los filtros aplicados.");
    look.spacing = 6;
    auto *list = PagedListView::of<CashRegisterMovementsStruct>(
        session(), m_model->movementsList(),
        [this](const CashRegisterMovementsStruct &movement, int) { return movementRow(movement); }, look,
        tab);
    list->setObjectName(QStringLiteral("movementsList"));
    m_lists.insert(CashRegistersModel::movements, list);
    column->addWidget(list, 1);
}

void CashRegistersWidget::buildCountsTab(QWidget *tab)
{
    auto *column = qobject_cast<QVBoxLayout *>(tab->layout());
    column->addWidget(filterPanel(tab, CashRegistersModel::counts,
                                  {{Filter::registers, QStringLiteral("Caja:")},
                                   {Filter::status, QStringLiteral("Estado:")},
                                   {Filter::difference, QStringLiteral("Diferencia:")}}));
    // Titles and rows of this tab both come from CashCountItemWidget, so a change to its cells has
    // to be made there for both.
    CashListRow *titles = CashCountItemWidget::titles(tab);
    titles->setColumns(columnsOf(CashRegistersModel::counts));
    m_titles.insert(CashRegistersModel::counts, titles);
    column->addWidget(titles);

    PagedListView::Options look;
    look.emptyTitle = QStringLiteral("No se encontraron arqueos de caja");
    look.emptyText = QStringLiteral("No hubo resultados con los filtros aplicados.");
    look.spacing = 6;
    auto *list = PagedListView::of<CashCountsStruct>(
        session(), m_model->countsList(),
        [this](const CashCountsStruct &count, int index) { return countRow(count, index); }, look, tab);
    list->setObjectName(QStringLiteral("countsList"));
    m_lists.insert(CashRegistersModel::counts, list);
    column->addWidget(list, 1);
}

// Builds one sales row as a child of the list's holder. What the button needs later is copied out
// of the order, since the reference is good only for this call.
QWidget *CashRegistersWidget::saleRow(const OrdersStruct &order, int index)
{
    const CacheManagerStruct &cache = session().appState().cacheManager();
    auto *row = new CashListRow(CashListRow::Kind::row, rowsHolder(CashRegistersModel::sales));
    // The name holds the position and the record count at the time the row is made: index 2 with
    // 40 records gives "Keybmt_2_of_40".
    row->setObjectName(QStringLiteral("Keybmt_%1_of_%2").arg(index).arg(m_model->salesList()->recordCount()));
    row->addCell({CashListRow::text(QString::number(order.orderNumber()), row), 50, false});
    row->addCell({CashListRow::moment(order.createdAt(), row), {}, true});
    // A canceled order shows the word in place of the payment moment, even when it has one.
    row->addCell({order.orderIsCanceled() ? CashListRow::text(QStringLiteral("Cancelada"), row)
                                          : CashListRow::moment(order.paidAt(), row),
                  {},
                  false});
    row->addCell({CashListRow::text(orderLookups::sectorName(cache, order.sectorId()), row), {}, false});
    row->addCell({new CreatedByWidget(session(), order.createdBy(), QString(), true, row), {}, true});
    row->addCell({CashListRow::text(QString::number(order.cutlery()), row), {}, true});
    row->addCell({CashListRow::text(QString::number(order.subOrderCount()), row), {}, true});
    row->addCell({CashListRow::text(CvMoney::displayTextOf(order.total()), row), {}, false});
    // The action captures the session's address and a copied id, neither the order nor the row, so
    // it does not depend on the row surviving the dialog.
    CvSession *s = &session();
    const QString orderId = order.orderId();
    auto *holder = new QWidget(row);
    auto *end = new QHBoxLayout(holder);
    end->setContentsMargins(0, 0, 0, 0);
    // The stretch takes the free room on the left and keeps the button at the right edge, under
    // its title.
    end->addStretch(1);
    auto *open = controlKit::iconButton(
        holder, QStringLiteral("checklist"), [s, orderId] { return openOrder(*s, orderId); }, 36);
    open->setObjectName(QStringLiteral("openOrderButton"));
    end->addWidget(open);
    row->addCell({holder, 60, false});
    // applyWidth() reaches only the rows that exist when the answer changes. A row made later has
    // to ask for the current answer itself, or its cells would not match the titles.
    row->setWide(toldWide(CashRegistersModel::sales));
    row->setColumns(columnsOf(CashRegistersModel::sales));
    return row;
}

QWidget *CashRegistersWidget::movementRow(const CashRegisterMovementsStruct &movement)
{
    const CacheManagerStruct &cache = session().appState().cacheManager();
    auto *row = new CashListRow(CashListRow::Kind::row, rowsHolder(CashRegistersModel::movements));
    row->setObjectName(QStringLiteral("movementRow"));
    row->addCell({CashListRow::text(QString::number(movement.cashRegisterMovementNumber()), row), 35, false});
    row->addCell({CashListRow::moment(movement.createdAt(), row), {}, false});
    // The movement carries ids only; the names for the register and the payment method are looked
    // up in the cache when the row is made.
    row->addCell({CashListRow::text(cashRegisterName(cache, movement.cashRegisterId()), row), {}, false});
    row->addCell({CashListRow::text(paymentMethodName(cache, movement.paymentMethodId()), row), {}, false});
    // An income in the success tone, an expense in the error tone.
    QLabel *amount = CashListRow::signedAmount(movement.cashRegisterMovementAmount(), appStyle::Tone::success,
                                               appStyle::Tone::primaryText, appStyle::Tone::error, row);
    amount->setObjectName(QStringLiteral("movementAmount"));
    row->addCell({amount, {}, false});
    row->addCell({CashListRow::text(movement.cashRegisterMovementComment(), row), {}, true});
    row->setWide(toldWide(CashRegistersModel::movements));
    row->setColumns(columnsOf(CashRegistersModel::movements));
    return row;
}

QWidget *CashRegistersWidget::countRow(const CashCountsStruct &count, int index)
{
    // The reload replaces the row that started it, so its action holds guards and a copy of the id
    // and refers neither to the count nor to the item.
    const QPointer<CashRegistersModel> model(m_model.get());
    const QPointer<CashRegistersWidget> page(this);
    const QString countId = count.cashCountId();
    // When the details close, the counts list starts again and its first page is awaited; the
    // keyboard then goes back to the count's row, made anew with the list.
    const CvAsyncAction reload = [model, page, countId] { return recountThenFocus(model, page, countId); };
    auto *item = new CashCountItemWidget(session(), count, reload, rowsHolder(CashRegistersModel::counts));
    item->setObjectName(
        QStringLiteral("Key290_%1_of_%2").arg(index).arg(m_model->countsList()->recordCount()));
    item->setWide(toldWide(CashRegistersModel::counts));
    // The columns belong to the row inside the item, while the wide answer goes to the item as a
    // whole.
    item->row()->setColumns(columnsOf(CashRegistersModel::counts));
    return item;
}

// Puts the keyboard on the row of the given count, if there is one. With the list not made, the
// count missing from the rows shown or its row hidden, for example behind another tab, the focus
// stays where it is.
void CashRegistersWidget::focusCountRow(const QString &cashCountId)
{
    // A view the person is in (a question, a dialog) keeps the keyboard.
    for (QWidget *up = QApplication::focusWidget(); up; up = up->parentWidget())
        if (qobject_cast<CvModalOverlay *>(up) && up->isVisible())
            return;
    PagedListView *counts = m_lists.value(CashRegistersModel::counts);
    for (int index = 0; counts && index < counts->shownRowCount(); ++index) {
        auto *item = qobject_cast<CashCountItemWidget *>(counts->rowAt(index));
        if (item && item->count().cashCountId() == cashCountId && item->row()->isVisible()) {
            item->row()->setFocus(Qt::OtherFocusReason);
            // The focused row may lie outside the visible part of the list, so it is scrolled into
            // view as well.
            revealInScrollAreas(item->row());
            return;
        }
    }
}

// The stack's own index. After a tap it differs from the model's until refresh() has moved the
// stack.
int CashRegistersWidget::shownTab() const
{
    return m_tabs->currentIndex();
}

CellColumns *CashRegistersWidget::columnsOf(Tab tab)
{
    // A reference into the map: the first lookup adds a null entry, which is filled in place
    // below. Nothing may be added to m_columns while the reference is in use.
    CellColumns *&columns = m_columns[tab];
    if (!columns) {
        columns = new CellColumns(this);
        // A wider word in a column may leave no room for the wide-only ones.
        connect(columns, &CellColumns::changed, this, &CashRegistersWidget::applyWidth);
    }
    return columns;
}

// Reads m_lists directly and does not make the tab, unlike the accessors that follow; null until
// the list exists.
QWidget *CashRegistersWidget::rowsHolder(Tab tab) const
{
    PagedListView *list = m_lists.value(tab);
    return list ? list->rowsHolder() : nullptr;
}

// This and the accessors below make the tab first, so asking for a tab that was never shown builds
// it without switching to it.
PagedListView *CashRegistersWidget::list(Tab tab)
{
    makeTab(tab);
    return m_lists.value(tab);
}

CashListRow *CashRegistersWidget::titles(Tab tab)
{
    makeTab(tab);
    return m_titles.value(tab);
}

CorvaneDropDown *CashRegistersWidget::filterDropDown(Filter filter)
{
    // A filter's widgets exist only once its tab is made, so the filter is first mapped to its
    // tab.
    makeTab(tabOf(filter));
    return m_filters.value(filter);
}

CorvaneIconButton *CashRegistersWidget::clearButton(Filter filter)
{
    makeTab(tabOf(filter));
    return m_clearButtons.value(filter);
}

CvButtonWidget *CashRegistersWidget::clearAllButton(Tab tab)
{
    makeTab(tab);
    // Null for the movements tab, which has no filter panel.
    return m_clearAll.value(tab);
}

// Must agree with the filters that buildSalesTab() and buildCountsTab() list. Were a filter sent
// to the wrong tab, filterDropDown() would make that tab and could still return null.
CashRegistersWidget::Tab CashRegistersWidget::tabOf(Filter filter)
{
    switch (filter) {
    case Filter::sectors:
    case Filter::canceled:
    case Filter::invoice:
        return CashRegistersModel::sales;
    case Filter::registers:
    case Filter::status:
    case Filter::difference:
        break;
    }
    return CashRegistersModel::counts;
}

bool CashRegistersWidget::showsAddButton() const
{
    QAbstractButton *add = floating()->addButton();
    // isHidden() tells whether the button itself was hidden, so the answer also holds while the
    // page is not on screen, where isVisible() would be false.
    return add && !add->isHidden();
}

bool CashRegistersWidget::isWide() const
{
    return toldWide(Tab(shownTab()));
}

// Brings the page in line with the model and may be run at any time. The order matters: the tab is
// made before it is shown, and the stack has moved before applyWidth() asks which tab is shown.
void CashRegistersWidget::refresh()
{
    CashRegistersModel *model = m_model.get();
    if (!model)
        return;
    // Tells makeTab() that a draw is under way, so it does not start another. The earlier value
    // comes back when the method ends.
    const QScopedValueRollback refreshing(m_refreshing, true);
    // After a tap on the bar the controller may already stand on the new tab; it is moved only
    // when the two differ.
    if (m_tabController->index() != model->tabBarCurrentIndex())
        m_tabController->animateTo(model->tabBarCurrentIndex());
    makeTab(Tab(model->tabBarCurrentIndex()));
    m_tabs->setCurrentIndex(model->tabBarCurrentIndex());

    // The sectors and registers are offered at every draw, as the cache has them then.
    if (CorvaneDropDown *sectors = m_filters.value(Filter::sectors))
        sectors->setChoices(
            choicesOf(model->sectorOptions(), &SectorsStruct::sectorId, &SectorsStruct::sectorName));
    if (CorvaneDropDown *registers = m_filters.value(Filter::registers))
        registers->setChoices(choicesOf(model->registerOptions(), &CashRegistersStruct::cashRegisterId,
                                        &CashRegistersStruct::cashRegisterName));

    // Holds the buttons of the tabs made so far; those of a later tab are set in the draw that
    // follows its making.
    for (auto it = m_clearButtons.cbegin(); it != m_clearButtons.cend(); ++it)
        it.value()->setVisible(model->isFilterSet(it.key()));
    if (QWidget *difference = m_filterLabels.value(Filter::difference))
        difference->setVisible(model->showsDifferenceFilter());

    // Equal values mean disagreement here: hidden and wanted, or shown and not wanted. Hidden and
    // not wanted gives true against false, so nothing happens and the frame is refreshed only on a
    // real change.
    if (QAbstractButton *add = floating()->addButton(); add && add->isHidden() == model->showsAddButton()) {
        add->setVisible(model->showsAddButton());
        refreshFrame();
    }
    applyWidth();
}

// Measures whether a tab has room for all its columns. Phone and tablet widths give false without
// measuring, and so does a tab whose titles or list are not made yet.
bool CashRegistersWidget::wideOf(Tab tab) const
{
    const CashListRow *titles = m_titles.value(tab);
    const PagedListView *list = m_lists.value(tab);
    if (!responsiveVisibility(this, {.phone = false, .tablet = false}) || !titles || !list)
        return false;
    // The rows stand under their titles, beside the list's bar where it shows: counted as shown
    // always, so that the answer does not turn the bar on or off and then itself.
    const int bar = list->scrollArea()->verticalScrollBar()->sizeHint().width();
    // With titles 1000 wide and a bar of 14, every cell has to fit in 986, whether or not the bar
    // shows at the moment.
    return titles->holdsEveryCell(titles->width() - bar);
}

// Gives the stored answer and does not measure anew, so a row made now matches the titles and rows
// already there until applyWidth() switches them together.
bool CashRegistersWidget::toldWide(Tab tab) const
{
    // Before its titles have their width, the window's alone.
    return m_wide.value(tab, responsiveVisibility(this, {.phone = false, .tablet = false}));
}

// Measures the tabs and passes on an answer only when it changed. It runs at the end of each draw,
// on resizes and when a shared column changes, so the unchanged case has to stay cheap.
void CashRegistersWidget::applyWidth()
{
    for (auto at = m_titles.cbegin(); at != m_titles.cend(); ++at) {
        const Tab tab = Tab(at.key());
        // A tab not shown has not had its width yet: it is measured when it shows.
        if (tab != shownTab() && m_wide.contains(tab))
            continue;
        // A hidden tab comes this far only if it has no answer yet; the shown tab is measured on
        // each call.
        const bool wide = wideOf(tab);
        if (m_wide.contains(tab) && m_wide.value(tab) == wide)
            continue;
        // Stored before it is handed out. Should setWide() lead to a changed() signal from the
        // columns, the nested call compares with the new answer and does not repeat the work.
        m_wide.insert(tab, wide);
        at.value()->setWide(wide);
        PagedListView *list = m_lists.value(tab);
        // Goes over the rows the list has now; rows added later take the answer from toldWide()
        // when they are built.
        for (int index = 0; list && index < list->shownRowCount(); ++index) {
            QWidget *row = list->rowAt(index);
            // Sales and movement rows are CashListRow objects themselves, while a count's row is
            // wrapped in an item. A widget of another kind is left alone.
            if (auto *listRow = qobject_cast<CashListRow *>(row))
                listRow->setWide(wide);
            else if (auto *item = qobject_cast<CashCountItemWidget *>(row))
                item->setWide(wide);
        }
    }
}

QCoro::Task<> CashRegistersWidget::beforeArrivalSync()
{
    // Redrawn once more after the first frame, without waiting for the cached lists.
    refresh();
    // There is no wait in this coroutine, so the redraw is done by the time the call returns.
    co_return;
}

bool CashRegistersWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The titles can change width without a resize of the page, so they are watched on their own.
    // The event is passed on to the base class and not consumed.
    if (event->type() == QEvent::Resize && m_measured.contains(watched))
        applyWidth();
    return PageFrame::eventFilter(watched, event);
}

void CashRegistersWidget::resizeEvent(QResizeEvent *event)
{
    PageFrame::resizeEvent(event);
    // A resize may arrive before the stack is made, and applyWidth() asks the stack for the shown
    // tab. The window's width counts in the answer too, so it is measured here as well as on a
    // resize of the titles.
    if (m_tabs)
        applyWidth();
}
