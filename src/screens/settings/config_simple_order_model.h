#pragma once

#include "backend/schema/structs/cash_registers_struct.h"
#include "backend/schema/structs/payment_methods_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class CvAppState;
class CvSession;

// The defaults every simple order of this device uses: the cash register that receives the
// money and the payment method it is paid with. Both are preferences of this installation, kept
// in the application state's preferences record and its secure store; nothing goes to the
// backend. The choices start as the stored ids (none when absent), even an id that is no longer
// offered, and a save stores them as they are: nothing is validated.
class ConfigSimpleOrderModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfigSimpleOrderModel)

public:
    static constexpr const char *helpPath = "/menu/ordenes/ordenes-simples";

    explicit ConfigSimpleOrderModel(CvSession &session, QObject *parent = nullptr);
    ~ConfigSimpleOrderModel() override;

    // The registers of the current branch's simple sector (the first sector of the branch marked
    // simple, in the cache's order), in the cache's order; none when the branch has no simple
    // sector.
    static QList<CashRegistersStruct> offeredRegistersIn(const CvAppState &state);
    // The current company's payment methods but the change method, active or not, in the cache's
    // order.
    static QList<PaymentMethodsStruct> offeredMethodsIn(const CvAppState &state);
    QList<CashRegistersStruct> offeredRegisters() const;
    QList<PaymentMethodsStruct> offeredMethods() const;

    FormFieldController<std::optional<QString>> cashRegisterController;  // "Caja"
    FormFieldController<std::optional<QString>> paymentMethodController; // "Método de Pago"

    // The chosen ids ("" for none).
    QString selectedCashRegisterId() const;
    QString selectedPaymentMethodId() const;
    // Whether a choice differs from what is stored (absent as empty); closing asks first then.
    bool isDirty() const;

    // "Guardar cambios": stores both choices in the preferences record, which writes itself to
    // the secure store; the views are not told. Always true: nothing here can fail.
    QCoro::Task<bool> save();
    // The manual's page on simple orders.
    QCoro::Task<> openHelp();

signals:
    void changed();

private:
    CvSession &m_session;
};
