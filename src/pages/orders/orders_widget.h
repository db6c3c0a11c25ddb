#pragma once

#include "pages/placeholder_page.h"

class OrdersWidget final : public PlaceholderPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OrdersWidget)

public:
    explicit OrdersWidget(QWidget *parent = nullptr);
};
