/*
 * Builds the panel that collects products for a new sub-order and keeps its rows in step with the
 * model. Buttons and row callbacks call into EditProductVariantModel; its `changed` signal runs
 * redraw(), which hands the model's items to the keyed row list, and that list gets its widgets
 * from makeRow(). The coroutines at the top take QPointers by value, so a press may outlive the
 * panel or the model. openAndWait() puts the panel in a bottom sheet, which `finished` closes;
 * beside the order the panel works on a lent model and stays in place after a confirmation.
 */
#include "screens/orders/edit_product_variant_widget.h"

#include "backend/schema/util/text_bounds.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_modal_overlay.h"
#include "kit/cv_unsaved_input.h"
#include "screens/orders/draggable_widget.h"
#include "screens/orders/order_detail_model.h"
#include "screens/orders/sub_order_item_editable_widget.h"
#include "session/cv_session.h"
#include "ui/shared/control_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <memory>

namespace {

// The button lambdas return the task of a free function like this one instead of being coroutines
// themselves: the arguments are copied into the coroutine's frame and stay valid when the lambda
// goes with its button.
QCoro::Task<> addProductOf(QPointer<EditProductVariantModel> model)
{
    if (model)
        co_await model->addProduct();
}

// `view` is tested after the await, since the panel may be destroyed while the sub-order is being
// created. Beside the order a created sub-order emits nothing here.
QCoro::Task<> confirmOf(QPointer<EditProductVariantWidget> view, QPointer<EditProductVariantModel> model,
                        CvAsyncAction onConfirmed, bool inSheet)
{
    if (!model)
        co_return;
    const bool created = co_await model->confirm(onConfirmed);
    if (created && inSheet && view)
        emit view->finished();
}

// When the user chooses to stay, nothing is emitted and the sheet remains with its items. The view
// is tested again after the question, during which it may have gone.
QCoro::Task<> leaveSheet(QPointer<EditProductVariantWidget> view)
{
    if (!view)
        co_return;
    QPointer<EditProductVariantModel> model(view->model());
    const bool leave = co_await model->mayLeave();
    if (leave && view)
        emit view->finished();
}

// A model that has gone holds nothing to lose, so leaving is allowed without a question.
QCoro::Task<bool> mayLeaveOf(QPointer<EditProductVariantModel> model)
{
    if (!model)
        co_return true;
    co_return co_await model->mayLeave();
}

QCoro::Task<> helpOf(QPointer<EditProductVariantModel> model)
{
    if (model)
        co_await model->openHelp();
}

} // namespace

