#pragma once

#include "screens/settings/settings_model.h"
#include "ui/shared/settings_card.h"

#include <QList>

class CvButtonWidget;
class QLabel;

// "Danger Zone": the four bulk deletions ("Ventas", "Menú", "Sucursal", "Empresa"), each in a
// section with what it removes and a red button that runs it through the page's model (the
// typed confirmation first). A button stays busy until its whole sequence has ended. The card
// draws its own frame: a red border over a gradient from the panel colour down to red.
class DangerZoneCard final : public SettingsCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DangerZoneCard)

public:
    // A run of a section's description; underlined runs are drawn underlined.
    struct Run {
        QString text;
        bool underlined = false;
    };

    // Runs the deletions through the settings page's own model.
    explicit DangerZoneCard(SettingsModel &model, QWidget *parent = nullptr);

    static QList<Run> description(DangerZoneAction action);
    CvButtonWidget *button(DangerZoneAction action) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void addSection(const QString &heading, DangerZoneAction action, const QString &buttonText);

    SettingsModel &m_model;
    QList<CvButtonWidget *> m_buttons;
};
