#pragma once

#include "backend/schema/structs/cash_registers_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"
#include "kit/model/number_bound.h"
#include "kit/util/cv_money.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class CvSession;

// "Nuevo Arqueo de Caja": opens a cash count on a register of the current branch with the amount
// in the drawer and an optional comment. The amount is read as money ("1500,50" and "1500.50"
// alike; empty is 0) and sent as its exact decimal text.
class CrudCashCountModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudCashCountModel)

public:
    explicit CrudCashCountModel(CvSession &session, QObject *parent = nullptr);
    ~CrudCashCountModel() override;

    FormFieldController<std::optional<QString>> registerController;
    FormFieldController<QString> amountController;
    FormFieldController<QString> commentController;

    // The current branch's cached registers, in the cache's order.
    QList<CashRegistersStruct> registerOptions() const;
    // The typed opening amount: 0 when empty, else the amount (as large as a count keeps) or why it
    // is not one.
    static CvMoney::ParseResult readAmount(const QString &text);
    static const NumberBound amountBound;
    // The amount field's rule: the message of `readAmount`, none when the text reads.
    static std::optional<QString> amountRule(const QString &text);
    // The text an amount travels as ("0", "1500", "1500.50").
    static QString amountBodyText(CvMoney amount);
    // A register chosen, or an amount or a comment typed.
    bool isDirty() const;

    // "Crear arqueo de caja": true when the count was opened. Without a register it says
    // "Dato requerido" and sends nothing; an amount that does not read sends nothing (the field
    // says why); a refusal shows the backend's message. The input stays in every case.
    QCoro::Task<bool> create();

private:
    CvSession &m_session;
};
