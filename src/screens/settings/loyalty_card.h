#pragma once

#include "ui/shared/settings_card.h"

class CvSession;
class QLabel;

// "Fidelización": whether the first-purchase gift and the cashback are on, with their amount and
// percentage, the redemption rules while either is on, a help icon that opens the manual's page
// on loyalty, and "Configurar", which opens the loyalty dialog and stays busy until it closes.
class LoyaltyCard final : public SettingsCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoyaltyCard)

public:
    static constexpr const char *helpPath = "/configuracion/fidelizacion-de-clientes";

    explicit LoyaltyCard(const SettingsCardContext &context, QWidget *parent = nullptr);

    void refresh() override;

    // The lines shown under the introduction, in order (indented lines included).
    QStringList lines() const;

    // The cashback as the card writes it: the fraction times 100 with two decimals and "%".
    static QString cashbackText(double fraction);

private:
    QLabel *line(const QString &objectName, bool indented);

    CvSession &m_session;
    QList<QLabel *> m_lines;
    QLabel *m_bonus;
    QLabel *m_bonusAmount;
    QLabel *m_cashback;
    QLabel *m_cashbackPercentage;
    QLabel *m_general;
    QLabel *m_minutes;
    QLabel *m_limit;
};
