/*
 * Records a manual cash movement whose amount is typed without a sign and gets one from the chosen
 * type. create checks the amount, the payment method, the register and then the open count, and
 * the first failure ends it with false before anything is sent. The open count model works from
 * the register controller, and its changes are passed on as this model's own, so a view needs to
 * listen to one object only.
 */
#include "screens/cash/crud_cash_register_movement_model.h"

#include "actions/error_actions.h"
#include "actions/write_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/cash_registers_group.h"
#include "backend/schema/util/cash_lookups.h"
#include "backend/schema/util/text_bounds.h"
#include "kit/util/amount_text.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"

// A new form starts as an egress with the other fields blank. registerController has to be
// constructed before m_openCount, which receives it.
CrudCashRegisterMovementModel::CrudCashRegisterMovementModel(CvSession &session, QObject *parent)
    : CorvaneModel(parent), typeController(QStringList{egress}, this), amountController(QString(), this),
      methodController(std::optional<QString>(QString()), this),
      registerController(std::optional<QString>(QString()), this), commentController(QString(), this),
      m_session(session), m_openCount(new OpenCountModel(session, registerController, this))
{
    connect(m_openCount, &OpenCountModel::changed, this, &CrudCashRegisterMovementModel::changed);
}

CrudCashRegisterMovementModel::~CrudCashRegisterMovementModel() = default;

QString CrudCashRegisterMovementModel::choiceChipsValue() const
{
    // value(0) gives an empty string when no type is selected, where indexing would go out of
    // range.
    return typeController.value().value(0);
}

void CrudCashRegisterMovementModel::setChoiceChipsValue(const QString &type)
{
    typeController.setValue(type.isEmpty() ? QStringList() : QStringList{type});
}

QList<PaymentMethodsStruct> CrudCashRegisterMovementModel::paymentMethodOptions() const
{
    const CvAppState &state = m_session.appState();
    return companyPaymentMethods(state.cacheManager(), state.currentCompany().company().companyId());
}

QList<CashRegistersStruct> CrudCashRegisterMovementModel::registerOptions() const
{
    const QString branchId = m_session.appState().currentCompany().branch().branchId();
    QList<CashRegistersStruct> options;
    for (const CashRegistersStruct &cashRegister : m_session.appState().cacheManager().cashRegisters())
        if (cashRegister.branchId() == branchId)
            options.append(cashRegister);
    return options;
}

const NumberBound CrudCashRegisterMovementModel::amountBound =
    numberBounds::of("CASH_REGISTER_MOVEMENTS", "cash_register_movement_amount");

CvMoney::ParseResult CrudCashRegisterMovementModel::readAmount(const QString &text)
{
    // Unlike the opening amount of a cash count, empty text is given no value to read as here. The
    // direction is never typed; signedAmount adds it later.
    return amountText::read(text, CvMoney::Sign::nonNegative, std::nullopt, amountBound);
}

std::optional<QString> CrudCashRegisterMovementModel::amountRule(const QString &text)
{
    const CvMoney::ParseResult typed = readAmount(text);
    if (!typed)
        return typed.error;
    return std::nullopt;
}

CvMoney CrudCashRegisterMovementModel::signedAmount(const QString &type, CvMoney typed)
{
    // Only income stays positive; any other type, an empty one included, turns negative. A typed
    // 50 becomes 50 as income and -50 as egress.
    return type == income ? typed : -typed;
}

bool CrudCashRegisterMovementModel::isDirty() const
{
    // The type and the register are left out, so changing only those does not count as unsaved
    // input.
    return !amountController.value().isEmpty() || !methodController.value().value_or(QString()).isEmpty() ||
           !commentController.value().isEmpty();
}

// The callback is taken by value so that it lives in the coroutine's frame until it is called
// after the awaited write.
QCoro::Task<bool> CrudCashRegisterMovementModel::create(std::function<QCoro::Task<>(bool)> onChanged)
{
    if (amountRule(amountController.value()))
        co_return false;
    const CvMoney::ParseResult typed = readAmount(amountController.value());
    const QString methodId = methodController.value().value_or(QString());
    if (methodId.isEmpty()) {
        ErrorDialogRequest missing;
        missing.title = QStringLiteral("Campo requerido");
        missing.description = QStringLiteral("Debes seleccionar un método de pago.");
        co_await m_session.prompts().showError(missing);
        co_return false;
    }
    const QString registerId = registerController.value().value_or(QString());
    if (registerId.isEmpty()) {
        ErrorDialogRequest missing;
        missing.title = QStringLiteral("Campo requerido");
        missing.description = QStringLiteral("Debes seleccionar una caja.");
        co_await m_session.prompts().showError(missing);
        co_return false;
    }

    const CvMoney amount = signedAmount(choiceChipsValue(), *typed.value);
    // The signed amount is split into two parts, neither of them negative, one of which is zero:
    // an income of 50 goes in as (50, 0) and an egress of 50 as (0, 50). A returned text is the
    // reason to refuse, shown before create gives up.
    if (const std::optional<QString> past = m_openCount->refusalFor(
            amount.isNegative() ? CvMoney() : amount, amount.isNegative() ? -amount : CvMoney())) {
        co_await valueRefusal(m_session, *past);
        co_return false;
    }

    PostCashRegisterMovementCall::Args args;
    args.cashRegisterId = registerId;
    // The sign carries the direction of the movement, so an egress of 50 is sent as -50.
    args.cashRegisterMovementAmount = amount.toDouble();
    args.paymentMethodId = methodId;
    args.cashRegisterMovementComment = commentController.value();
    args.branchId = m_session.appState().currentCompany().branch().branchId();
    const WriteAnswer recorded = co_await runWrite(
        m_session, CashRegistersGroup::postCashRegisterMovementCall, args, AfterWrite::Nothing);
    if (!recorded)
        co_return false;
    // Calling an empty std::function throws, hence the test. It runs only after a recorded write,
    // and create does not finish until it has.
    if (onChanged)
        co_await onChanged(true);
    co_return true;
}
