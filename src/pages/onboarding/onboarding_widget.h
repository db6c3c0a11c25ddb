/*
 * Welcome page, a plain placeholder that adds no state.
 */
#pragma once

#include "pages/placeholder_page.h"

class OnboardingWidget final : public PlaceholderPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnboardingWidget)

public:
    explicit OnboardingWidget(QWidget *parent = nullptr);
};
