/*
 * Keeps one row's method and amount text in field controllers, filled from the owner's values, and
 * reads the text back as money only when the row's rule lets it through.
 */
#include "ui/shared/select_payment_method_item_model.h"

#include "kit/util/amount_text.h"

SelectPaymentMethodItemModel::SelectPaymentMethodItemModel(QString paymentMethodId, CvMoney amount,
                                                           FieldValidator amountRule, QObject *parent)
    : CorvaneModel(parent),
      dropDownValueController(paymentMethodId.isEmpty() ? std::nullopt
                                                        : std::optional<QString>(paymentMethodId)),
      amountController(amountText::fieldText(amount)), m_amountRule(std::move(amountRule))
{
}

SelectPaymentMethodItemModel::~SelectPaymentMethodItemModel() = default;

std::optional<CvMoney> SelectPaymentMethodItemModel::typedAmount() const
{
    const QString typed = amountController.value();
    // A rule answers with a message when it refuses the text; without a rule the text goes
    // straight to reading.
    if (m_amountRule && m_amountRule(typed))
        return std::nullopt;
    // The rule has said which signs the screen takes; what passed it is read as it stands.
    return amountText::read(typed, CvMoney::Sign::allowNegative).value;
}