EditProductVariantWidget::EditProductVariantWidget(CvSession &session, QString orderId,
                                                   CvAsyncAction onConfirmed, EditProductVariantModel *model,
                                                   bool inSheet, QWidget *parent)
    : QFrame(parent), m_session(session), m_model(this, model, session, std::move(orderId)),
      m_onConfirmed(std::move(onConfirmed)), m_inSheet(inSheet), m_pulse(new QVariantAnimation(this)),
      m_scroll(new QScrollArea(this)), m_rowsBox(new QWidget), m_rows(new QVBoxLayout(m_rowsBox))
{
    setObjectName(QStringLiteral("EditProductVariantWidget"));
    setMaximumWidth(600);
    if (inSheet)
        appStyle::setSurface(this, appStyle::Surface::card);
    auto *column = new QVBoxLayout(this);
    // The margins pad the card surface of the sheet; beside the order there is no such surface and
    // the content lies flush.
    column->setContentsMargins(inSheet ? 20 : 0, inSheet ? 12 : 0, inSheet ? 20 : 0, inSheet ? 20 : 0);
    column->setSpacing(12);
    if (inSheet) {
        auto *handle = new DragabbleWidget(this);
        column->addWidget(handle, 0, Qt::AlignHCenter);
    }

    QPointer<EditProductVariantModel> panel(m_model.get());
    QPointer<EditProductVariantWidget> self(this);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(controlKit::label(this, appStyle::Text::headlineSmall, appStyle::Tone::primaryText,
                                          QStringLiteral("Adicionar")));
    m_help = controlKit::helpButton(this, session.settings(), [panel] { return helpOf(panel); });
    titleRow->addWidget(m_help);
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    QLabel *intro =
        controlKit::label(this, appStyle::Text::bodyMedium, appStyle::Tone::secondaryText,
                          QStringLiteral("Puedes agregar más productos a la orden desde esta sección."));
    intro->setWordWrap(true);
    column->addWidget(intro);

    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(6);
    // The stretch takes the height the rows leave free, as the scroll area enlarges the box to
    // fill its viewport.
    m_rows->addStretch(1);
    // One row per item, kept by its variant (the list takes a variant once) while the item lives;
    // a row keeps its own quantity and comment, which it hands to the model.
    using ItemRows = KeyedRowList<SubOrderItemsStruct, SubOrderItemEditableWidget>;
    ItemRows::Options itemRows;
    itemRows.keyOf = [](const SubOrderItemsStruct &item, int) { return item.productVariantId(); };
    itemRows.make = [this](const SubOrderItemsStruct &item, int) { return makeRow(item); };
    m_itemRows = std::make_unique<ItemRows>(m_rows, itemRows);
    // The box was created without a parent; from here on the scroll area owns it.
    m_scroll->setWidget(m_rowsBox);
    m_scroll->setMinimumHeight(160);
    column->addWidget(m_scroll, 1);

    m_add = controlKit::outlinedButton(
        this, QStringLiteral("Agregar producto"), [panel] { return addProductOf(panel); },
        QStringLiteral("add"));
    m_add->setObjectName(QStringLiteral("addProductButton"));
    column->addWidget(m_add);

    CorvaneTextField::Options comment;
    comment.label = QStringLiteral("Comentario de la suborden (Opcional)");
    comment.hint =
        QStringLiteral("Ingresa un comentario si deseas aclarar algo sobre esta lista de productos...");
    comment.mode = CorvaneTextField::Mode::MultiLine;
    comment.lines = 1;
    comment.bound = textBounds::of("SUB_ORDERS", "sub_order_comment");
    // The field edits the model's own controller, so with a lent model the comment's text outlives
    // this panel.
    m_comment = new CorvaneTextField(&m_model->subOrderCommentController, comment, this);
    column->addWidget(m_comment);
    // Copied into locals so that the lambda captures values and not `this`, which may be gone
    // while the confirmation still runs.
    const CvAsyncAction confirmed = m_onConfirmed;
    const bool sheet = m_inSheet;
    m_confirm = controlKit::outlinedButton(
        this, QStringLiteral("Confirmar Suborden"),
        [self, panel, confirmed, sheet] { return confirmOf(self, panel, confirmed, sheet); });
    m_confirm->setObjectName(QStringLiteral("confirmSubOrderButton"));
    column->addWidget(m_confirm);

    // The help icon pulses until its page was first opened: 1.0 to 1.1 and back, 600 ms each way.
    m_pulse->setStartValue(32.0);
    m_pulse->setKeyValueAt(0.5, 35.2);
    m_pulse->setEndValue(32.0);
    m_pulse->setDuration(1200);
    // The easing spans the whole loop, not each half. At 300 ms the progress 0.25 is eased to
    // 0.125, a quarter of the way to the middle key, which gives 32.8 and is drawn as 33 pixels.
    m_pulse->setEasingCurve(QEasingCurve::InOutQuad);
    m_pulse->setLoopCount(-1);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const int size = qRound(value.toDouble());
        m_help->setFixedSize(size, size);
    });
    // With this panel as receiver the connections end with it, which matters because a lent model
    // lives on and keeps emitting.
    connect(m_model.get(), &EditProductVariantModel::changed, this, &EditProductVariantWidget::redraw);
    connect(m_model.get(), &EditProductVariantModel::itemAdded, this, [this] {
        // The scroll bar's maximum grows once the new row has been laid out, so the scrolling
        // waits for the event loop; read right here, the end value would still be the old maximum.
        // With `this` as context the timer does nothing after the panel has gone.
        QTimer::singleShot(1, this, [this] {
            auto *scrolling = new QVariantAnimation(this);
            scrolling->setStartValue(m_scroll->verticalScrollBar()->value());
            scrolling->setEndValue(m_scroll->verticalScrollBar()->maximum());
            scrolling->setDuration(100);
            scrolling->setEasingCurve(QEasingCurve::InOutQuad);
            connect(scrolling, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
                m_scroll->verticalScrollBar()->setValue(value.toInt());
            });
            // Each added item gets an animation of its own, which deletes itself when it ends.
            scrolling->start(QAbstractAnimation::DeleteWhenStopped);
        });
    });
    // A lent model may already hold items, so the first drawing cannot wait for a `changed`. It
    // needs the row list, the comment field and both buttons, hence its place after them.
    redraw();
    if (m_model->helpPulses())
        m_pulse->start();
    // Beside the order, the sheet declares the items it lends this panel; in a sheet of its own,
    // the panel declares its own.
    if (inSheet)
        declareUnsentItems(this, m_model.get());
}

// Defined here because the header merely forward-declares the row widget, while destroying
// `m_itemRows` may need the complete type.
EditProductVariantWidget::~EditProductVariantWidget() = default;

// Static, so a view without a panel can declare a model's items too. Items alone count as unsent:
// a comment without items does not, and its field is hidden then anyway.
void EditProductVariantWidget::declareUnsentItems(QWidget *view, EditProductVariantModel *model)
{
    const QPointer<EditProductVariantModel> items(model);
    CvUnsavedInput::declare(
        view, [items] { return items && !items->subOrderItems().isEmpty(); },
        [items] { return mayLeaveOf(items); });
}

