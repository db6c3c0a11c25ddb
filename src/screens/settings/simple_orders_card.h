#pragma once

#include "ui/shared/settings_card.h"

class CvAppState;
class CvSession;
class QLabel;

// "Configuración de órdenes simples": the names of this device's default cash register and
// payment method ("Sin configurar" when unset or not among the cached ones), and "Configurar",
// which opens the simple-order settings and stays busy until they close.
class SimpleOrdersCard final : public SettingsCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SimpleOrdersCard)

public:
    explicit SimpleOrdersCard(const SettingsCardContext &context, QWidget *parent = nullptr);

    void refresh() override;

    // The default's name: found by its id in the whole cached list, whatever its branch or
    // company; "Sin configurar" for no id or an id the list does not hold.
    static QString registerName(const CvAppState &state);
    static QString methodName(const CvAppState &state);

    QLabel *registerLine() const { return m_register; }
    QLabel *methodLine() const { return m_method; }

private:
    CvSession &m_session;
    QLabel *m_register;
    QLabel *m_method;
};
