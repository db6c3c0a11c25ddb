#pragma once

#include "kit/model/corvane_model.h"
#include "screens/cash/crud_cash_register_movement_model.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>

class CorvaneChoiceChips;
class CorvaneDropDown;
class CorvaneTextField;
class CvSession;
class QLabel;

// The fields of "Nuevo movimiento": the type ("Ingreso" or "Egreso"), the amount, the payment
// method, the register (with a notice while it has no open count) and a comment. The record-dialog frame
// around them gives the title, the main button and the closing question.
class CrudCashRegisterMovementWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudCashRegisterMovementWidget)

public:
    CrudCashRegisterMovementWidget(CvSession &session, std::function<QCoro::Task<>(bool)> onChanged,
                                   QWidget *parent = nullptr);
    ~CrudCashRegisterMovementWidget() override;

    CrudCashRegisterMovementModel *model() const { return m_model.get(); }
    CorvaneChoiceChips *typeChips() const { return m_types; }
    CorvaneTextField *amountField() const { return m_amount; }
    CorvaneDropDown *methodDropDown() const { return m_methods; }
    CorvaneDropDown *registerDropDown() const { return m_registers; }
    CorvaneTextField *commentField() const { return m_comment; }
    // The notice shown while the chosen register has no open count.
    QLabel *noOpenCountNote() const { return m_noCount; }

    void refresh();
    // "Crear movimiento": the amount checked, then the model's sequence.
    QCoro::Task<bool> save();

    // These fields in their dialog frame over the window of `parent`; completes when it has closed.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent,
                                     std::function<QCoro::Task<>(bool)> onChanged);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ModelHolder<CrudCashRegisterMovementModel> m_model;
    std::function<QCoro::Task<>(bool)> m_onChanged;
    QLabel *m_typeLabel;
    CorvaneChoiceChips *m_types;
    CorvaneTextField *m_amount;
    CorvaneDropDown *m_methods;
    CorvaneDropDown *m_registers;
    QLabel *m_noCount;
    CorvaneTextField *m_comment;
};
