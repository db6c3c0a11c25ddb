/*
 * Fills the shared alert card with a fixed text in the error tone and adds one button. That button
 * emits closeRequested and leaves the closing to the code that shows the card.
 */
#include "permission_denied_widget.h"

#include "kit/cv_button_widget.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"

#include <QLabel>
#include <QVBoxLayout>

PermissionDeniedWidget::PermissionDeniedWidget(QWidget *parent)
    : AlertDialogCard(
          QStringLiteral("Permiso denegado"),
          QStringLiteral("No tienes acceso a esta sección. Si consideras que es un error, comunícate "
                         "con soporte."),
          appStyle::Tone::error, parent)
{
    // Overrides the label's alignment after the base has built it.
    descriptionLabel()->setAlignment(Qt::AlignHCenter);

    auto *accept = new CvButtonWidget(
        QStringLiteral("Aceptar"), std::nullopt,
        [this]() -> QCoro::Task<> {
            emit closeRequested();
            co_return;
        },
        CvButtonOptions{}, this);
    accept->setObjectName(QStringLiteral("acceptButton"));
    bodyLayout()->addWidget(accept);
    // Applied through the styler because the look is computed from the theme.
    addStyler([accept](const CorvaneTheme &theme) { accept->setOptions(appStyle::quietButton(theme)); });
}
