/*
 * Draws an order's item rows, totals and action buttons from the order kept here and the model's
 * last answer, and starts the model's sequences when a button is pressed. Two paths run side by
 * side: refresh queues a read of the rows, while redraw builds content and buttons anew from what
 * is at hand and reads no rows itself. Actions that change the order receive the host's callback,
 * and an order read anew comes back through setOrder, which draws and then reads. Widgets taken
 * down are hidden at once and deleted later, so the lookup methods must skip hidden ones.
 */
#include "screens/orders/order_list_widget.h"

#include "app_state.h"
#include "kit/controls/corvane_choice_chips.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_progress_indicator.h"
#include "kit/theme/theme_notifier.h"
#include "screens/orders/order_summary_model.h"
#include "screens/orders/order_summary_widget.h"
#include "screens/orders/paid_order_panel_widget.h"
#include "session/cv_session.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/warning_card_widget.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The coroutines here are free functions with parameters taken by value: the copies live in the
// coroutine's frame until it ends, whereas captures of a button's lambda would go with the button.
// A model that is already gone when the call starts makes the task finish without doing anything.
QCoro::Task<> readItemsOf(QPointer<OrderListModel> model, QString orderId)
{
    if (model)
        co_await model->readItems(orderId);
}

using ListAction = QCoro::Task<> (OrderListModel::*)(OrdersStruct, CvAsyncAction);

// One starter serves the four actions that share a signature; the member pointer picks which. The
// order and the callback are copies, so a redraw that deletes the pressed button halfway through
// the action takes nothing from it.
QCoro::Task<> runAction(QPointer<OrderListModel> model, ListAction action, OrdersStruct order,
                        CvAsyncAction refresh)
{
    if (model)
        co_await (model.data()->*action)(order, refresh);
}

QCoro::Task<> printTicket(QPointer<OrderListModel> model, OrdersStruct order)
{
    if (model)
        co_await model->printControlTicket(order);
}

// A panel built with an empty callback is allowed: the reload then does nothing, instead of
// calling an empty function.
QCoro::Task<> runCallback(CvAsyncAction callback)
{
    if (callback)
        co_await callback();
}

QCoro::Task<> openHelpOf(QPointer<OrderListModel> model)
{
    if (model)
        co_await model->openHelp();
}

} // namespace

