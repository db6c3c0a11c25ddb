/*
 * Binds a drop-down and two text fields to the model's controllers and hands saving over to the
 * model. The register choices come from refresh, which runs once at construction and again on each
 * app state change. save validates the amount field before it awaits create, and openAndWait shows
 * the whole view inside a record dialog.
 */
#include "screens/cash/crud_cash_count_widget.h"

#include "app_state.h"
#include "backend/schema/util/text_bounds.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/theme/app_style.h"
#include "session/cv_session.h"
#include "ui/shared/form_kit.h"
#include "ui/shared/record_dialog_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CrudCashCountWidget::CrudCashCountWidget(CvSession &session, QWidget *parent)
    : QWidget(parent), m_session(session), m_model(this, nullptr, session)
{
    setObjectName(QStringLiteral("CrudCashCountWidget"));
    // A press that hits no control takes the keyboard focus away from the fields.
    setFocusPolicy(Qt::ClickFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_registers = formKit::dropDown(this, &m_model->registerController, {}, {},
                                    QStringLiteral("Seleeccione una caja"), {});
    m_registers->setObjectName(QStringLiteral("registerDropDown"));
    column->addWidget(m_registers);

    auto *amountRow = new QHBoxLayout;
    amountRow->setSpacing(8);
    amountRow->addWidget(
        appStyle::iconLabel(QStringLiteral("payments"), 24, appStyle::Tone::secondaryText, this), 0,
        Qt::AlignVCenter);
    CorvaneTextField::Options amount;
    amount.label = QStringLiteral("Monto inicial");
    amount.hint = QStringLiteral("Monto inicial");
    amount.mode = CorvaneTextField::Mode::Amount;
    // Blank is allowed because the model reads it as zero.
    amount.emptyAmountAllowed = true;
    amount.validator = CrudCashCountModel::amountRule;
    amount.number = CrudCashCountModel::amountBound;
    m_amount = new CorvaneTextField(&m_model->amountController, amount, this);
    m_amount->setObjectName(QStringLiteral("amountField"));
    amountRow->addWidget(m_amount, 1);
    column->addLayout(amountRow);

    CorvaneTextField::Options comment;
    comment.label = QStringLiteral("Comentarios (Opcional)");
    comment.hint = QStringLiteral("Ingrese un comentario...");
    comment.mode = CorvaneTextField::Mode::MultiLine;
    comment.lines = 2;
    // create passes the comment on as it stands, so its limit is set here on the field.
    comment.bound = textBounds::of("CASH_COUNTS", "initial_comment");
    m_comment = new CorvaneTextField(&m_model->commentController, comment, this);
    m_comment->setObjectName(QStringLiteral("commentField"));
    column->addWidget(m_comment);
    // Needs m_comment to exist already, so it comes after both fields are built.
    m_amount->setNext(m_comment->input());

    // Having this widget as the receiver ends the connection when the widget is destroyed, even if
    // the app state lives on.
    connect(&session.appState(), &CvAppState::changed, this, &CrudCashCountWidget::refresh);
    refresh();
}

CrudCashCountWidget::~CrudCashCountWidget() = default;

void CrudCashCountWidget::refresh()
{
    // The id is the value create later sends, while the name is what the user reads.
    m_registers->setChoices(choicesOf(m_model->registerOptions(), &CashRegistersStruct::cashRegisterId,
                                      &CashRegistersStruct::cashRegisterName));
}

QCoro::Task<bool> CrudCashCountWidget::save()
{
    // create turns down a bad amount without a dialog, so the field has to show the reason first.
    // A bad amount is therefore reported before a missing register.
    if (!m_amount->validate())
        co_return false;
    co_return co_await m_model->create();
}

QCoro::Task<> CrudCashCountWidget::openAndWait(CvSession &session, QWidget *parent)
{
    // Kept as a local of the coroutine, so the options stay alive while the dialog is awaited.
    const RecordDialogFrame::Options look{.title = QStringLiteral("Nuevo Arqueo de Caja"),
                                          .mainButtonText = QStringLiteral("Crear arqueo de caja")};
    co_await RecordDialogFrame::openView<CrudCashCountWidget>(session, parent, look);
}
