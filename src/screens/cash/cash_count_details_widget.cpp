/*
 * Shows one cash count as a dialog: order and movement tables on one side; opening data, system
 * figures and the closing form on the other. The constructor builds the widgets with spinners
 * where lists are still to come, connects the model's changed signal to refresh(), then starts the
 * first reload; a change of the app state starts another. refresh() compares the model's version
 * counters with the ones last drawn and redraws lists or figures when they differ. Leaving runs
 * through requestClose(), which asks about typed input, to closeDialog(), which finishes the
 * overlay openAndWait() is waiting on.
 */
#include "screens/cash/cash_count_details_widget.h"

#include "app_state.h"
#include "backend/schema/util/cash_lookups.h"
#include "backend/schema/util/order_lookups.h"
#include "kit/controls/corvane_button_tab_bar.h"
#include "kit/controls/corvane_data_table.h"
#include "kit/controls/corvane_data_table_controller.h"
#include "kit/controls/cv_expandable_panel.h"
#include "kit/controls/cv_tab_controller.h"
#include "kit/controls/vertical_scroll_area.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_modal_overlay.h"
#include "kit/cv_progress_indicator.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"
#include "kit/ui_util/corvane_ui_util.h"
#include "kit/util/corvane_util.h"
#include "kit/util/custom_functions.h"
#include "kit/util/cv_money.h"
#include "screens/cash/cash_count_closing_widget.h"
#include "screens/orders/order_detail_request.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/shared/comment_widget.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/created_by_widget.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/icon_button_options.h"
#include "ui/shared/unsaved_input.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kEs = QStringLiteral("es");

// The text is parsed into local time once and formatted twice, the day above and the time to the
// second below it, so that one narrow table column holds both.
QString twoLines(const QString &isoText)
{
    const std::optional<QDateTime> local = stringToDateTimeLocal(isoText);
    return dateTimeFormat(QStringLiteral("dd/MM/yy"), local, kEs) + QLatin1Char('\n') +
           dateTimeFormat(QStringLiteral("HH:mm:ss"), local, kEs);
}

// A label, the space between and a figure at the end.
QWidget *figureLine(QWidget *parent, const QString &label, const QString &figure, appStyle::Text text,
                    appStyle::Tone figureTone, int indent = 0)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(indent, 0, 0, 0);
    row->addWidget(controlKit::label(line, text, appStyle::Tone::primaryText, label));
    row->addStretch(1);
    QLabel *value = controlKit::label(line, text, figureTone, figure);
    // systemSection() finds the label by this name to keep it for drawSystemFigures(). Under
    // another name the lookup would give null and the figure would silently stop following the
    // model.
    value->setObjectName(QStringLiteral("figure"));
    row->addWidget(value);
    return line;
}

// The id is taken by value because the task outlives the call: a reload may replace the list it
// came from while the order is open. The request's change callback does nothing, as these lists
// are read again on the app state's own changed signal.
QCoro::Task<> openOrder(CvSession &session, QString orderId)
{
    const CvAsyncAction nothing = []() -> QCoro::Task<> { co_return; };
    OrderDetailRequest request{.orderId = orderId, .onChanged = nothing};
    co_await session.requests().open(request);
}

// The pointer is taken by value, so the coroutine holds its own copy, and a model already
// destroyed ends the task without a read. Callers drop the returned task; a QCoro task starts at
// the call and runs on without its handle.
QCoro::Task<> reloadOf(QPointer<CashCountDetailsModel> model)
{
    if (model)
        co_await model->reload();
}

CorvaneDataTable::Options tableLook()
{
    CorvaneDataTable::Options look;
    look.role = appStyle::TableRole::shaded;
    look.borderRadius = 12;
    return look;
}

