#pragma once

#include "kit/model/corvane_model.h"
#include "screens/cash/crud_cash_count_model.h"

#include <QCoroTask>
#include <QWidget>

class CorvaneDropDown;
class CorvaneTextField;
class CvSession;

// The fields of "Nuevo Arqueo de Caja": the register, the opening amount and a comment. The
// record-dialog frame around them gives the title, the main button and the closing question.
class CrudCashCountWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudCashCountWidget)

public:
    explicit CrudCashCountWidget(CvSession &session, QWidget *parent = nullptr);
    ~CrudCashCountWidget() override;

    CrudCashCountModel *model() const { return m_model.get(); }
    CorvaneDropDown *registerDropDown() const { return m_registers; }
    CorvaneTextField *amountField() const { return m_amount; }
    CorvaneTextField *commentField() const { return m_comment; }

    void refresh();
    // "Crear arqueo de caja": the amount checked, then the model's sequence.
    QCoro::Task<bool> save();

    // These fields in their dialog frame over the window of `parent`; completes when it has closed.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent);

private:
    CvSession &m_session;
    ModelHolder<CrudCashCountModel> m_model;
    CorvaneDropDown *m_registers;
    CorvaneTextField *m_amount;
    CorvaneTextField *m_comment;
};