// The initialisers run in the order of the header's declarations, so m_content and m_actions must
// stay declared before the columns that are built on them.
OrderListWidget::OrderListWidget(CvSession &session, OrdersStruct order, CvAsyncAction refreshCallback,
                                 OrderListModel *model, QWidget *parent)
    : QWidget(parent), m_session(session), m_model(this, model, session), m_order(std::move(order)),
      m_refreshCallback(std::move(refreshCallback)), m_tabs(nullptr), m_spinner(new CvProgressIndicator(50)),
      m_content(new QWidget(this)), m_contentColumn(new QVBoxLayout(m_content)), m_actions(new QWidget(this)),
      m_actionsColumn(new QVBoxLayout(m_actions))
{
    setObjectName(QStringLiteral("OrderListWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_contentColumn->setContentsMargins(0, 0, 0, 0);
    m_contentColumn->setSpacing(12);
    m_actions->setObjectName(QStringLiteral("orderActions"));
    m_actionsColumn->setContentsMargins(0, 0, 0, 0);
    m_actionsColumn->setSpacing(10);
    // Whether the paired buttons fit depends on the width of this bar, which a host may place in
    // another layout. Its own resize events are therefore watched, not the panel's.
    m_actions->installEventFilter(this);

    QPointer<OrderListWidget> self(this);
    QPointer<OrderListModel> listModel(m_model.get());
    auto *tabRow = new QHBoxLayout;
    CorvaneChoiceChips::Options chips;
    chips.options = {ChipData{OrderListModel::orderTab, std::nullopt},
                     ChipData{OrderListModel::subOrderTab, std::nullopt}};
    chips.controller = &m_model->choiceChipsValueController;
    chips.initialValueReported = false;
    // The choice is stored before the redraw, since redraw asks the model which tab to show. With
    // no chip chosen the model gets nullopt, and redraw then draws neither the order's table nor
    // those of the sub-orders.
    chips.onChanged = [self](const QStringList &chosen) {
        if (!self)
            return;
        self->m_model->setChoiceChipsValue(chosen.isEmpty() ? std::nullopt
                                                            : std::optional<QString>(chosen.first()));
        self->redraw();
    };
    m_tabs = new CorvaneChoiceChips(chips, this);
    tabRow->addWidget(m_tabs);
    tabRow->addWidget(
        controlKit::helpButton(this, session.settings(), [listModel] { return openHelpOf(listModel); }));
    tabRow->addStretch(1);
    column->addLayout(tabRow);

    auto *spinnerRow = new QHBoxLayout;
    spinnerRow->addStretch(1);
    // The spinner was made without a parent in the initialiser list; from here on the panel owns
    // it.
    m_spinner->setParent(this);
    spinnerRow->addWidget(m_spinner);
    spinnerRow->addStretch(1);
    column->addLayout(spinnerRow);
    column->addWidget(m_content);
    column->addWidget(m_actions);
    column->addStretch(1);

    // This signal leads to redraw and not to refresh: a read that ends in this signal must not ask
    // for the next read, or the two would follow each other without end.
    connect(m_model.get(), &OrderListModel::changed, this, &OrderListWidget::redraw);
    // A cancelled item or sub-order changes the order's subtotals: the host reads the order again,
    // so that no table shows a subtotal the backend no longer has.
    connect(m_model->orderSummaryModel1(), &OrderSummaryModel::cancelled, this,
            &OrderListWidget::reloadOrder);
    connect(m_model->orderSummaryModel1(), &OrderSummaryModel::changedMeanwhile, this,
            &OrderListWidget::reloadOrder);
    // A change of the application state can mean other rows, so it asks for a read; the drawing
    // waits for the model's signal.
    connect(&m_session.appState(), &CvAppState::changed, this, &OrderListWidget::refresh);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, [this] {
        // Redraw keeps the paid panel while order and rows are unchanged, as they are on a change
        // of theme. Dropping it first forces a new one, built under the new theme.
        dropPaidPanel();
        redraw();
    });
    // The first draw shows the spinner, or at once the rows of a model that was handed in with an
    // answer; the read queued next brings the current ones.
    redraw();
    refresh();
}

OrderListWidget::~OrderListWidget() = default;

void OrderListWidget::setOrder(const OrdersStruct &order)
{
    m_order = order;
    // The new order is drawn at once with the rows of the last answer, so for a moment the two may
    // be of different age. The queued read evens that out.
    redraw();
    refresh();
}

void OrderListWidget::refresh()
{
    // The causes of a read often come together: after an action the host's new order and the
    // application state's notice each ask for the rows within the same pass of the event loop.
    // They get one read, sent once that pass is over, for the order the panel then shows.
    if (m_readQueued)
        return;
    m_readQueued = true;
    // The panel is the context object of the queued call, so the call is dropped if the panel is
    // destroyed before it runs.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the read starts, not after it ends: a request that comes while the
            // read is under way must queue another one, since the running read may miss the change
            // behind it.
            m_readQueued = false;
            // The order id is taken now and not when refresh was called, so a setOrder in between
            // is respected. Nobody awaits the task; the coroutine runs on after this local handle
            // is gone.
            auto reading = readItemsOf(QPointer<OrderListModel>(m_model.get()), m_order.orderId());
        },
        Qt::QueuedConnection);
}

void OrderListWidget::reloadOrder()
{
    auto reloading = runCallback(m_refreshCallback);
}

namespace {

// Empties a column down to one level of nested layout, which covers the row of paired buttons.
// Widgets are deleted later because the click that led here may come from one of them.
void clearColumn(QVBoxLayout *column)
{
    while (QLayoutItem *item = column->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        } else if (QLayout *layout = item->layout()) {
            // Deleting a layout does not delete the widgets it arranged, so they are taken out one
            // by one before the layout itself goes as the item below.
            while (QLayoutItem *inner = layout->takeAt(0)) {
                if (QWidget *widget = inner->widget()) {
                    widget->hide();
                    widget->deleteLater();
                }
                delete inner;
            }
        }
        delete item;
    }
}

} // namespace

