#include "ui/shared/select_payment_method_item_model.h"

#include "kit/util/amount_text.h"

SelectPaymentMethodItemModel::SelectPaymentMethodItemModel(QString paymentMethodId, CvMoney amount,
                                                           QObject *parent)
    : CorvaneModel(parent),
      dropDownValueController(paymentMethodId.isEmpty() ? std::nullopt
                                                        : std::optional<QString>(paymentMethodId)),
      amountController(amountText::fieldText(amount))
{
}

SelectPaymentMethodItemModel::~SelectPaymentMethodItemModel() = default;

std::optional<QString> SelectPaymentMethodItemModel::amountRule(const QString &text)
{
    const CvMoney::ParseResult amount = amountText::read(text, CvMoney::Sign::allowNegative);
    if (!amount)
        return amount.error;
    return std::nullopt;
}

std::optional<CvMoney> SelectPaymentMethodItemModel::typedAmount() const
{
    if (amountRule(amountController.value()))
        return std::nullopt;
    return amountText::read(amountController.value(), CvMoney::Sign::allowNegative).value;
}
