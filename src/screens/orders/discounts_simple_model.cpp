/*
 * Holds the client and the typed redemption for a simple order, previews the balance left, and
 * passes an accepted redemption to a callback. The client and balance live in the embedded
 * picker's model, whose changes are re-emitted here together with those of the field, so a view
 * listens to one signal.
 */
#include "screens/orders/discounts_simple_model.h"

#include "kit/util/amount_text.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"

#include <QPointer>

DiscountsSimpleModel::DiscountsSimpleModel(CvSession &session, CvMoney subtotal,
                                           std::optional<CvMoney> redemption,
                                           RedemptionChanged onRedemptionChanged, QObject *parent)
    : CorvaneModel(parent), redemptionController(redemption ? amountText::fieldText(*redemption) : QString()),
      m_session(session), m_subtotal(subtotal), m_onRedemptionChanged(std::move(onRedemptionChanged)),
      m_selectClientModel(new SelectClientModel(session, this))
{
    connect(m_selectClientModel, &SelectClientModel::changed, this, &DiscountsSimpleModel::changed);
    connect(&redemptionController, &FormFieldNotifier::valueChanged, this, &DiscountsSimpleModel::changed);
}

DiscountsSimpleModel::~DiscountsSimpleModel() = default;

CvMoney DiscountsSimpleModel::typedRedemption() const
{
    return amountText::read(redemptionController.value()).value.value_or(CvMoney());
}

// With a balance of 100, typing 150 gives -50, shown as 0; a negative redemption of -20 would give
// 120, capped at 100.
std::optional<CvMoney> DiscountsSimpleModel::after() const
{
    const std::optional<CvMoney> &balance = m_selectClientModel->balance();
    if (!balance)
        return std::nullopt;
    const CvMoney left = *balance - typedRedemption();
    if (left.isNegative())
        return CvMoney();
    return left > *balance ? *balance : left;
}

QCoro::Task<bool> DiscountsSimpleModel::apply()
{
    const std::optional<CvMoney> balance = m_selectClientModel->balance();
    if (!balance || !hasClient())
        co_return false;
    const CvMoney redemption = typedRedemption();
    const QString range = QStringLiteral("Debe estar dentro del rango de 0 y ");
    ErrorDialogRequest request;
    // A text that does not read counts as 0 and is refused here as well. With a balance of 80 and
    // a subtotal of 50, 90 gets the first message, 60 the second, and 50 is accepted.
    if (redemption <= CvMoney() || redemption > *balance) {
        request.title = QStringLiteral("El saldo a usar del cliente no es válido");
        request.description = range + amountText::fieldText(*balance);
    } else if (redemption > m_subtotal) {
        request.title = QStringLiteral("El descuento es mayor al subtotal");
        request.description = range + amountText::fieldText(m_subtotal);
    }
    if (!request.title.isEmpty()) {
        co_await m_session.prompts().showError(request);
        co_return false;
    }
    const QString clientId = m_selectClientModel->client()->clientId();
    // The local copy keeps the function and its captures alive while it is suspended, even if this
    // model is destroyed meanwhile. Without a callback, apply() still returns true.
    const RedemptionChanged callback = m_onRedemptionChanged;
    if (callback)
        co_await callback(redemption, clientId);
    co_return true;
}

QCoro::Task<> DiscountsSimpleModel::clientRemoved()
{
    // Copied for the same reason as in apply(); two empty optionals tell the order to drop both
    // amount and client.
    const RedemptionChanged callback = m_onRedemptionChanged;
    if (callback) {
        const std::optional<CvMoney> noAmount;
        const std::optional<QString> noClient;
        co_await callback(noAmount, noClient);
    }
}