void OrderListWidget::clearContent()
{
    // The action the keyboard was on goes with the old buttons; the toolkit moves the keyboard on
    // meanwhile, and the new buttons take it back (see takeKeyboardBack) unless the person moves it.
    auto *pressed = qobject_cast<CvButtonWidget *>(QApplication::focusWidget());
    // Asked before anything is hidden, because hiding the focused button moves the keyboard
    // elsewhere and its text could no longer be found.
    const bool onAction = pressed && m_actions->isAncestorOf(pressed);
    if (onAction)
        m_keyboardAction = pressed->shownText().value_or(QString());
    clearColumn(m_contentColumn);
    clearColumn(m_actionsColumn);
    // The paired layout has just been deleted with its column. A resize before the next pair is
    // built would otherwise make fitPair use a dangling pointer.
    m_pair = nullptr;
    if (onAction)
        m_keyboardParkedOn = QApplication::focusWidget();
}

// Example: the keyboard was on "Cerrar orden" and the toolkit moved it to a tab chip. If it is
// still on that chip, "Cobrar" gets it; if the person has gone to another field, the stored action
// is forgotten. Several redraws may each queue this call; once one has succeeded, the others find
// the name empty and return.
void OrderListWidget::takeKeyboardBack()
{
    if (m_keyboardAction.isEmpty())
        return;
    if (QApplication::focusWidget() != m_keyboardParkedOn) {
        // The person has moved the keyboard since.
        m_keyboardAction.clear();
        return;
    }
    // A closed order is charged next; any other action keeps its place, or the first one takes it.
    const QString next =
        m_keyboardAction == QStringLiteral("Cerrar orden") ? QStringLiteral("Cobrar") : m_keyboardAction;
    CvButtonWidget *target = button(next);
    if (!target) {
        // The action sought may not exist in the order's new state. The first button of the bar
        // that is shown and enabled then stands in for it.
        const QList<CvButtonWidget *> actions = m_actions->findChildren<CvButtonWidget *>();
        for (CvButtonWidget *candidate : actions)
            if (!candidate->isHidden() && candidate->isEnabled() && !target)
                target = candidate;
    }
    // With no button to take it, the name is kept, so that a later redraw with buttons tries
    // again.
    if (!target)
        return;
    m_keyboardAction.clear();
    target->setFocus(Qt::OtherFocusReason);
}

bool OrderListWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_actions && event->type() == QEvent::Resize)
        fitPair();
    // The resize is only observed; passing it on to the base class lets the bar handle it as
    // usual.
    return QWidget::eventFilter(watched, event);
}

// Chooses the direction from the width the buttons ask for. With hints of 200 and 90 and a spacing
// of 12 the pair needs 302: a bar of 302 keeps them side by side, one of 301 stacks them.
void OrderListWidget::fitPair()
{
    if (!m_pair)
        return;
    int needed = m_pair->spacing();
    for (int i = 0; i < m_pair->count(); ++i)
        if (QWidget *button = m_pair->itemAt(i)->widget())
            needed += button->sizeHint().width();
    const QBoxLayout::Direction direction =
        m_actions->width() >= needed ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_pair->direction() != direction)
        m_pair->setDirection(direction);
}

// Works whether or not the panel is still in the column, as redraw takes it out beforehand. The
// pointer is cleared at once, since the object itself lives on until the event loop deletes it and
// must not be put back.
void OrderListWidget::dropPaidPanel()
{
    if (!m_paidPanel)
        return;
    m_contentColumn->removeWidget(m_paidPanel);
    m_paidPanel->hide();
    m_paidPanel->deleteLater();
    m_paidPanel = nullptr;
}

