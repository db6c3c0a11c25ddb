#pragma once

#include "ui/shared/settings_card.h"

class CvSession;
class QLabel;

// "Configuración de la Impresión": this device's ticket paper width, and "Configurar", which
// opens the printing dialog and stays busy until it closes.
class PrintingCard final : public SettingsCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrintingCard)

public:
    explicit PrintingCard(const SettingsCardContext &context, QWidget *parent = nullptr);

    void refresh() override;

    QLabel *widthLine() const { return m_width; }

private:
    CvSession &m_session;
    QLabel *m_width;
};
