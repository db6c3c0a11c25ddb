/*
 * Builds the dialog that creates an order and the flow around it. The widget holds a
 * CreateOrderModel and lays out its lines, fields and buttons; input goes into the model, and the
 * model's `changed` signal comes back through `redraw`. The buttons start the free coroutines
 * below, which hold guarded pointers because the dialog can be gone when they resume. An end of
 * the dialog is signalled by `finished`, which `openAndWait` turns into the end of the overlay;
 * after that it reads the created order's id and opens the detail sheet.
 */
#include "screens/orders/create_order_widget.h"

#include "backend/schema/util/text_bounds.h"
#include "kit/controls/corvane_count_controller.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_modal_overlay.h"
#include "kit/theme/keyboard_rules.h"
#include "screens/orders/order_detail_request.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/help/help_requests.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/form_kit.h"
#include "ui/shared/unsaved_input.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The pointer is taken by value, so the coroutine frame holds its own copy and does not depend on
// the button's lambda that started it.
QCoro::Task<> createOf(QPointer<CreateOrderWidget> view)
{
    if (!view)
        co_return;
    const std::optional<QString> created = co_await view->model()->create();
    // The dialog can be destroyed while the request runs, and its model with it, so nothing of
    // either may be read before this second check.
    if (!view)
        co_return;
    // Refused because another person took the table meanwhile: a dialog opened for that table has
    // nothing left to do, and closes over the map, which shows the table's order now. One whose
    // table was chosen here keeps what was entered, for another table.
    const bool overtaken = view->model()->refusedAsChanged() && !view->model()->givenTableId().isEmpty();
    // A dialog opened for a table and overtaken closes without an id, so `openAndWait` opens no
    // sheet. With an empty given table the same refusal leaves the dialog open, as does a creation
    // that failed for another reason.
    if (created || overtaken)
        emit view->finished();
}

QCoro::Task<> searchOf(QPointer<CreateOrderModel> model)
{
    if (model)
        co_await model->searchClient();
}

QCoro::Task<> closeOf(QPointer<CreateOrderWidget> view)
{
    if (view)
        co_await view->requestClose();
}

QCoro::Task<> helpOf(CvSession *session)
{
    HelpPageRequest helpRequest{.path = QStringLiteral("/menu/ordenes")};
    co_await session->requests().open(helpRequest);
}

} // namespace

