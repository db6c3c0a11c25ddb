#pragma once

#include "backend/schema/structs/payment_methods_struct.h"
#include "ui/shared/settings_card.h"

#include <memory>

class CvButtonWidget;
class CvSession;
class EmptyListWidget;
class SetupRowWidget;
template <typename Record, typename Row> class KeyedRowList;

// "Métodos de Pago": the company's payment methods from the cache (by name), whatever branch is
// chosen; the change methods are never listed. A method's pencil opens the payment method
// dialog; the methods every company starts with show the "Predeterminado" tag instead. "Crear
// método de pago" opens the dialog empty.
class PaymentMethodsCard final : public SettingsCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaymentMethodsCard)

public:
    explicit PaymentMethodsCard(const SettingsCardContext &context, QWidget *parent = nullptr);
    ~PaymentMethodsCard() override;

    void refresh() override;

    QList<SetupRowWidget *> rows() const;
    EmptyListWidget *placeholder() const { return m_empty; }
    CvButtonWidget *createButton() const { return m_create; }

private:
    using Rows = KeyedRowList<PaymentMethodsStruct, SetupRowWidget>;

    CvSession &m_session;
    EmptyListWidget *m_empty;
    std::unique_ptr<Rows> m_rows;
    CvButtonWidget *m_create;
};
