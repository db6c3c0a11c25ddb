/*
 * Holds the starting method and amount of one payment row for its input fields and reads the typed
 * amount back as money.
 */
#include "orders/select_payment_method_item_model.h"

#include "corvane/util/amount_text.h"

// An empty method ID becomes "nothing selected" instead of a selection of an empty text.
SelectPaymentMethodItemModel::SelectPaymentMethodItemModel(QString paymentMethodId, CvMoney amount,
                                                           QObject *parent)
    : CorvaneModel(parent),
      dropDownValueController(paymentMethodId.isEmpty() ? std::nullopt
                                                        : std::optional<QString>(paymentMethodId)),
      amountController(amountText::fieldText(amount))
{
}

SelectPaymentMethodItemModel::~SelectPaymentMethodItemModel() = default;

CvMoney::ParseResult SelectPaymentMethodItemModel::typedAmount() const
{
    return amountText::read(amountController.value(), CvMoney::Sign::allowNegative);
}
