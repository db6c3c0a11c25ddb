#pragma once

#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"
#include "kit/util/cv_money.h"

#include <QString>

#include <optional>

// One payment row: the chosen method and the amount as typed. The amount reaches its owner only
// once it passes the amount rule; until then the row keeps its previous amount there.
class SelectPaymentMethodItemModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectPaymentMethodItemModel)

public:
    SelectPaymentMethodItemModel(QString paymentMethodId, CvMoney amount, QObject *parent = nullptr);
    ~SelectPaymentMethodItemModel() override;

    FormFieldController<std::optional<QString>> dropDownValueController;
    FormFieldController<QString> amountController;

    // The amount field's rule: an amount of money, a sign allowed (the change line is negative);
    // otherwise the money reader's message.
    static std::optional<QString> amountRule(const QString &text);
    // The typed amount, checked again by the rule; none while the rule is broken.
    std::optional<CvMoney> typedAmount() const;
};
