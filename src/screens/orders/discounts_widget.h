#pragma once

#include "backend/schema/structs/orders_struct.h"
#include "kit/model/corvane_model.h"
#include "screens/orders/discounts_model.h"

#include <QCoroTask>
#include <QWidget>

class CorvaneRadioButton;
class CorvaneTextField;
class CvSession;
class QLabel;

// The fields of the dialog "Descuentos" of a closed order: the subtotal, the client's balance
// and the part of it to use (only when the order has a client), and the fixed or percentage
// discount. The frame's "Aplicar descuentos" validates the fields and saves; its close control
// leaves at once without saving.
class DiscountsWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DiscountsWidget)

public:
    DiscountsWidget(CvSession &session, OrdersStruct order, QWidget *parent = nullptr);
    ~DiscountsWidget() override;

    // These fields in their dialog frame over the window of `parent`; completes when it has closed.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent, OrdersStruct order);

    DiscountsModel *model() const { return m_model.get(); }
    CorvaneTextField *balanceField() const { return m_balance; }
    CorvaneTextField *fixedField() const { return m_fixed; }
    CorvaneTextField *percentageField() const { return m_percentage; }
    CorvaneRadioButton *kindChooser() const { return m_kind; }
    QString availableBalanceText() const;

    // The field checks, then the model's save.
    QCoro::Task<bool> save();

private:
    void redraw();

    ModelHolder<DiscountsModel> m_model;
    QLabel *m_available = nullptr;
    CorvaneTextField *m_balance = nullptr;
    CorvaneRadioButton *m_kind;
    CorvaneTextField *m_fixed;
    CorvaneTextField *m_percentage;
};
