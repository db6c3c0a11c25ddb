#pragma once

#include "pages/placeholder_page.h"

class HomeWidget final : public PlaceholderPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeWidget)

public:
    explicit HomeWidget(QWidget *parent = nullptr);
};
