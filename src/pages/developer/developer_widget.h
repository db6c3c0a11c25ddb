/*
 * Developer page, a plain placeholder without session or navigation index.
 */
#pragma once

#include "pages/placeholder_page.h"

class DeveloperWidget final : public PlaceholderPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeveloperWidget)

public:
    explicit DeveloperWidget(QWidget *parent = nullptr);
};
