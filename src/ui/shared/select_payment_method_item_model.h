#pragma once

#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"
#include "kit/model/validators.h"
#include "kit/util/cv_money.h"

#include <QString>

#include <optional>

// One row of a payment method and its amount: the chosen method and the amount as typed. The
// amount rule is the screen's (a payment takes a sign, a cash count's closing does not); the
// amount reaches its owner only once it passes that rule, and until then the owner keeps the
// row's previous amount.
class SelectPaymentMethodItemModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectPaymentMethodItemModel)

public:
    SelectPaymentMethodItemModel(QString paymentMethodId, CvMoney amount, FieldValidator amountRule,
                                 QObject *parent = nullptr);
    ~SelectPaymentMethodItemModel() override;

    FormFieldController<std::optional<QString>> dropDownValueController;
    FormFieldController<QString> amountController;

    // The screen's rule for the amount field, which the field shows.
    const FieldValidator &amountRule() const { return m_amountRule; }
    // The typed amount, checked again by the rule; none while the rule is broken.
    std::optional<CvMoney> typedAmount() const;

private:
    FieldValidator m_amountRule;
};
