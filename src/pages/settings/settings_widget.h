#pragma once

#include "pages/placeholder_page.h"

class SettingsWidget final : public PlaceholderPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsWidget)

public:
    explicit SettingsWidget(QWidget *parent = nullptr);
};