// The method lines of one side of the breakdown, each opening onto its movement types.
void fillSide(QVBoxLayout *body, const QList<CashCountBreakdown::MethodLine> &lines, const QString &emptyText,
              appStyle::Tone tone)
{
    // takeAt() takes the item out of the layout but leaves its widget alive, so both are deleted
    // here. The first fill removes the spinner systemSection() put in; later ones remove the old
    // lines, and with them which of them the user had opened.
    while (QLayoutItem *item = body->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto *host = body->parentWidget();
    // A side without lines gets a notice in place of an empty body, which also tells "read and
    // empty" from "still reading", where the spinner stands.
    if (lines.isEmpty()) {
        body->addWidget(new EmptyListWidget(QStringLiteral("No hay datos"), emptyText, host));
        return;
    }
    for (const CashCountBreakdown::MethodLine &line : lines) {
        auto *types = new QWidget(host);
        auto *typeColumn = new QVBoxLayout(types);
        typeColumn->setContentsMargins(0, 0, 0, 0);
        typeColumn->setSpacing(6);
        for (const CashCountBreakdown::TypeLine &type : line.types)
            typeColumn->addWidget(figureLine(types, type.movementType, type.amount.toDisplayText(),
                                             appStyle::Text::bodySmall, appStyle::Tone::secondaryText, 24));
        auto *method = figureLine(host, line.paymentMethodName, line.amount.toDisplayText(),
                                  appStyle::Text::bodyMedium, tone, 12);
        auto *panel = new CvExpandablePanel(method, types, false, host);
        panel->setObjectName(QStringLiteral("methodLine"));
        // The line as text, method name, colon and amount, kept on the panel so that shownLines()
        // can read it back without searching the labels inside.
        panel->setProperty("shownLine",
                           line.paymentMethodName + QStringLiteral(": ") + line.amount.toDisplayText());
        body->addWidget(panel);
    }
}

// Gives the method lines in the order they stand in the layout. The spinner and the empty notice
// do not carry the "methodLine" name, so a side still being read and a side with nothing both give
// an empty list, as does a null body.
QStringList shownLines(QVBoxLayout *body)
{
    QStringList lines;
    if (!body)
        return lines;
    for (int index = 0; index < body->count(); ++index)
        if (QWidget *widget = body->itemAt(index)->widget(); widget && widget->objectName() == "methodLine")
            lines << widget->property("shownLine").toString();
    return lines;
}

} // namespace

