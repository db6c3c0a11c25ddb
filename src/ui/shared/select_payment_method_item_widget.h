#pragma once

#include "backend/schema/structs/payment_methods_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/model/validators.h"
#include "kit/util/busy_action.h"
#include "kit/util/cv_money.h"
#include "ui/shared/select_payment_method_item_model.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <functional>

class CorvaneDropDown;
class QBoxLayout;
class CorvaneIconButton;
class CorvaneTextField;

// One row of a payment method, its amount and a remove button: a line of an order's payment or
// of a cash count's closing. The row lives as long as its line: when other lines change it is
// updated in place (the methods it offers), so what the cashier is typing stays. The amount
// follows the screen's rule (`amountRule`, a named function of the screen's model). Every edit
// of the amount reaches the owner at once when it passes the rule (otherwise the field says why
// and the owner keeps the previous amount). A field the cashier is not typing in shows its
// readable amount in the field's own form ("1000,10" becomes "1000.1"): once left, and when a
// line is added or removed.
class SelectPaymentMethodItemWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectPaymentMethodItemWidget)

public:
    struct Options {
        CvAsyncAction onRemoved;
        std::function<QCoro::Task<>(CvMoney)> onAmountChanged;
        std::function<QCoro::Task<>(QString)> onPaymentMethodChanged;
        QString paymentMethodId;
        CvMoney amount;
        QList<PaymentMethodsStruct> paymentMethods;
        // The screen's rule for the amount: the text and the message, or none when it passes.
        FieldValidator amountRule;
        // The largest amount the line's column keeps, which the field stops at.
        NumberBound amountBound;
    };

    explicit SelectPaymentMethodItemWidget(Options options, QWidget *parent = nullptr);
    ~SelectPaymentMethodItemWidget() override;

    SelectPaymentMethodItemModel *model() const { return m_model.get(); }
    CorvaneDropDown *methodDropDown() const { return m_dropDown; }
    CorvaneTextField *amountField() const { return m_amount; }
    CorvaneIconButton *removeButton() const { return m_remove; }

    // Offers other methods in place (those the other rows left free); the chosen one stays.
    void setPaymentMethods(const QList<PaymentMethodsStruct> &paymentMethods);
    // Shows the amount in the field's own form, unless the cashier is typing in the field or the
    // field reads as another amount.
    void tidyAmount();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void amountEdited();

    Options m_options;
    ModelHolder<SelectPaymentMethodItemModel> m_model;
    CorvaneDropDown *m_dropDown;
    CorvaneTextField *m_amount;
    CorvaneIconButton *m_remove;
    // The method and the amount side by side, or the amount under the method in a narrow dialog.
    QBoxLayout *m_row;
};
