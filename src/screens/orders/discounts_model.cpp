/*
 * Edits the stored discounts of one order: the fields start from the order's own numbers,
 * loadBalance() fetches what the client may spend, and save() checks the values and sends them in
 * one write. For an order with a client, save() sends nothing until loadBalance() has filled
 * m_availableBalance, so the load has to come first. Backend doubles become CvMoney before they
 * are compared and turn back into doubles only in the request. The model or the session can go
 * away during a request, so the code checks what it still needs afterwards.
 */
#include "screens/orders/discounts_model.h"

#include "actions/error_actions.h"
#include "actions/role_actions.h"
#include "actions/write_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/api_requests/api_calls/user_and_clients_group.h"
#include "backend/schema/util/text_bounds.h"
#include "kit/util/amount_text.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"

#include <QPointer>

const QString DiscountsModel::fixedKind = QStringLiteral("Monto Fijo");
const QString DiscountsModel::percentageKind = QStringLiteral("Porcentaje");

namespace {

// A number that does not convert becomes zero, so callers get an amount in every case.
CvMoney money(double backendNumber)
{
    return CvMoney::fromBackendNumber(backendNumber).value_or(CvMoney());
}

QCoro::Task<> refuse(CvSession &session, QString title, QString description)
{
    ErrorDialogRequest request;
    request.title = title;
    request.description = description;
    co_await session.prompts().showError(request);
}

} // namespace

// Members are built in declaration order, and the controllers are declared before m_order, so they
// read `order` before it is moved from; declaring m_order above them would break that. A stored
// percentage of 0 selects the fixed kind, also when the order has no discount.
DiscountsModel::DiscountsModel(CvSession &session, OrdersStruct order, QObject *parent)
    : CorvaneModel(parent), balanceController(amountText::fieldText(order.discountBalance())),
      radioButtonValue(
          std::optional<QString>(money(order.discountPercentage()).isZero() ? fixedKind : percentageKind)),
      fixedAmountController(amountText::fieldText(order.discountAmount())),
      percentageController(amountText::fieldText(order.discountPercentage())), m_session(session),
      m_order(std::move(order))
{
}

DiscountsModel::~DiscountsModel() = default;

CvMoney DiscountsModel::subtotal() const
{
    return money(m_order.orderSubtotal());
}

QCoro::Task<> DiscountsModel::loadBalance()
{
    if (!hasClient())
        co_return;
    QPointer<DiscountsModel> self(this);
    CvSession &session = m_session;
    const QPointer<CvSession> alive(&session);
    GetLastClientBalanceByCompanyCall::Args args;
    args.clientId = m_order.clientId();
    args.companyId = session.appState().currentCompany().company().companyId();
    const ApiCallResponse response =
        co_await UserAndClientsGroup::getLastClientBalanceByCompanyCall.call(session.api(), args);
    // The session is checked first because reporting a failed call needs only the session; the
    // model is needed only from the point where its members are written.
    if (!alive)
        co_return;
    if (!response.succeeded()) {
        co_await checkApiError(session, response);
        co_return;
    }
    if (!self)
        co_return;
    m_availableBalance = GetLastClientBalanceByCompanyCall::newestBalance(response.jsonBody);
    // With a balance of 150, a field holding "" or "0" becomes 150, while a stored or typed 40
    // stays.
    const QString typed = balanceController.value().trimmed();
    if (typed.isEmpty() || typed == QStringLiteral("0"))
        balanceController.setValue(amountText::fieldText(*m_availableBalance));
    emit changed();
}

const NumberBound DiscountsModel::balanceBound = numberBounds::of("ORDERS", "discount_balance");
const NumberBound DiscountsModel::discountBound = numberBounds::of("ORDERS", "discount_amount");
const NumberBound DiscountsModel::percentageBound = numberBounds::of("ORDERS", "discount_percentage");

std::optional<QString> DiscountsModel::balanceRule(const QString &text)
{
    const CvMoney::ParseResult balance =
        amountText::read(text, CvMoney::Sign::nonNegative, CvMoney(), balanceBound);
    if (!balance)
        return balance.error;
    return std::nullopt;
}

// "-5" passes here and is refused later by save() with a dialog naming the range; as a balance,
// "-5" already fails balanceRule() and save() returns without a dialog.
std::optional<QString> DiscountsModel::discountRule(const QString &text)
{
    const CvMoney::ParseResult discount =
        amountText::read(text, CvMoney::Sign::allowNegative, CvMoney(), discountBound);
    if (!discount)
        return discount.error;
    return std::nullopt;
}

QCoro::Task<bool> DiscountsModel::save()
{
    QPointer<DiscountsModel> self(this);
    CvSession &session = m_session;
    const QPointer<CvSession> alive(&session);
    // The range check below dereferences m_availableBalance and relies on this return.
    if (hasClient() && !m_availableBalance)
        co_return false;

    // An emptied field counts as 0; a text that is not an amount was already marked by the
    // field and sends nothing.
    const CvMoney::ParseResult balance =
        amountText::read(balanceController.value(), CvMoney::Sign::nonNegative, CvMoney());
    const CvMoney::ParseResult fixed =
        amountText::read(fixedAmountController.value(), CvMoney::Sign::allowNegative, CvMoney());
    const CvMoney::ParseResult percentage =
        amountText::read(percentageController.value(), CvMoney::Sign::allowNegative, CvMoney());
    // No choice, or a text other than percentageKind, counts as the fixed kind.
    const bool fixedChosen = radioButtonValue.value().value_or(fixedKind) != percentageKind;
    // Passing these rules is what makes it valid to dereference balance.value and the chosen
    // discount's value below. The other kind's text is not checked here, so its value must stay
    // untouched.
    if (balanceRule(balanceController.value()) ||
        discountRule(fixedChosen ? fixedAmountController.value() : percentageController.value()))
        co_return false;

    const QString range = QStringLiteral("Debe estar dentro del rango de 0 y ");
    if (hasClient() && (balance.value->isNegative() || *balance.value > *m_availableBalance)) {
        co_await refuse(session, QStringLiteral("El saldo a usar del cliente no es válido"),
                        range + amountText::fieldText(*m_availableBalance));
        co_return false;
    }
    // Both ends are allowed: with a subtotal of 200.00, 0 and 200.00 pass and 200.01 is refused.
    if (fixedChosen && (fixed.value->isNegative() || *fixed.value > subtotal())) {
        co_await refuse(session, QStringLiteral("El descuento no es válido"),
                        range + amountText::fieldText(subtotal()));
        co_return false;
    }
    // The percentage is held as money too, so 10000 cents is 100.00: 100 passes and 100.01 does
    // not.
    if (!fixedChosen && (percentage.value->isNegative() || *percentage.value > CvMoney::fromCents(10000))) {
        co_await refuse(session, QStringLiteral("El descuento no es válido"), range + QStringLiteral("100."));
        co_return false;
    }

    PatchApplyDiscountsToOrderCall::Args args;
    args.orderId = m_order.orderId();
    args.discountBalance = balance.value->toDouble();
    if (fixedChosen)
        args.discountAmount = fixed.value->toDouble();
    else
        args.discountPercentage = percentage.value->toDouble();
    const WriteAnswer applied =
        co_await runWrite(session, OrdersGroup::patchApplyDiscountsToOrderCall, args, AfterWrite::Nothing);
    if (!applied)
        co_return doneWith(applied);
    // Only the session is used after the write, so a closed dialog does not stop the rebuild. If
    // the session is gone the result is still true, because the discounts were written.
    if (alive)
        co_await rebuild(session);
    co_return true;
}
