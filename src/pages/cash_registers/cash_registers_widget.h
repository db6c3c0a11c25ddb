/*
 * Cash registers page; its layout and first-show work come from the base.
 */
#pragma once

#include "pages/framed_placeholder_page.h"

class CashRegistersWidget final : public FramedPlaceholderPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CashRegistersWidget)

public:
    explicit CashRegistersWidget(CvSession &session, QWidget *parent = nullptr);
};
