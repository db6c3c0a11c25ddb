#pragma once

#include "ui/shared/settings_card.h"

class CircleImageFrame;
class CvSession;
class QLabel;

// "Información de la empresa": the current company's logo, name, description and the tax data
// it has, and "Editar", which opens the company dialog and stays busy until it closes.
class CompanyCard final : public SettingsCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompanyCard)

public:
    explicit CompanyCard(const SettingsCardContext &context, QWidget *parent = nullptr);

    void refresh() override;

    CircleImageFrame *logo() const { return m_logo; }
    // The tax lines shown, each "•\t<label>: <value>", in order.
    QStringList taxLines() const;

private:
    CvSession &m_session;
    CircleImageFrame *m_logo;
    QLabel *m_name;
    QLabel *m_description;
    QWidget *m_taxBlock;
};
