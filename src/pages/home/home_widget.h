/*
 * Home page that adds keyboard shortcuts and a greeting to the framed placeholder.
 */
#pragma once

#include "pages/framed_placeholder_page.h"

class HomeWidget final : public FramedPlaceholderPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeWidget)

public:
    explicit HomeWidget(CvSession &session, QWidget *parent = nullptr);
};