// Runs in a fixed order: show either spinner or content, save the paid panel, clear, then build
// notice, tables, totals, buttons and paid panel. Before the first answer it stops after clearing,
// because an empty list would then look like an order without products.
void OrderListWidget::redraw()
{
    OrderListModel *model = m_model.get();
    const bool answered = model->hasItemAnswer();
    m_spinner->setVisible(!answered);
    m_content->setVisible(answered);
    m_actions->setVisible(answered);
    // The paid order's panel is taken out before the content goes; it may stay (below).
    if (m_paidPanel)
        m_contentColumn->removeWidget(m_paidPanel);
    clearContent();
    if (!answered)
        return;

    QPointer<OrderListWidget> self(this);
    QPointer<OrderListModel> listModel(model);
    const QString tab = model->choiceChipsValue().value_or(QString());
    // A closing time is what marks an order as closed; the empty text, the totals box and the
    // label of the close button all follow from it.
    const bool closed = !m_order.closingAt().isEmpty();

    if (tab == OrderListModel::orderTab && model->hasSubOrderComments()) {
        auto *notice = new QWidget(m_content);
        notice->setObjectName(QStringLiteral("commentsNotice"));
        auto *row = new QHBoxLayout(notice);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(
            new WarningCardWidget(QStringLiteral("Algunas subórdenes tienen comentarios."), notice), 1);
        // The 1 is the position of the sub-orders chip among the options given in the constructor.
        // Changing the order of the chips means changing it here too.
        auto *go = controlKit::outlinedButton(notice, QStringLiteral("Ir"), [self]() -> QCoro::Task<> {
            if (self)
                self->m_tabs->tap(1);
            co_return;
        });
        go->setObjectName(QStringLiteral("goToSubOrders"));
        go->setFixedWidth(80);
        row->addWidget(go);
        m_contentColumn->addWidget(notice);
    }

    if (tab == OrderListModel::orderTab) {
        if (!model->items().isEmpty()) {
            // This table borrows the model's own summary model, which outlives the redraws. Its
            // signals are connected once in the constructor; connecting them here would add one
            // more reload per redraw.
            m_contentColumn->addWidget(new OrderSummaryWidget(
                m_session, model->items(), std::nullopt, m_order, model->orderSummaryModel1(), m_content));
        } else {
            m_contentColumn->addWidget(
                new EmptyListWidget(QStringLiteral("No hay productos"),
                                    closed ? QStringLiteral("No se han añadido productos a esta orden.")
                                           : QStringLiteral("Los productos que agregues aparecerán aquí."),
                                    m_content));
        }
    } else if (tab == OrderListModel::subOrderTab) {
        const QList<SubOrdersStruct> subOrders = model->subOrders();
        for (const SubOrdersStruct &subOrder : subOrders) {
            auto *table = new OrderSummaryWidget(m_session, model->itemsOf(subOrder.subOrderId()), subOrder,
                                                 m_order, nullptr, m_content);
            // No shared model is passed for these tables, so each table's model is connected as
            // the table is made.
            connect(table->model(), &OrderSummaryModel::cancelled, this, &OrderListWidget::reloadOrder);
            connect(table->model(), &OrderSummaryModel::changedMeanwhile, this,
                    &OrderListWidget::reloadOrder);
            m_contentColumn->addWidget(table);
        }
        if (subOrders.isEmpty())
            m_contentColumn->addWidget(new EmptyListWidget(QStringLiteral("No hay subórdenes"),
                                                           QStringLiteral("Esta orden no tiene subórdenes."),
                                                           m_content));
    }

    // Outside the branches above, so a closed order shows its totals on either tab.
    if (closed) {
        auto *totals = new QFrame(m_content);
        totals->setObjectName(QStringLiteral("totalsBox"));
        appStyle::setSurface(totals, appStyle::Surface::card);
        auto *lines = new QVBoxLayout(totals);
        lines->setContentsMargins(16, 12, 16, 12);
        const QList<OrderListModel::DiscountLine> discounts = OrderListModel::discountLines(m_order);
        if (!discounts.isEmpty())
            lines->addWidget(controlKit::label(totals, appStyle::Text::titleSmall,
                                               appStyle::Tone::primaryText, QStringLiteral("Descuentos")));
        // Both names matter beyond styling: totalsLines finds the labels and values by them and
        // pairs them by position, so each line must add exactly one of each.
        const auto addLine = [totals, lines](const QString &label, const QString &value, appStyle::Text text,
                                             appStyle::Tone tone) {
            auto *row = new QHBoxLayout;
            QLabel *name = controlKit::label(totals, text, tone, label);
            name->setObjectName(QStringLiteral("totalsLabel"));
            QLabel *amount = controlKit::label(totals, text, tone, value);
            amount->setObjectName(QStringLiteral("totalsValue"));
            row->addWidget(name);
            row->addStretch(1);
            row->addWidget(amount);
            lines->addLayout(row);
        };
        for (const OrderListModel::DiscountLine &line : discounts)
            addLine(line.label, line.value, appStyle::Text::bodyMedium, appStyle::Tone::primaryText);
        addLine(QStringLiteral("Total"), OrderListModel::totalText(m_order), appStyle::Text::titleMedium,
                appStyle::Tone::primary);
        m_contentColumn->addWidget(totals);
    }

    const OrderActions actions = model->actions(m_order);
    const CvAsyncAction refresh = m_refreshCallback;
    // The buttons carry the order as it was drawn. If setOrder replaces m_order while a dialog is
    // open, the running action still works with the order the person acted on.
    const OrdersStruct order = m_order;
    if (actions & (OrderAction::close | OrderAction::reopen)) {
        // When closing or reopening is not permitted at present, the button is still drawn, but
        // with an empty action.
        const bool enabled = closeOrReopenEnabled(m_order);
        CvAsyncAction act;
        if (enabled)
            act = [listModel, order, refresh] {
                return runAction(listModel, &OrderListModel::closeOrReopen, order, refresh);
            };
        m_actionsColumn->addWidget(controlKit::filledButton(
            m_actions, closed ? QStringLiteral("Reabrir orden") : QStringLiteral("Cerrar orden"), act));
    }
    if (actions & OrderAction::discounts) {
        m_actionsColumn->addWidget(controlKit::outlinedButton(
            m_actions,
            OrderListModel::hasDiscounts(m_order) ? QStringLiteral("Editar descuentos")
                                                  : QStringLiteral("Agregar descuentos"),
            [listModel, order, refresh] {
                return runAction(listModel, &OrderListModel::editDiscounts, order, refresh);
            }));
    }
    // The two buttons are built as a pair: either flag brings both.
    if (actions & (OrderAction::printControlTicket | OrderAction::pay)) {
        auto *pair = new QBoxLayout(QBoxLayout::LeftToRight);
        pair->setSpacing(12);
        m_pair = pair;
        pair->addWidget(
            controlKit::outlinedButton(m_actions, QStringLiteral("Imprimir Ticket de Control"),
                                       [listModel, order] { return printTicket(listModel, order); }));
        pair->addWidget(
            controlKit::filledButton(m_actions, QStringLiteral("Cobrar"), [listModel, order, refresh] {
                return runAction(listModel, &OrderListModel::pay, order, refresh);
            }));
        m_actionsColumn->addLayout(pair);
        // Fitted right away, because a redraw that leaves the bar's width as it was sends no
        // resize event.
        fitPair();
    }
    if (actions & OrderAction::cancel) {
        m_actionsColumn->addWidget(controlKit::dangerButton(
            m_actions, QStringLiteral("Cancelar Orden"), [listModel, order, refresh] {
                return runAction(listModel, &OrderListModel::cancel, order, refresh);
            }));
    }
    // A paid order's panel takes the place of the actions. Its model outlives the redraws, so the
    // payments read before stay on screen until the new read answers. Drawn again for the same
    // order row and the same item rows it would show the same: it stays as it is, and its
    // payments are not read a second time within one step (the new order and its rows arrive
    // one after the other).
    if (actions & OrderAction::paidPanel) {
        // The serialized text stands for the whole order, so a change in any serialized field, not
        // just the id, builds a new panel.
        const QString orderShown = m_order.serialize();
        if (!m_paidPanel || m_paidOrder != orderShown || m_paidItems != model->items()) {
            dropPaidPanel();
            m_paidPanel = new PaidOrderPanelWidget(m_session, m_order, model->items(), m_refreshCallback,
                                                   model->paidOrderPanelModel(), m_content);
            // What the panel was built from is recorded together with it; if either value lagged
            // behind, the next comparison would keep an outdated panel or replace a current one.
            m_paidOrder = orderShown;
            m_paidItems = model->items();
        }
        m_contentColumn->addWidget(m_paidPanel);
    } else {
        // An order that is no longer paid, for instance after being reopened, must not keep the
        // panel, which was left out of the clearing above.
        dropPaidPanel();
    }
    // Once the new buttons show, which their layout has queued.
    if (!m_keyboardAction.isEmpty())
        QMetaObject::invokeMethod(this, &OrderListWidget::takeKeyboardBack, Qt::QueuedConnection);
}