// The order of the steps matters. The model exists before the panels, which read the count row
// from it; refresh() touches the toggle, both panels, the tables and the closing section, so it
// runs after all of them are made; and the reload starts last, when the changed signal is already
// connected.
CashCountDetailsWidget::CashCountDetailsWidget(CvSession &session, CashCountsStruct count, QWidget *parent)
    : QFrame(parent), m_session(session), m_model(this, nullptr, session, std::move(count))
{
    setObjectName(QStringLiteral("CashCountDetailsWidget"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The card stands 24 inside the window's edge, over the barrier.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    auto *card = new QFrame(this);
    // Kept before the panels are built: buildListsPanel() makes its panel under it, and
    // mousePressEvent() measures presses against it.
    m_card = card;
    card->setObjectName(QStringLiteral("detailsCard"));
    appStyle::setSurface(card, appStyle::Surface::popup);
    outer->addWidget(card);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    // Everything in the card is made under it, where the layouts below put it (see openAndWait).
    header->addWidget(
        controlKit::title(card, appStyle::Text::titleLarge, QStringLiteral("Detalle del Arqueo de Caja")), 1);
    // The handlers below hold guarded pointers, which turn null when their object is destroyed, so
    // one that runs late does nothing instead of reaching a dead model or widget.
    const QPointer<CashCountDetailsModel> model(m_model.get());
    m_toggle = controlKit::iconButton(card, QStringLiteral("view_sidebar"), [model]() -> QCoro::Task<> {
        if (model)
            model->toggleDetailsPanel();
        co_return;
    });
    m_toggle->setObjectName(QStringLiteral("panelToggle"));
    m_toggle->setAccessibleName(QStringLiteral("Mostrar u ocultar el detalle"));
    // The title row's controls come last: the keyboard starts on the lists.
    CvModalOverlay::markAsTitleControl(m_toggle);
    header->addWidget(m_toggle);
    const QPointer<CashCountDetailsWidget> self(this);
    m_close = controlKit::closeButton(card, [self]() -> QCoro::Task<> {
        if (self)
            co_await self->requestClose();
    });
    header->addWidget(m_close);
    column->addLayout(header);

    auto *body = new QHBoxLayout;
    // listsFitBesideDetails() measures the whole row from this layout, since one of the two panels
    // in it may be hidden.
    m_body = body;
    body->setSpacing(12);
    m_listsPanel = buildListsPanel();
    // The lists take two parts of the width and the details one, up to the details' maximum of
    // 450. listsFitBesideDetails() repeats this sum, so the stretches, the maximum and the
    // division by three there have to change together.
    body->addWidget(m_listsPanel, 2);
    // It asks for what its lines need across, which the tables beside it leave.
    m_detailsPanel = new VerticalScrollArea(card);
    m_detailsPanel->setObjectName(QStringLiteral("detailsPanel"));
    m_detailsPanel->setFrameShape(QFrame::NoFrame);
    m_detailsPanel->setMaximumWidth(450);
    m_detailsPanel->setWidget(buildDetailsPanel(m_detailsPanel->viewport()));
    body->addWidget(m_detailsPanel, 1);
    column->addLayout(body, 1);

    connect(m_model.get(), &CashCountDetailsModel::changed, this, &CashCountDetailsWidget::refresh);
    // Any change of the app state reads the count again, not just a change that concerns it;
    // answers come back through the model's changed signal.
    connect(&session.appState(), &CvAppState::changed, this, [model] { auto reading = reloadOf(model); });
    // The toggle's border colour is taken from the theme when refresh() runs, so a new theme needs
    // another run.
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, &CashCountDetailsWidget::refresh);
    // The amounts typed for the closing are asked about as the close button asks.
    declareUnsavedInput(this, session, [model] { return model && model->hasClosingInput(); });
    // Settles which panels show and how the toggle looks before the first answer arrives.
    refresh();
    auto reading = reloadOf(model);
}

CashCountDetailsWidget::~CashCountDetailsWidget() = default;

// Builds the tab bar, the two tables and the stacked pages around them, all without data:
// refresh() later hands the lists to the two controllers and picks the page to show.
QWidget *CashCountDetailsWidget::buildListsPanel()
{
    auto *panel = new QWidget(m_card);
    panel->setObjectName(QStringLiteral("listsPanel"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    CorvaneButtonTabBar::Options tabs;
    tabs.tabs = {
        CvTab::withIcon(CvIcon::fromGlyph(QStringLiteral("receipt_long")), QStringLiteral("Órdenes")),
        CvTab::withIcon(CvIcon::fromGlyph(QStringLiteral("swap_vert")), QStringLiteral("Movimientos"))};
    m_tabController = new CvTabController(2, 0, this);
    tabs.controller = m_tabController;
    const QPointer<CashCountDetailsWidget> self(this);
    // The tab's index is used directly as the page's index, so the tabs above and the pages added
    // to m_tabs at the end must keep the same order: orders 0, movements 1. m_tabs is made further
    // down, which works because it is looked up at the tap.
    tabs.onTap = [self](int index) {
        if (self)
            self->m_tabs->setCurrentIndex(index);
    };
    tabs.role = appStyle::TabsRole::segmented;
    m_tabBar = new CorvaneButtonTabBar(tabs, panel);
    m_tabBar->setMaximumWidth(420);
    column->addWidget(m_tabBar);

    const CacheManagerStruct *cache = &m_session.appState().cacheManager();
    // The row builders hold the app state and ask it for the cached lists at each run, so the
    // names they look up come from the lists as they are then.
    CvAppState *state = &m_session.appState();

    m_orders = new CorvaneDataTableController<OrdersStruct>(this);
    m_orders->init(
        [state](const OrdersStruct &order, int, bool) -> std::optional<CvDataRow> {
            // The seven cells stand in the order of the seven columns that ordersLook.buildColumns
            // returns. A cell added or moved here needs the same change there, or values appear
            // under the wrong heading.
            return CvDataRow{{QStringLiteral("☰  ") + QString::number(order.orderNumber()),
                              QString::number(order.subOrderCount()), CvMoney::displayTextOf(order.total()),
                              orderLookups::creatorName(state->cacheManager(), order.createdBy()),
                              QString::number(order.cutlery()), twoLines(order.createdAt()),
                              twoLines(order.paidAt())}};
        },
        {});
    CorvaneDataTable::Options ordersLook = tableLook();
    ordersLook.controller = m_orders;
    ordersLook.buildColumns = [](const CorvaneDataTable::SortCallback &) {
        // Where the table is too narrow for every column, the counts leave first, then the
        // moment the order was made and who made it; the number, the total and the payment stay.
        return QList<CvDataColumn>{
            {QStringLiteral("# Orden"), 90},      {QStringLiteral("Subórdenes"), {}, 1},
            {QStringLiteral("Total"), {}},        {QStringLiteral("Creado"), {}, 4},
            {QStringLiteral("Cubiertos"), {}, 2}, {QStringLiteral("Fecha de Creación"), {}, 3},
            {QStringLiteral("Fecha de Pago"), {}}};
    };
    // The tab pages stand in place before their contents are made in them (see the constructor).
    m_tabs = new QStackedWidget(panel);
    m_ordersPage = new QStackedWidget(m_tabs);
    m_movementsPage = new QStackedWidget(m_tabs);
    m_ordersTable = new CorvaneDataTable(ordersLook, m_ordersPage);
    m_ordersTable->setObjectName(QStringLiteral("ordersTable"));
    CvSession *session = &m_session;
    // An order's number opens it, as Enter or Space do on its row.
    const auto openRow = [self, session](int row) {
        if (!self)
            return;
        // The row counts through the controller's whole list, and the list is the one held at the
        // moment of the click. The range check below covers a row that a newer, shorter list no
        // longer has.
        const QList<OrdersStruct> &orders = self->m_orders->data();
        if (row >= 0 && row < orders.size())
            auto opening = openOrder(*session, orders.at(row).orderId());
    };
    // The view numbers its rows within the page shown, so the page's first row is added: with a
    // page starting at 20, a click on its third line (row 2) opens row 22. The rowActivated signal
    // is passed on unchanged, without that sum. Clicks outside the number's column open nothing.
    connect(m_ordersTable->view(), &QTableView::clicked, this, [self, openRow](const QModelIndex &index) {
        if (self && index.column() == 0)
            openRow(self->m_ordersTable->firstRowOfPage() + index.row());
    });
    connect(m_ordersTable, &CorvaneDataTable::rowActivated, this, openRow);
    // The pages are picked by index in refresh(): 0 is the spinner, 1 the table. An empty list of
    // orders shows the table too, as there is no notice page here.
    m_ordersPage->addWidget(new CvProgressIndicator(50, std::nullopt, m_ordersPage));
    m_ordersPage->addWidget(m_ordersTable);

    m_movements = new CorvaneDataTableController<CashRegisterMovementsStruct>(this);
    m_movements->init(
        [state](const CashRegisterMovementsStruct &movement, int, bool) -> std::optional<CvDataRow> {
            const CacheManagerStruct &lists = state->cacheManager();
            // These seven cells also follow the order of their columns, in
            // movementsLook.buildColumns below. Creator, register and payment method are names
            // looked up in the cached lists from the ids the movement carries.
            return CvDataRow{{QString::number(movement.cashRegisterMovementNumber()),
                              orderLookups::creatorName(lists, movement.createdBy()),
                              twoLines(movement.createdAt()),
                              cashRegisterName(lists, movement.cashRegisterId()),
                              paymentMethodName(lists, movement.paymentMethodId()),
                              CvMoney::displayTextOf(movement.cashRegisterMovementAmount()),
                              movement.cashRegisterMovementComment()}};
        },
        {});
    CorvaneDataTable::Options movementsLook = tableLook();
    movementsLook.controller = m_movements;
    // A column's last number is its turn to leave: Caja 1, Creado 2, Comentario 3, Método de Pago
    // 4. Number, date and amount have none and stay.
    movementsLook.buildColumns = [](const CorvaneDataTable::SortCallback &) {
        // Where the table is too narrow for every column, the register leaves first, then who
        // made the movement and its comment.
        return QList<CvDataColumn>{{QStringLiteral("#"), 50},
                                   {QStringLiteral("Creado"), {}, 2},
                                   {QStringLiteral("Fecha"), {}},
                                   {QStringLiteral("Caja"), {}, 1},
                                   {QStringLiteral("Método de Pago"), {}, 4},
                                   {QStringLiteral("Monto"), {}},
                                   {QStringLiteral("Comentario"), {}, 3}};
    };
    m_movementsTable = new CorvaneDataTable(movementsLook, m_movementsPage);
    m_movementsTable->setObjectName(QStringLiteral("movementsTable"));
    // Three pages here, again picked by index in refresh(): 0 the spinner, 1 the notice that there
    // are no movements, 2 the table.
    m_movementsPage->addWidget(new CvProgressIndicator(50, std::nullopt, m_movementsPage));
    m_movementsPage->addWidget(
        new EmptyListWidget(QStringLiteral("No hay movimientos"),
                            QStringLiteral("Este arqueo de caja no contiene movimientos."), m_movementsPage));
    m_movementsPage->addWidget(m_movementsTable);

    m_tabs->addWidget(m_ordersPage);
    m_tabs->addWidget(m_movementsPage);
    column->addWidget(m_tabs, 1);
    (void)cache;
    return panel;
}

// Reads the count row once, while the dialog is being built. refresh() does not redraw this card;
// of the count's values, just the three system totals of the next section are rewritten after a
// read.
QWidget *CashCountDetailsWidget::openingCard(QWidget *parent)
{
    const CashCountsStruct &count = m_model->count();
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("openingCard"));
    appStyle::setSurface(card, appStyle::Surface::card);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    column->addWidget(controlKit::label(card, appStyle::Text::titleMedium, appStyle::Tone::primaryText,
                                        QStringLiteral("Datos Iniciales")));
    column->addWidget(
        controlKit::label(card, appStyle::Text::bodyMedium, appStyle::Tone::primaryText,
                          QStringLiteral("Arqueo de Caja #") + QString::number(count.cashCountNumber())));
    column->addWidget(
        controlKit::label(card, appStyle::Text::bodyMedium, appStyle::Tone::primaryText,
                          QStringLiteral("Caja: ") +
                              cashRegisterName(m_session.appState().cacheManager(), count.cashRegisterId())));
    column->addWidget(controlKit::label(card, appStyle::Text::bodyMedium, appStyle::Tone::primaryText,
                                        QStringLiteral("Horario de Apertura: ") +
                                            dateTimeFormat(QStringLiteral("dd/MM/yy - HH:mm:ss"),
                                                           stringToDateTimeLocal(count.createdAt()), kEs)));
    column->addWidget(
        new CreatedByWidget(m_session, count.createdBy(), QStringLiteral("Creado por"), true, card));
    // The comment is optional, and without one the card ends at its creator line.
    if (!count.initialComment().isEmpty())
        column->addWidget(new CommentWidget(count.initialComment(), card));
    return card;
}

// The totals are shown at once from the row the dialog opened with, while the lines inside the two
// panels need a read of their own. Until fillBreakdown() has it, each panel's body holds a
// spinner.
QWidget *CashCountDetailsWidget::systemSection(QWidget *parent)
{
    const CashCountsStruct &count = m_model->count();
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("systemSection"));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *bar = controlKit::label(section, appStyle::Text::titleSmall, appStyle::Tone::primaryText,
                                  QStringLiteral("Sistema"));
    appStyle::setSurface(bar, appStyle::Surface::tableHeader);
    bar->setContentsMargins(12, 8, 12, 8);
    column->addWidget(bar);
    column->addWidget(figureLine(section, QStringLiteral("Monto inicial"),
                                 CvMoney::displayTextOf(count.initialAmount()), appStyle::Text::bodyLarge,
                                 appStyle::Tone::primaryText));

    // Makes a panel's body and stores its layout in the member whose address is passed, so that
    // fillSide() can later empty and refill it. The holder becomes the parent of the lines made
    // then.
    const auto side = [section](QVBoxLayout **body) {
        auto *holder = new QWidget(section);
        *body = new QVBoxLayout(holder);
        (*body)->setContentsMargins(0, 0, 0, 0);
        (*body)->setSpacing(6);
        (*body)->addWidget(new CvProgressIndicator(50, std::nullopt, holder), 0, Qt::AlignHCenter);
        return holder;
    };
    m_incomePanel = new CvExpandablePanel(figureLine(section, QStringLiteral("Ingresos"),
                                                     CvMoney::displayTextOf(count.incomeSystem()),
                                                     appStyle::Text::bodyLarge, appStyle::Tone::success),
                                          side(&m_incomeBody), false, section);
    m_incomePanel->setObjectName(QStringLiteral("incomePanel"));
    column->addWidget(m_incomePanel);
    m_egressPanel = new CvExpandablePanel(figureLine(section, QStringLiteral("Egresos"),
                                                     CvMoney::displayTextOf(count.egressSystem()),
                                                     appStyle::Text::bodyLarge, appStyle::Tone::error),
                                          side(&m_egressBody), false, section);
    m_egressPanel->setObjectName(QStringLiteral("egressPanel"));
    column->addWidget(m_egressPanel);
    QWidget *total = figureLine(section, QStringLiteral("Total"), CvMoney::displayTextOf(count.totalSystem()),
                                appStyle::Text::titleLarge, appStyle::Tone::primaryText);
    column->addWidget(total);
    // The figures follow the count's system totals, which each read of the details reads again.
    m_systemFigures = {m_incomePanel->headerLine()->findChild<QLabel *>(QStringLiteral("figure")),
                       m_egressPanel->headerLine()->findChild<QLabel *>(QStringLiteral("figure")),
                       total->findChild<QLabel *>(QStringLiteral("figure"))};
    return section;
}

// The texts as now shown, in the order income, egress, total. A label that is gone gives an empty
// string, so that the others keep their positions.
QStringList CashCountDetailsWidget::systemFigures() const
{
    QStringList figures;
    for (QLabel *figure : m_systemFigures)
        figures << (figure ? figure->text() : QString());
    return figures;
}

// Rewrites the label texts in place instead of building the section again, so the income and
// egress panels stay open or folded as the user left them.
void CashCountDetailsWidget::drawSystemFigures()
{
    const CashCountsStruct &count = m_model->count();
    // Matched to the labels by position, so the order must be that of m_systemFigures in
    // systemSection(): income, egress, total.
    const QList<double> values{count.incomeSystem(), count.egressSystem(), count.totalSystem()};
    for (qsizetype index = 0; index < m_systemFigures.size() && index < values.size(); ++index)
        if (QLabel *figure = m_systemFigures.at(index))
            figure->setText(CvMoney::displayTextOf(values.at(index)));
}

// Stacks the opening data, the system's figures and the closing section. The closing section gets
// the same model as the rest of the dialog, so what is typed there is what hasClosingInput()
// reports when the dialog is about to close.
QWidget *CashCountDetailsWidget::buildDetailsPanel(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(12);
    column->addWidget(openingCard(panel));
    column->addWidget(systemSection(panel));
    const QPointer<CashCountDetailsWidget> self(this);
    // The closing works on the details' model, lent to it.
    m_closing = new CashCountClosingWidget(
        m_session, m_model->count(),
        [self] {
            if (self)
                self->closeDialog();
        },
        m_model.get(), panel);
    column->addWidget(m_closing);
    // Takes up the spare height, so that the sections keep to the top when the panel is taller
    // than they are.
    column->addStretch(1);
    return panel;
}

bool CashCountDetailsWidget::showsListsPanel() const
{
    // isHidden() tells whether the panel itself was hidden, whereas isVisible() would also be
    // false while the dialog around it is not on screen yet.
    return !m_listsPanel->isHidden();
}

bool CashCountDetailsWidget::showsDetailsPanel() const
{
    return !m_detailsPanel->isHidden();
}

// What the income side shows, one text per payment method; empty until the breakdown has been
// drawn.
QStringList CashCountDetailsWidget::incomeLines() const
{
    return shownLines(m_incomeBody);
}

QStringList CashCountDetailsWidget::egressLines() const
{
    return shownLines(m_egressBody);
}

void CashCountDetailsWidget::fillBreakdown()
{
    const std::optional<CashCountBreakdown> breakdown = m_model->breakdown();
    // Without an answer the spinner stays. The version check is needed besides the one in
    // refresh(), because the answer version also grows when just the orders or movements were
    // read, and filling again then would fold the method lines the user had opened.
    if (!breakdown || m_model->detailRowsVersion() == m_drawnDetailRows)
        return;
    m_drawnDetailRows = m_model->detailRowsVersion();
    fillSide(m_incomeBody, breakdown->income, QStringLiteral("No se encontraron ingresos para este arqueo."),
             appStyle::Tone::success);
    fillSide(m_egressBody, breakdown->egress, QStringLiteral("No se encontraron egresos para este arqueo."),
             appStyle::Tone::error);
}

// The one place that brings the widgets in line with the model, run for model changes, theme
// changes and resizes alike. Visibility, the toggle and the closing section are done at each run;
// the lists and the figures wait for a new version.
void CashCountDetailsWidget::refresh()
{
    CashCountDetailsModel *model = m_model.get();
    if (!model)
        return;
    const bool wide =
        responsiveVisibility(this, {.phone = false, .tablet = false}) && listsFitBesideDetails();
    // With room for both, the lists stay beside the details. Otherwise the toggle swaps one for
    // the other: details on hides the lists, details off shows them. Whichever way it stands, at
    // least one panel is visible.
    m_listsPanel->setVisible(wide || !model->showDetailsPanel());
    m_detailsPanel->setVisible(model->showDetailsPanel());
    CorvaneIconButton::Options toggle = roundIconButton(36);
    toggle.role = appStyle::IconRole::soft;
    toggle.borderWidth = 2;
    // The border is 2 wide in both states and merely turns transparent while the details are
    // hidden, so switching does not change the button's measures.
    toggle.borderColor =
        model->showDetailsPanel() ? CorvaneTheme::of(this).success() : QColor(Qt::transparent);
    m_toggle->setOptions(toggle);

    // The lists and the breakdown are drawn again only for a new answer: redraws of the panels
    // keep the method lines as the user opened them.
    if (model->answerVersion() != m_drawnVersion) {
        m_drawnVersion = model->answerVersion();
        // This tests whether an answer exists, not whether it has rows: before the first one the
        // spinner page stays, and after a failed read the last list does.
        if (const auto &orders = model->orders()) {
            m_orders->updateData(*orders);
            m_ordersPage->setCurrentIndex(1);
        }
        if (const auto &movements = model->movements()) {
            m_movements->updateData(*movements);
            // Page 1 is the notice, page 2 the table, as added in buildListsPanel().
            m_movementsPage->setCurrentIndex(movements->isEmpty() ? 1 : 2);
        }
        fillBreakdown();
    }
    // The totals have a version of their own, so they are redrawn without touching the lists, and
    // the other way round.
    if (model->countVersion() != m_drawnCount) {
        m_drawnCount = model->countVersion();
        drawSystemFigures();
    }
    // Outside the version checks, because rows added or edited in the closing form change the
    // model without a new answer.
    m_closing->refresh();
}

bool CashCountDetailsWidget::listsFitBesideDetails() const
{
    // The details take a third of the row, within what they ask for and their widest; the lists
    // the rest.
    const int row = m_body->geometry().width();
    // Before its first layout the row has no width to judge by, so the lists count as fitting; the
    // resize that comes with a real width decides again.
    if (row <= 0)
        return true;
    // With a row of 1012 and a spacing of 12, 1000 are shared. A third is 333; if the details ask
    // for 360 they get 360, and the lists keep 640. With 1500 shared, the third of 500 is cut to
    // the maximum of 450, which leaves 1050.
    const int shared = row - m_body->spacing();
    const int details =
        qMin(m_detailsPanel->maximumWidth(), qMax(m_detailsPanel->minimumSizeHint().width(), shared / 3));
    // Both tables must fit, not just the one in front, so that changing tabs cannot change which
    // panels are shown.
    return shared - details >= qMax(m_ordersTable->leastWidth(), m_movementsTable->leastWidth());
}

void CashCountDetailsWidget::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Whether both panels fit depends on the width, so each resize decides again, once there is a
    // lists panel to decide about.
    if (m_listsPanel)
        refresh();
}

