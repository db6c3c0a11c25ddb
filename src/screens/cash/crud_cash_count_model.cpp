/*
 * Turns a chosen register, a typed opening amount and a comment into a request that opens a cash
 * count. The controllers hold the input, and create reads it when it runs: register first, then
 * amount, then the write. amountRule and create both go through readAmount, so the message the
 * field shows and the decision to send rest on the same parsing.
 */
#include "screens/cash/crud_cash_count_model.h"

#include "actions/write_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/cash_registers_group.h"
#include "backend/schema/util/text_bounds.h"
#include "kit/util/amount_text.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"

CrudCashCountModel::CrudCashCountModel(CvSession &session, QObject *parent)
    : CorvaneModel(parent), registerController(std::optional<QString>(QString()), this),
      amountController(QString(), this), commentController(QString(), this), m_session(session)
{
}

CrudCashCountModel::~CrudCashCountModel() = default;

QList<CashRegistersStruct> CrudCashCountModel::registerOptions() const
{
    const QString branchId = m_session.appState().currentCompany().branch().branchId();
    QList<CashRegistersStruct> options;
    for (const CashRegistersStruct &cashRegister : m_session.appState().cacheManager().cashRegisters())
        if (cashRegister.branchId() == branchId)
            options.append(cashRegister);
    return options;
}

const NumberBound CrudCashCountModel::amountBound = numberBounds::of("CASH_COUNTS", "initial_amount");

CvMoney::ParseResult CrudCashCountModel::readAmount(const QString &text)
{
    // The CvMoney() argument is what empty text reads as, so a blank field opens the count with
    // zero.
    return amountText::read(text, CvMoney::Sign::nonNegative, CvMoney(), amountBound);
}

std::optional<QString> CrudCashCountModel::amountRule(const QString &text)
{
    const CvMoney::ParseResult amount = readAmount(text);
    if (!amount)
        return amount.error;
    return std::nullopt;
}

QString CrudCashCountModel::amountBodyText(CvMoney amount)
{
    // Splitting whole cents keeps floating-point rounding out of the text. 150050 gives "1500" and
    // a rest of 50, so "1500.50"; 150005 is padded to "1500.05"; 150000 has no rest and stays
    // "1500".
    const qint64 cents = amount.cents();
    const QString whole = QString::number(cents / 100);
    if (cents % 100 == 0)
        return whole;
    return whole + QLatin1Char('.') + QStringLiteral("%1").arg(qAbs(cents % 100), 2, 10, QLatin1Char('0'));
}

bool CrudCashCountModel::isDirty() const
{
    return !registerController.value().value_or(QString()).isEmpty() || !amountController.value().isEmpty() ||
           !commentController.value().isEmpty();
}

QCoro::Task<bool> CrudCashCountModel::create()
{
    const QString registerId = registerController.value().value_or(QString());
    if (registerId.isEmpty()) {
        ErrorDialogRequest missing;
        missing.title = QStringLiteral("Dato requerido");
        missing.description =
            QStringLiteral("Selecciona la caja que deseas asociar con el arqueo de caja antes de proceder.");
        co_await m_session.prompts().showError(missing);
        co_return false;
    }
    // Must come before amount.value is dereferenced below, since a text that fails to parse has no
    // amount to send.
    if (amountRule(amountController.value()))
        co_return false;
    const CvMoney::ParseResult amount = readAmount(amountController.value());

    PostCashCountCall::Args args;
    args.cashRegisterId = registerId;
    args.initialAmount = amountBodyText(*amount.value);
    args.initialComment = commentController.value();
    const WriteAnswer created =
        co_await runWrite(m_session, CashRegistersGroup::postCashCountCall, args, AfterWrite::Nothing);
    co_return created.has_value();
}
