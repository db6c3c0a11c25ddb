/*
 * Builds the welcome placeholder from fixed texts, with no session or input.
 */
#include "pages/onboarding/onboarding_widget.h"

OnboardingWidget::OnboardingWidget(QWidget *parent) : PlaceholderPage(QStringLiteral("Bienvenido"), QStringLiteral("Próximamente."), parent)
{
    setObjectName(QStringLiteral("OnboardingWidget"));
}
