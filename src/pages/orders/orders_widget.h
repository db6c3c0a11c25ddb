/*
 * A framed placeholder page that adds just a constructor to its base.
 */
#pragma once

#include "pages/framed_placeholder_page.h"

class OrdersWidget final : public FramedPlaceholderPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OrdersWidget)

public:
    explicit OrdersWidget(CvSession &session, QWidget *parent = nullptr);
};
