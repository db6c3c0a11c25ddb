/*
 * Clients page; its layout and first-show work come from the base.
 */
#pragma once

#include "pages/framed_placeholder_page.h"

class ClientsWidget final : public FramedPlaceholderPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClientsWidget)

public:
    explicit ClientsWidget(CvSession &session, QWidget *parent = nullptr);
};