void CashCountDetailsWidget::mousePressEvent(QMouseEvent *event)
{
    // The details cover the window, the card 24 inside its edge: a press around the card is a
    // press outside the dialog, which the overlay answers as it answers one on its barrier.
    if (m_card && !m_card->geometry().contains(event->position().toPoint())) {
        // Accepted so that the press does not travel on to the parent widgets as well as being
        // answered here.
        event->accept();
        // Climbs to the nearest overlay above the details. With none, the press ends here without
        // effect.
        for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
            if (auto *overlay = qobject_cast<CvModalOverlay *>(up)) {
                overlay->reject();
                return;
            }
        }
        return;
    }
    QFrame::mousePressEvent(event);
}

// Closes without a question; whoever must ask first goes through requestClose(). The closing
// section's callback comes here directly. The dialog has no result, hence the empty value, and
// without an overlay above it the widget simply closes itself.
void CashCountDetailsWidget::closeDialog()
{
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        if (auto *overlay = qobject_cast<CvModalOverlay *>(up)) {
            overlay->finishWith(QVariant());
            return;
        }
    }
    close();
}

QCoro::Task<> CashCountDetailsWidget::requestClose()
{
    // While the question is on screen, another Escape, outside press or click on the close button
    // must not put a second one over it.
    if (m_asking)
        co_return;
    CashCountDetailsModel *model = m_model.get();
    if (model && model->hasClosingInput()) {
        // The same question as every dialog with unsaved input: the amounts typed for the closing
        // are lost when the details close.
        const QPointer<CashCountDetailsWidget> self(this);
        CvSession &session = m_session;
        m_asking = true;
        // The details can be destroyed while the question is open, so the guarded pointer is
        // checked before any member is touched again.
        const bool leave = co_await confirmLeavingUnsaved(session.prompts());
        if (!self)
            co_return;
        // Cleared before the answer is looked at, so that after a "no" the dialog stays open and
        // can ask again next time.
        m_asking = false;
        if (!leave)
            co_return;
    }
    closeDialog();
}

QCoro::Task<> CashCountDetailsWidget::openAndWait(CvSession &session, QWidget *parent, CashCountsStruct count)
{
    // The details are made under the overlay, not handed to it finished.
    CashCountDetailsWidget *details = nullptr;
    // The builder writes to details and moves from count through references, and view is taken
    // from details right after. This relies on the overlay running the builder inside its
    // constructor; if it ran later, view would be null and close requests would do nothing.
    auto *overlay = new CvModalOverlay(
        parent->window(),
        [&session, &count, &details](QWidget *host) {
            details = new CashCountDetailsWidget(session, std::move(count), host);
            return details;
        },
        CvModalOverlay::Placement::Centered, true);
    // A press outside and Escape close as the close button does, asking first while the closing
    // form holds typed amounts.
    const QPointer<CashCountDetailsWidget> view(details);
    overlay->setCloseRequest([view] {
        if (view)
            auto closing = view->requestClose();
    });
    // Resumes when the overlay is finished, which closeDialog() does through finishWith().
    co_await CvModalOverlay::openAndWait(overlay);
}
