#pragma once

#include "ui/shared/settings_card.h"

// "Configuración del Menú": "Configurar Menú" opens the menu catalogue to keep it, and stays busy
// until it closes.
class MenuCard final : public SettingsCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuCard)

public:
    explicit MenuCard(const SettingsCardContext &context, QWidget *parent = nullptr);
};
