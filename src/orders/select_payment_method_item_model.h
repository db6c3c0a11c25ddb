#pragma once

#include "corvane/model/corvane_model.h"
#include "corvane/model/form_field_controller.h"
#include "corvane/util/cv_money.h"

#include <QString>

#include <optional>

// One payment row: the chosen method and the amount as typed. The amount reaches its owner only
// once it reads as money; until then the row keeps its previous amount there.
class SelectPaymentMethodItemModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectPaymentMethodItemModel)

public:
    SelectPaymentMethodItemModel(QString paymentMethodId, CvMoney amount, QObject *parent = nullptr);
    ~SelectPaymentMethodItemModel() override;

    FormFieldController<std::optional<QString>> dropDownValueController;
    FormFieldController<QString> amountController;

    // The typed amount (a sign allowed), or the message for the user.
    CvMoney::ParseResult typedAmount() const;
};
