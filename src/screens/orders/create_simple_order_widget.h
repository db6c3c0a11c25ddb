#pragma once

#include "kit/model/corvane_model.h"
#include "kit/util/busy_action.h"
#include "screens/orders/create_simple_order_model.h"

#include <QCoroTask>
#include <QFrame>
#include <QTimer>

class CorvaneIconButton;
class CorvaneTextField;
class CvButtonWidget;
class CvSession;
class QLabel;

// The dialog "Crear una orden simple": the amount, the summary with the loyalty redemption and
// the total, "Canjear saldo" / "Editar" (the redemption dialog) and "Imprimir QR" / "Cerrar
// orden", which creates the order paid at once. Closing asks first once anything was entered.
class CreateSimpleOrderWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateSimpleOrderWidget)

public:
    CreateSimpleOrderWidget(CvSession &session, QString sectorId, CvAsyncAction onDone,
                            QWidget *parent = nullptr);
    ~CreateSimpleOrderWidget() override;

    // Opens the dialog over `parent`'s window; when this device's defaults are missing it tells
    // the user first and closes unless they were set meanwhile. Completes when it has closed.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent, QString sectorId,
                                     CvAsyncAction onDone);

    CreateSimpleOrderModel *model() const { return m_model.get(); }
    CorvaneTextField *amountField() const { return m_amount; }
    // The buttons as they show now ("Canjear saldo" or "Editar"; "Imprimir QR" or "Cerrar orden").
    CvButtonWidget *redemptionButton() const;
    CvButtonWidget *mainButton() const;
    CorvaneIconButton *closeButton() const { return m_close; }
    // The summary's lines as "label|value".
    QStringList summaryLines() const;

    QCoro::Task<> requestClose();
    QCoro::Task<> redeem();
    QCoro::Task<> create();

signals:
    void finished();

private:
    void redraw();

    CvSession &m_session;
    ModelHolder<CreateSimpleOrderModel> m_model;
    CorvaneTextField *m_amount;
    QWidget *m_discounts;
    QLabel *m_discountValue;
    QLabel *m_totalValue;
    CvButtonWidget *m_redeem;
    CvButtonWidget *m_edit;
    CvButtonWidget *m_print;
    CvButtonWidget *m_closeOrder;
    CorvaneIconButton *m_close;
    QTimer m_amountTimer;
};
