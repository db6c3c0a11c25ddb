#pragma once

#include "pages/placeholder_page.h"

class CashRegistersWidget final : public PlaceholderPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CashRegistersWidget)

public:
    explicit CashRegistersWidget(QWidget *parent = nullptr);
};
