#pragma once

#include "pages/placeholder_page.h"

class ClientsWidget final : public PlaceholderPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClientsWidget)

public:
    explicit ClientsWidget(QWidget *parent = nullptr);
};
