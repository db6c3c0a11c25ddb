#pragma once

#include "corvane/util/busy_action.h"
#include "ui/alert_dialogs/alert_dialog_card.h"

// An error message with "Aceptar", which closes it, and optionally a second, outlined button
// above it that runs its action without closing the dialog.
class ErrorDialogWidget final : public AlertDialogCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ErrorDialogWidget)

public:
    ErrorDialogWidget(const QString &title, const QString &description, bool showSecondaryButton = false,
                      const QString &secondaryButtonText = {}, CvAsyncAction secondaryButtonAction = {},
                      QWidget *parent = nullptr);
};
