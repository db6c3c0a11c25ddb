/*
 * Lays out the dialog for an order's comment and cutlery count, keeps both in EditOrderModel and
 * decides when the dialog ends. Two paths lead to finished(): saveAndClose() after a successful
 * save, and requestClose() once leaving with unsaved input is allowed. openAndWait() connects that
 * signal to the overlay, whose end lets the waiting caller go on.
 */
#include "screens/orders/edit_order_widget.h"

#include "backend/schema/util/text_bounds.h"
#include "kit/controls/corvane_count_controller.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_modal_overlay.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/unsaved_input.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The view may be destroyed while the save is awaited, so the pointer is tested again before the
// signal. A failed save emits nothing, and the dialog stays open with its input.
QCoro::Task<> saveAndClose(QPointer<EditOrderWidget> view)
{
    if (!view)
        co_return;
    const bool saved = co_await view->model()->save();
    if (saved && view)
        emit view->finished();
}

// Lets callbacks that hold only a guarded pointer ask for the close; the close button and the
// overlay's close request both come through here.
QCoro::Task<> closeOf(QPointer<EditOrderWidget> view)
{
    if (view)
        co_await view->requestClose();
}

} // namespace

EditOrderWidget::EditOrderWidget(CvSession &session, OrdersStruct order, QWidget *parent)
    : QFrame(parent), m_session(session), m_model(this, nullptr, session, std::move(order))
{
    setObjectName(QStringLiteral("EditOrderWidget"));
    appStyle::setSurface(this, appStyle::Surface::card);
    setMaximumWidth(600);
    setMinimumWidth(420);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);

    QPointer<EditOrderWidget> self(this);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(controlKit::label(this, appStyle::Text::headlineSmall, appStyle::Tone::primaryText,
                                          QStringLiteral("Editar una orden")),
                        1);
    m_close = controlKit::closeButton(this, [self] { return closeOf(self); });
    titleRow->addWidget(m_close);
    column->addLayout(titleRow);
    column->addWidget(controlKit::divider(this));

    auto *cutleryRow = new QHBoxLayout;
    cutleryRow->addWidget(controlKit::label(this, appStyle::Text::bodyLarge, appStyle::Tone::primaryText,
                                            QStringLiteral("Cubiertos: ")));
    // The count goes to the model, which isDirty() and save() read, and is then set on the
    // control. m_counter is reached through `self` when the callback runs, because it is not yet
    // assigned while this lambda is being created.
    m_counter = controlKit::counter(this, m_model->countControllerValue, [self](int count) {
        if (!self)
            return;
        self->m_model->countControllerValue = count;
        self->m_counter->setCount(count);
    });
    cutleryRow->addWidget(m_counter);
    cutleryRow->addStretch(1);
    column->addLayout(cutleryRow);

    CorvaneTextField::Options comment;
    comment.label = QStringLiteral("Comentarios (Opcional)");
    comment.hint = QStringLiteral(
        "Ejemplos: cliente en apuro, cliente celebrando cumpleaños, cliente vegetariano, etc.");
    comment.mode = CorvaneTextField::Mode::MultiLine;
    comment.lines = 2;
    comment.bound = textBounds::of("ORDERS", "order_comment");
    m_comment = new CorvaneTextField(&m_model->commentController, comment, this);
    column->addWidget(m_comment);

    m_save = controlKit::filledButton(this, QStringLiteral("Guardar cambios"),
                                      [self] { return saveAndClose(self); });
    m_save->setObjectName(QStringLiteral("saveButton"));
    column->addWidget(m_save);
    // Until it is saved (the dialog then closes, and holds nothing).
    QPointer<EditOrderModel> model(m_model.get());
    // The test captures the model and not the widget, and answers false once the model is gone, so
    // nothing is then reported as unsaved.
    declareUnsavedInput(this, session, [model] { return model && model->isDirty(); });
}

QCoro::Task<> EditOrderWidget::requestClose()
{
    QPointer<EditOrderWidget> self(this);
    // Whether something changed is worked out once, before the wait. The question may outlast the
    // dialog, hence the test of `self` before emitting.
    const bool leave = co_await mayLeaveUnsaved(m_session.prompts(), m_model->isDirty());
    if (self && leave)
        emit finished();
}

EditOrderWidget::~EditOrderWidget() = default;

QCoro::Task<> EditOrderWidget::openAndWait(CvSession &session, QWidget *parent, OrdersStruct order)
{
    auto *dialog = new EditOrderWidget(session, std::move(order));
    auto *overlay = new CvModalOverlay(parent, dialog, CvModalOverlay::Placement::Centered, false);
    // The overlay is the connection's context, so the connection ends with it. It is finished with
    // true after a save and after leaving without one, so that value does not tell the two apart.
    connect(dialog, &EditOrderWidget::finished, overlay, [overlay] { overlay->finishWith(true); });
    // Escape closes it as the close button does, without saving and asking first about what
    // changed; a press outside does not.
    QPointer<EditOrderWidget> view(dialog);
    // The task may go out of scope here: the coroutine runs on by itself and ends the overlay
    // through finished().
    overlay->setCloseRequest([view] { auto closing = closeOf(view); });
    co_await CvModalOverlay::openAndWait(overlay);
}
