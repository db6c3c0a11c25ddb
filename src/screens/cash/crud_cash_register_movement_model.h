#pragma once

#include "backend/schema/structs/cash_registers_struct.h"
#include "backend/schema/structs/payment_methods_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"
#include "kit/model/number_bound.h"
#include "kit/util/cv_money.h"
#include "ui/shared/open_count_model.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class CvSession;

// "Nuevo movimiento": an income ("Ingreso") or an expense ("Egreso") of money in a register of
// the current branch, by one payment method. The amount is typed without a sign and read as
// money; the chosen type gives the sign, so what is typed is what is recorded.
class CrudCashRegisterMovementModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudCashRegisterMovementModel)

public:
    explicit CrudCashRegisterMovementModel(CvSession &session, QObject *parent = nullptr);
    ~CrudCashRegisterMovementModel() override;

    static inline const QString income = QStringLiteral("Ingreso");
    static inline const QString egress = QStringLiteral("Egreso");

    FormFieldController<QStringList> typeController;
    FormFieldController<QString> amountController;
    FormFieldController<std::optional<QString>> methodController;
    FormFieldController<std::optional<QString>> registerController;
    FormFieldController<QString> commentController;

    // The chosen type; "Egreso" until another is chosen.
    QString choiceChipsValue() const;
    void setChoiceChipsValue(const QString &type);

    // The company's cached methods a movement may use (never the change method), and the current
    // branch's cached registers, in the cache's order.
    QList<PaymentMethodsStruct> paymentMethodOptions() const;
    QList<CashRegistersStruct> registerOptions() const;
    // The typed amount (required, no sign, as large as a movement keeps), or why it is not one.
    static CvMoney::ParseResult readAmount(const QString &text);
    static const NumberBound amountBound;
    // The amount field's rule: the message of `readAmount`, none when the text reads.
    static std::optional<QString> amountRule(const QString &text);
    // The amount recorded for `typed` under `type`: negative for an expense.
    static CvMoney signedAmount(const QString &type, CvMoney typed);
    // An amount typed, a method chosen or a comment written.
    bool isDirty() const;

    // Whether the chosen register has an open count: a movement into a register without one is
    // recorded all the same but belongs to no count, which the dialog says before it is saved.
    OpenCountModel *openCount() const { return m_openCount; }

    // "Crear movimiento": true when the movement was recorded, after `onChanged(true)` ran.
    // Checks in turn the amount (the field says why), the method and the register (each a
    // "Campo requerido" dialog), and that the amount keeps the open count's figures within their
    // bound; nothing is sent until all pass, and a refusal keeps the input.
    QCoro::Task<bool> create(std::function<QCoro::Task<>(bool)> onChanged);

signals:
    void changed();

private:
    CvSession &m_session;
    OpenCountModel *m_openCount;
};