// Looks among the drawn children, as a replaced panel stays a child until it is deleted. isHidden
// is asked rather than isVisible, so the answer also holds while the window itself is not shown. A
// widget just added under a visible parent counts as hidden until its layout's queued show has
// run.
PaidOrderPanelWidget *OrderListWidget::paidPanel() const
{
    for (PaidOrderPanelWidget *panel : m_content->findChildren<PaidOrderPanelWidget *>())
        if (!panel->isHidden())
            return panel;
    return nullptr;
}

// The tables come in the order they were created, which on the sub-orders tab is the order of the
// model's sub-orders.
QList<OrderSummaryWidget *> OrderListWidget::tables() const
{
    QList<OrderSummaryWidget *> list;
    for (OrderSummaryWidget *table : m_content->findChildren<OrderSummaryWidget *>())
        if (!table->isHidden())
            list.append(table);
    return list;
}

// The first match wins, content before bar. The bar is searched on its own because it is not a
// child of the content. A text that is not drawn gives null, which callers must check.
CvButtonWidget *OrderListWidget::button(const QString &text) const
{
    for (QWidget *place : {m_content, m_actions})
        for (CvButtonWidget *candidate : place->findChildren<CvButtonWidget *>())
            if (!candidate->isHidden() && candidate->shownText().value_or(QString()) == text)
                return candidate;
    return nullptr;
}