bool EditProductVariantWidget::helpPulsing() const
{
    return m_pulse->state() == QAbstractAnimation::Running;
}

// Reads the button's own hidden flag, so the answer also holds before the window is shown, when
// isVisible() would be false.
bool EditProductVariantWidget::showsConfirmation() const
{
    return !m_confirm->isHidden();
}

QList<SubOrderItemEditableWidget *> EditProductVariantWidget::rows() const
{
    return m_itemRows->rows();
}

// Gives -1 for a row that is no longer in the list.
int EditProductVariantWidget::indexOfRow(const SubOrderItemEditableWidget *row) const
{
    return int(m_itemRows->rows().indexOf(row));
}

SubOrderItemEditableWidget *EditProductVariantWidget::makeRow(const SubOrderItemsStruct &item)
{
    // The row's actions find its item by the row's place, as items before it may have gone.
    QPointer<EditProductVariantModel> panel(m_model.get());
    QPointer<EditProductVariantWidget> self(this);
    // The callbacks must exist before the row they refer to, so they share a pointer that is
    // filled in after the row's construction; until then the index is -1. It is a QPointer, so the
    // callbacks neither own the row nor see it after its deletion.
    const auto row = std::make_shared<QPointer<SubOrderItemEditableWidget>>();
    const auto indexOf = [self, row] { return self && *row ? self->indexOfRow(row->data()) : -1; };
    SubOrderItemEditableWidget::Callbacks callbacks;
    callbacks.onQuantityChanged = [panel, indexOf](int quantity) {
        if (panel)
            panel->setQuantity(indexOf(), quantity);
    };
    // The index is worked out at the moment of the press: with rows A, B and C, C is at 2, and
    // once A has gone the same callback gives 1.
    callbacks.onRemoved = [panel, indexOf] {
        if (panel)
            panel->removeAtIndexFromSubOrderItems(indexOf());
    };
    callbacks.onCommentChanged = [panel, indexOf](const QString &text) {
        if (panel)
            panel->setComment(indexOf(), text);
    };
    *row = new SubOrderItemEditableWidget(m_session, m_model.get(), item, callbacks, m_rowsBox);
    return row->data();
}

// Runs on every `changed`, so it sets the whole state from the model and may be repeated freely.
// The comment and the confirm button show as long as there is at least one item.
void EditProductVariantWidget::redraw()
{
    m_itemRows->setRecords(m_model->subOrderItems());
    const bool hasItems = !m_model->subOrderItems().isEmpty();
    m_comment->setVisible(hasItems);
    m_confirm->setVisible(hasItems);
    // Stopping leaves the icon at the size of its last frame, so the resting 32 pixels are set
    // again. The pulse is started in the constructor alone and does not resume after this.
    if (!m_model->helpPulses() && m_pulse->state() == QAbstractAnimation::Running) {
        m_pulse->stop();
        m_help->setFixedSize(32, 32);
    }
}

QCoro::Task<> EditProductVariantWidget::openAndWait(CvSession &session, QWidget *parent, QString orderId,
                                                    CvAsyncAction onConfirmed,
                                                    QPointer<OrderDetailModel> detail)
{
    auto *panel =
        new EditProductVariantWidget(session, std::move(orderId), std::move(onConfirmed), nullptr, true);
    panel->setMinimumHeight(420);
    auto *overlay = new CvModalOverlay(parent, panel, CvModalOverlay::Placement::BottomSheet, true);
    // Both ways out, a created sub-order and an agreed dismissal, meet in `finished`, which ends
    // the wait at the end of this method.
    connect(panel, &EditProductVariantWidget::finished, overlay, [overlay] { overlay->finishWith(true); });
    if (detail) {
        panel->model()->setOrderSource(
            [detail] { return detail ? detail->order() : std::optional<OrdersStruct>(); });
        // An order paid, cancelled or closed meanwhile takes nothing more: once the sheet beneath
        // reads it so (after the refusal that said it, or any read), the panel goes with its items.
        const QPointer<EditProductVariantWidget> view(panel);
        // Before the first answer an absent order means nothing yet, hence the test of
        // hasAnswer(); after it, an absent order closes the panel just as a paid one does.
        connect(detail, &OrderDetailModel::changed, panel, [view, detail] {
            if (view && detail && detail->hasAnswer() &&
                (!detail->order() || detail->state() != OrderState::open))
                emit view->finished();
        });
    }
    // Escape and a press outside ask before unsent products are dropped.
    QPointer<EditProductVariantWidget> view(panel);
    // The task is dropped at once: a QCoro coroutine starts when called and runs on to its end
    // without its Task object.
    overlay->setCloseRequest([view] { auto leaving = leaveSheet(view); });
    co_await CvModalOverlay::openAndWait(overlay);
}