// The model is built in the initializer list because the rows below already read from it: the
// chooser's options, the first cutlery count and the field controllers.
CreateOrderWidget::CreateOrderWidget(CvSession &session, QString sectorId, QString tableId,
                                     CvAsyncAction reloadOpener, QWidget *parent)
    : QFrame(parent), m_session(session),
      m_model(this, nullptr, session, std::move(sectorId), std::move(tableId), std::move(reloadOpener))
{
    setObjectName(QStringLiteral("CreateOrderWidget"));
    appStyle::setSurface(this, appStyle::Surface::card);
    setMaximumWidth(600);
    setMinimumWidth(460);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(10);
    // The lambdas below are kept by the child widgets and start coroutines that can outlast the
    // dialog, so they capture guarded pointers instead of `this`.
    QPointer<CreateOrderWidget> self(this);
    QPointer<CreateOrderModel> model(m_model.get());
    CvSession *sessionPointer = &session;

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(controlKit::label(this, appStyle::Text::headlineSmall, appStyle::Tone::primaryText,
                                          QStringLiteral("Crear una orden")));
    titleRow->addWidget(controlKit::helpButton(this, sessionPointer->settings(),
                                               [sessionPointer] { return helpOf(sessionPointer); }));
    titleRow->addStretch(1);
    m_close = controlKit::closeButton(this, [self] { return closeOf(self); });
    titleRow->addWidget(m_close);
    column->addLayout(titleRow);

    m_creator = controlKit::label(this, appStyle::Text::bodyMedium);
    m_sector = controlKit::label(this, appStyle::Text::bodyMedium);
    m_table = controlKit::label(this, appStyle::Text::bodyMedium);
    column->addWidget(m_creator);
    column->addWidget(m_sector);
    column->addWidget(m_table);
    // Decided once, while the dialog is built; `redraw` does not revisit it. When no chooser is
    // made, `m_tableChooser` stays null, and callers of `tableChooser()` must expect that.
    if (m_model->showsTableChooser()) {
        // Each option is the table's label and then its identifier.
        const auto [values, labels] = choicesOf(m_model->tableOptions(), &QPair<QString, QString>::second,
                                                &QPair<QString, QString>::first);
        // The user sees the pair's first part and the callback receives the second: the pair
        // ("12", "t-7") shows 12 and passes t-7 to `chooseTable`.
        m_tableChooser = formKit::dropDown(this, &m_model->tableChooserController, values, labels,
                                           QStringLiteral("Seleccionar mesa"),
                                           [model](const std::optional<QString> &chosen) {
                                               // No choice or an empty one is ignored, so the model
                                               // keeps the table it had.
                                               if (model && chosen && !chosen->isEmpty())
                                                   model->chooseTable(*chosen);
                                           });
        column->addWidget(m_tableChooser);
    }

    // The client line has a widget of its own so that `redraw` can append a new button to its
    // layout without touching the rows around it.
    m_clientRow = new QWidget(this);
    auto *clientRow = new QHBoxLayout(m_clientRow);
    clientRow->setContentsMargins(0, 0, 0, 0);
    m_client = controlKit::label(m_clientRow, appStyle::Text::bodyMedium);
    // The stretch gives the text the spare width, which keeps the button that `redraw` adds after
    // it at the end of the row.
    clientRow->addWidget(m_client, 1);
    column->addWidget(m_clientRow);

    auto *cutleryRow = new QHBoxLayout;
    cutleryRow->addWidget(controlKit::label(this, appStyle::Text::bodyLarge, appStyle::Tone::primaryText,
                                            QStringLiteral("Cubiertos: ")));
    // The count is a plain field of the model that sends no `changed`, so the callback stores it
    // and also updates the control. The control is reached through `self` when the callback runs,
    // since `m_counter` has no value until this call returns.
    m_counter = controlKit::counter(this, m_model->cutlery, [self](int count) {
        if (!self)
            return;
        self->m_model->cutlery = count;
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
    column->addWidget(controlKit::label(this, appStyle::Text::bodySmall, appStyle::Tone::secondaryText,
                                        QStringLiteral("En el próximo paso, podrás elegir los productos.")));
    m_create =
        controlKit::filledButton(this, QStringLiteral("Crear Orden"), [self] { return createOf(self); });
    m_create->setObjectName(QStringLiteral("createButton"));
    column->addWidget(m_create);

    connect(m_model.get(), &CreateOrderModel::changed, this, &CreateOrderWidget::redraw);
    // Until the order is created (the dialog then closes, and holds nothing).
    declareUnsavedInput(this, session, [model] { return model && model->hasInput(); });
    // The labels were made without text and the client button does not exist yet; this first call
    // fills them in without waiting for a `changed`.
    redraw();
    // The client's button is made anew with each client: Tab still reaches it in its row.
    KeyboardRules::followLayout(this);
}

QCoro::Task<> CreateOrderWidget::requestClose()
{
    QPointer<CreateOrderWidget> self(this);
    // Whether there is input is read once, before the question is put; what happens in the model
    // while it shows does not alter the answer.
    const bool leave = co_await mayLeaveUnsaved(m_session.prompts(), m_model->hasInput());
    // `self` comes first: if the dialog went while the question was open, there is no object left
    // to emit from.
    if (self && leave)
        emit finished();
}

CreateOrderWidget::~CreateOrderWidget() = default;

QStringList CreateOrderWidget::shownLines() const
{
    QStringList lines;
    // `isHidden` tells whether a label itself was hidden, not whether it is on screen, so the
    // lines are also reported while the dialog as a whole is not showing.
    for (QLabel *label : {m_creator, m_sector, m_table, m_client})
        if (!label->isHidden() && !label->text().isEmpty())
            lines << label->text();
    return lines;
}

// Runs once at the end of the constructor and then on each `changed`. It replaces the client
// button every time, even when the selection is the same, so a pointer from `clientButton()` must
// not be kept across a change.
void CreateOrderWidget::redraw()
{
    CreateOrderModel *model = m_model.get();
    m_creator->setText(model->creatorLine());
    m_sector->setText(model->sectorLine());
    m_table->setText(model->tableLine());
    m_table->setVisible(!model->tableLine().isEmpty());
    m_client->setText(model->clientLine());
    // The client button: search without a client, clear with one.
    if (m_clientButton) {
        // The change may come from this button's own action, so it cannot be deleted on the spot.
        // Hiding it first takes it out of the row at once, and `deleteLater` removes it when
        // control is back in the event loop.
        m_clientButton->hide();
        m_clientButton->deleteLater();
    }
    QPointer<CreateOrderModel> pointer(model);
    if (model->selectedClient) {
        m_clientButton = controlKit::iconButton(
            m_clientRow, QStringLiteral("clear"),
            [pointer]() -> QCoro::Task<> {
                if (pointer)
                    pointer->clearClient();
                // Nothing is awaited here; the `co_return` is what makes the lambda a coroutine,
                // as its task return type requires.
                co_return;
            },
            32);
        m_clientButton->setObjectName(QStringLiteral("clearClientButton"));
    } else {
        // The search is handed its own copy of the pointer, because a redraw during it replaces
        // this button and the lambda stored with it.
        m_clientButton = controlKit::iconButton(
            m_clientRow, QStringLiteral("person_search"), [pointer] { return searchOf(pointer); }, 32);
        m_clientButton->setObjectName(QStringLiteral("searchClientButton"));
    }
    m_clientRow->layout()->addWidget(m_clientButton);
}

QCoro::Task<> CreateOrderWidget::openAndWait(CvSession &session, QWidget *parent, QString sectorId,
                                             QString tableId, CvAsyncAction onDone)
{
    const QPointer<CvSession> alive(&session);
    // `onDone` is copied here and not moved: the dialog uses it to reload the opener after a
    // refusal, and the detail sheet receives it at the end.
    auto *dialog = new CreateOrderWidget(session, std::move(sectorId), std::move(tableId), onDone);
    QPointer<CreateOrderWidget> guard(dialog);
    auto *overlay = new CvModalOverlay(parent, dialog, CvModalOverlay::Placement::Centered, false);
    connect(dialog, &CreateOrderWidget::finished, overlay, [overlay] { overlay->finishWith(true); });
    // Escape closes it as the close button does, asking first about what was entered; a press
    // outside does not.
    overlay->setCloseRequest([guard] { auto closing = closeOf(guard); });
    co_await CvModalOverlay::openAndWait(overlay);
    std::optional<QString> created;
    // If the dialog is already destroyed, `created` stays empty and the flow ends as if nothing
    // had been made.
    if (guard)
        created = guard->m_model->lastCreatedOrderId();
    // A dialog dismissed or overtaken has no id, so no sheet opens and `onDone` is not run from
    // here. The session is checked too, since it may have ended while the dialog was open.
    if (!created || !alive)
        co_return;
    OrderDetailRequest detailRequest{.orderId = *created, .onChanged = std::move(onDone)};
    co_await session.requests().open(detailRequest);
}