// Lists the bar before the content, the other way round from button. The notice's "Ir" is left out
// by its object name, since it switches tabs and does not act on the order.
QStringList OrderListWidget::buttonTexts() const
{
    QStringList texts;
    for (QWidget *place : {m_actions, m_content})
        for (CvButtonWidget *candidate : place->findChildren<CvButtonWidget *>())
            if (!candidate->isHidden() && candidate->objectName() != QStringLiteral("goToSubOrders"))
                texts << candidate->shownText().value_or(QString());
    return texts;
}

bool OrderListWidget::showsSpinner() const
{
    // Tells whether redraw has switched the spinner off, independent of whether the panel is on
    // screen.
    return !m_spinner->isHidden();
}

bool OrderListWidget::showsNotice() const
{
    // Found by the object name redraw gives it, so the two strings must be changed together.
    for (QWidget *notice : m_content->findChildren<QWidget *>(QStringLiteral("commentsNotice")))
        if (!notice->isHidden())
            return true;
    return false;
}

bool OrderListWidget::showsTotals() const
{
    for (QWidget *box : m_content->findChildren<QWidget *>(QStringLiteral("totalsBox")))
        if (!box->isHidden())
            return true;
    return false;
}

// A closed order with a total of 12,500 gives "Total|$12,500" as its last entry, after one entry
// per discount. The "Descuentos" heading is not given either name in redraw, so it is not listed.
QStringList OrderListWidget::totalsLines() const
{
    QStringList lines;
    for (QWidget *box : m_content->findChildren<QWidget *>(QStringLiteral("totalsBox"))) {
        if (box->isHidden())
            continue;
        const QList<QLabel *> labels = box->findChildren<QLabel *>(QStringLiteral("totalsLabel"));
        const QList<QLabel *> values = box->findChildren<QLabel *>(QStringLiteral("totalsValue"));
        for (int i = 0; i < labels.size() && i < values.size(); ++i)
            lines << labels[i]->text() + QLatin1Char('|') + values[i]->text();
    }
    return lines;
}

// A null string means that no empty notice is drawn, as when the chosen tab has tables.
QString OrderListWidget::emptyTitle() const
{
    for (EmptyListWidget *empty : m_content->findChildren<EmptyListWidget *>())
        if (!empty->isHidden())
            return empty->shownTitle();
    return QString();
}

// For the order tab the text depends on whether the order is closed, while the title is the same
// in both cases.
QString OrderListWidget::emptyText() const
{
    for (EmptyListWidget *empty : m_content->findChildren<EmptyListWidget *>())
        if (!empty->isHidden())
            return empty->shownDescription();
    return QString();
}
