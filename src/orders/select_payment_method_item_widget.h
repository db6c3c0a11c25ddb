#pragma once

#include "backend/schema/structs/payment_methods_struct.h"
#include "corvane/model/corvane_model.h"
#include "corvane/util/busy_action.h"
#include "corvane/util/cv_money.h"
#include "orders/select_payment_method_item_model.h"

#include <QCoroTask>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <functional>

class CorvaneDropDown;
class CorvaneIconButton;
class CorvaneTextField;

// One payment row: a payment method, its amount and a remove button. The method and the amount
// are taken once, when the row is made; the owner makes the rows anew when its lines change.
// An amount reaches the owner 50 ms after the last keystroke, and only when it reads as money
// (otherwise the field says why and the owner keeps the previous amount).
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
    };

    explicit SelectPaymentMethodItemWidget(Options options, QWidget *parent = nullptr);
    ~SelectPaymentMethodItemWidget() override;

    SelectPaymentMethodItemModel *model() const { return m_model.get(); }
    CorvaneDropDown *methodDropDown() const { return m_dropDown; }
    CorvaneTextField *amountField() const { return m_amount; }
    CorvaneIconButton *removeButton() const { return m_remove; }

    // Hands on an amount still waiting for its 50 ms, so that a press that rebuilds or sends the
    // lines right after typing (faster than the wait) does not lose it.
    void settlePendingAmount();

private:
    void amountSettled();

    Options m_options;
    ModelHolder<SelectPaymentMethodItemModel> m_model;
    CorvaneDropDown *m_dropDown;
    CorvaneTextField *m_amount;
    CorvaneIconButton *m_remove;
    QTimer m_amountTimer;
};
