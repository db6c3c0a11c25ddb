/*
 * Builds the form for a new cash register movement and binds each input to a field controller of
 * the model, so what is typed or chosen is held there and not in the widgets. The drop-downs start
 * empty; `refresh` fills them from the model's lists at the end of construction and again on each
 * app state change. `save` checks the amount field, then leaves the remaining checks and the
 * recording to the model's `create`. `openAndWait` places the form in the record dialog frame and
 * ends when that dialog is closed.
 */
#include "screens/cash/crud_cash_register_movement_widget.h"

#include "app_state.h"
#include "backend/schema/util/text_bounds.h"
#include "kit/controls/corvane_choice_chips.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/theme/app_style.h"
#include "kit/ui_util/corvane_ui_util.h"
#include "session/cv_session.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/form_kit.h"
#include "ui/shared/open_count_note.h"
#include "ui/shared/record_dialog_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// The callback is kept because it is needed later, in `save`. It is handed to the model as a copy,
// so it is still there for another attempt after a refused one.
CrudCashRegisterMovementWidget::CrudCashRegisterMovementWidget(CvSession &session,
                                                               std::function<QCoro::Task<>(bool)> onChanged,
                                                               QWidget *parent)
    : QWidget(parent), m_model(this, nullptr, session), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("CrudCashRegisterMovementWidget"));
    // A press that hits no control takes the keyboard focus away from the fields.
    setFocusPolicy(Qt::ClickFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *typeRow = new QHBoxLayout;
    typeRow->setSpacing(12);
    m_typeLabel = controlKit::label(this, appStyle::Text::bodyMedium, appStyle::Tone::primaryText,
                                    QStringLiteral("Tipo de Movimiento:"));
    typeRow->addWidget(m_typeLabel);
    CorvaneChoiceChips::Options chips;
    chips.options = {ChipData{CrudCashRegisterMovementModel::income, QStringLiteral("north_east")},
                     ChipData{CrudCashRegisterMovementModel::egress, QStringLiteral("south_west")}};
    // The chips write into the model's controller. The choice matters beyond its look: it decides
    // the sign under which the unsigned amount is recorded.
    chips.controller = &m_model->typeController;
    chips.role = appStyle::ChipsRole::raised;
    chips.initialValueReported = false;
    m_types = new CorvaneChoiceChips(chips, this);
    m_types->setObjectName(QStringLiteral("typeChips"));
    typeRow->addWidget(m_types);
    typeRow->addStretch(1);
    column->addLayout(typeRow);

    CorvaneTextField::Options amount;
    amount.label = QStringLiteral("Monto");
    amount.hint = QStringLiteral("Ingrese un monto...");
    amount.mode = CorvaneTextField::Mode::Amount;
    // The rule comes from the model's own reading of the amount, so the message in the field and
    // the check made in `create` cannot drift apart.
    amount.validator = CrudCashRegisterMovementModel::amountRule;
    amount.number = CrudCashRegisterMovementModel::amountBound;
    m_amount = new CorvaneTextField(&m_model->amountController, amount, this);
    m_amount->setObjectName(QStringLiteral("amountField"));
    column->addWidget(m_amount);

    // Both drop-downs are created without choices; the `refresh` call at the end of the
    // constructor supplies them.
    m_methods = formKit::dropDown(this, &m_model->methodController, {}, {},
                                  QStringLiteral("Seleccione un método de pago"), {});
    m_methods->setObjectName(QStringLiteral("methodDropDown"));
    column->addWidget(m_methods);
    m_registers = formKit::dropDown(this, &m_model->registerController, {}, {},
                                    QStringLiteral("Seleccione una caja"), {});
    m_registers->setObjectName(QStringLiteral("registerDropDown"));
    column->addWidget(m_registers);
    // A movement into a register without an open count is recorded, but belongs to no count: said
    // before it is saved, as the payment's dialog says it, with where a count is opened.
    m_noCount = new OpenCountNote(m_model->openCount(), QStringLiteral("El movimiento"), this);
    column->addWidget(m_noCount);

    CorvaneTextField::Options comment;
    comment.label = QStringLiteral("Comentario (Opcional)");
    comment.hint = QStringLiteral("Ingrese una comentario...");
    comment.mode = CorvaneTextField::Mode::MultiLine;
    comment.lines = 2;
    comment.bound = textBounds::of("CASH_REGISTER_MOVEMENTS", "cash_register_movement_comment");
    m_comment = new CorvaneTextField(&m_model->commentController, comment, this);
    m_comment->setObjectName(QStringLiteral("commentField"));
    column->addWidget(m_comment);
    // Set here and not beside the amount field, because the drop-down it points to does not exist
    // yet at that point.
    m_amount->setNext(m_methods);

    // With `this` as context the connection ends with the widget. The signal reports later changes
    // only, so the first filling needs the direct call below.
    connect(&session.appState(), &CvAppState::changed, this, &CrudCashRegisterMovementWidget::refresh);
    refresh();
}

CrudCashRegisterMovementWidget::~CrudCashRegisterMovementWidget() = default;

// Replaces the choices of both drop-downs with the model's current lists, pairing each record's
// identifier with its name. It can run at any time while the form is open, since it leaves the
// typed texts alone.
void CrudCashRegisterMovementWidget::refresh()
{
    m_methods->setChoices(choicesOf(m_model->paymentMethodOptions(), &PaymentMethodsStruct::paymentMethodId,
                                    &PaymentMethodsStruct::paymentMethodName));
    m_registers->setChoices(choicesOf(m_model->registerOptions(), &CashRegistersStruct::cashRegisterId,
                                      &CashRegistersStruct::cashRegisterName));
    m_typeLabel->setVisible(responsiveVisibility(this, {.phone = false, .tablet = false}));
}

// The label's visibility depends on the width, which can change without any app state change, so
// it is worked out here as well as in `refresh`. The flags hide it on phone and tablet widths,
// where the chips stand alone.
void CrudCashRegisterMovementWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_typeLabel->setVisible(responsiveVisibility(this, {.phone = false, .tablet = false}));
}

// Gives true when the model reports the movement as recorded. An amount that breaks its rule ends
// the attempt with false before the model is asked, so neither the later checks nor the request
// run.
QCoro::Task<bool> CrudCashRegisterMovementWidget::save()
{
    if (!m_amount->validate())
        co_return false;
    co_return co_await m_model->create(m_onChanged);
}

// The session is held by reference for as long as the dialog is open, so it must outlive this
// task. `look` is a local of the coroutine and therefore stays alive across the wait.
QCoro::Task<> CrudCashRegisterMovementWidget::openAndWait(CvSession &session, QWidget *parent,
                                                          std::function<QCoro::Task<>(bool)> onChanged)
{
    const RecordDialogFrame::Options look{.title = QStringLiteral("Nuevo movimiento"),
                                          .mainButtonText = QStringLiteral("Crear movimiento")};
    co_await RecordDialogFrame::openView<CrudCashRegisterMovementWidget>(session, parent, look,
                                                                         std::move(onChanged));
}
