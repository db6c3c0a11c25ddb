/*
 * Declares a final, non-copyable page whose one addition to its base is the constructor.
 */
#pragma once

#include "pages/framed_placeholder_page.h"

class SettingsWidget final : public FramedPlaceholderPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsWidget)

public:
    explicit SettingsWidget(CvSession &session, QWidget *parent = nullptr);
};
