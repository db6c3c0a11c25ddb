#pragma once

#include "kit/animation_info.h"
#include "kit/model/corvane_model.h"
#include "screens/orders/arg_invoice_model.h"

#include <QAbstractAnimation>
#include <QCoroTask>
#include <QFrame>
#include <QString>

#include <optional>

class CorvaneIconButton;
class CorvaneRadioButton;
class CorvaneTextField;
class CvButtonWidget;
class CvSession;
class QLabel;
class QVBoxLayout;

// The sheet "Generar Factura Electrónica" of one order: the buyer's tax condition, the invoice
// letter it gives, the buyer's CUIT or CUIL when one is needed, and the button that asks the
// backend to issue the invoice. It closes with the issued invoice, or with none when the user
// leaves (asked first when something was chosen or typed). While the tax authority is being
// waited for, the sheet says so and cannot be closed, so that an issued invoice always reaches
// the caller.
class ArgInvoiceWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ArgInvoiceWidget)

public:
    ArgInvoiceWidget(CvSession &session, QString orderId, QWidget *parent = nullptr);
    ~ArgInvoiceWidget() override;

    // Shows the sheet over `parent`'s window and waits until it closes; gives the issued
    // invoice, or none.
    static QCoro::Task<std::optional<ArgInvoicesStruct>> openAndWait(CvSession &session, QWidget *parent,
                                                                     QString orderId);

    ArgInvoiceModel *model() const { return m_model.get(); }
    CorvaneRadioButton *conditionGroup() const { return m_conditions; }
    // None while no condition that needs a document is chosen.
    CorvaneTextField *documentField() const;
    QLabel *invoiceTypeLabel() const { return m_invoiceType; }
    QLabel *waitingLabel() const { return m_waiting; }
    bool showsWaiting() const;
    CvButtonWidget *issueButton() const { return m_issueButton; }
    CorvaneIconButton *closeButton() const { return m_closeButton; }
    // The invoice the sheet closed with; none before, or when it closed without one.
    const std::optional<ArgInvoicesStruct> &issuedInvoice() const { return m_issued; }

    // The close button: closes at once when nothing was chosen or typed, otherwise asks first.
    // Does nothing while the request runs.
    QCoro::Task<> requestClose();
    // The issue button's action.
    QCoro::Task<> issue();

signals:
    // Emitted once, when the sheet is done.
    void finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void redraw();
    void finish(std::optional<ArgInvoicesStruct> invoice);

    CvSession &m_session;
    ModelHolder<ArgInvoiceModel> m_model;
    AnimationInfo m_textOnPageLoadAnimation;
    QVBoxLayout *m_column;
    CorvaneIconButton *m_closeButton;
    CorvaneRadioButton *m_conditions;
    QLabel *m_invoiceType;
    QWidget *m_documentHolder;
    CorvaneTextField *m_documentField = nullptr;
    QWidget *m_waitingHolder;
    QLabel *m_waiting;
    CvButtonWidget *m_issueButton;
    bool m_wasWaiting = false;
    bool m_finished = false;
    bool m_asking = false;
    std::optional<ArgInvoicesStruct> m_issued;
};
