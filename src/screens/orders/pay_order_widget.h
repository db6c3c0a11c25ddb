#pragma once

#include "kit/controls/keyed_row_list.h"
#include "kit/model/corvane_model.h"
#include "kit/util/cv_money.h"
#include "screens/orders/pay_order_model.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class CorvaneDropDown;
class CvButtonWidget;
class CvSession;
class QLabel;
class QVBoxLayout;
class SelectPaymentMethodItemWidget;

// The fields of the dialog "Cobrar orden": the order's total, the cash register that receives
// the money and, for a total above 0, one row per payment method with the change line under
// them. The dialog's frame holds the title, the close control (which asks first while there are
// lines) and "Finalizar orden", which works only while the lines can pay the order.
class PayOrderWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PayOrderWidget)

public:
    PayOrderWidget(CvSession &session, QString orderId, CvMoney total, QString sectorId,
                   QWidget *parent = nullptr);
    ~PayOrderWidget() override;

    // Opens the dialog over `parent`'s window and completes when it has closed, paid or not.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent, QString orderId, CvMoney total,
                                     QString sectorId);

    PayOrderModel *model() const { return m_model.get(); }
    CorvaneDropDown *registerDropDown() const { return m_registers; }
    QList<SelectPaymentMethodItemWidget *> rows() const;
    // The change line as shown; empty while hidden.
    QString changeText() const;
    CvButtonWidget *addButton() const { return m_add; }
    // The notice that the chosen register has no open count; hidden otherwise.
    QLabel *noOpenCountNote() const { return m_noCount; }
    // The frame's "Finalizar orden", which this view enables.
    void setFinishButton(CvButtonWidget *button);
    // "Finalizar orden": only while the lines can pay the order, then the model's payment.
    QCoro::Task<bool> save();

private:
    // What one row shows: a visible line, by the key it keeps while it lives.
    struct ShownLine {
        quint64 key = 0;
        PayOrderModel::Line line;
        QList<PaymentMethodsStruct> methods;
    };
    void redraw();
    SelectPaymentMethodItemWidget *makeRow(const ShownLine &shown);

    ModelHolder<PayOrderModel> m_model;
    CorvaneDropDown *m_registers;
    QWidget *m_methods;
    QVBoxLayout *m_rowColumn;
    QLabel *m_change;
    CvButtonWidget *m_add;
    QLabel *m_noCount;
    QPointer<CvButtonWidget> m_finish;
    std::unique_ptr<KeyedRowList<ShownLine, SelectPaymentMethodItemWidget>> m_rows;
};
