#pragma once

#include "kit/util/busy_action.h"
#include "ui/alert_dialogs/alert_dialog_card.h"

class CvButtonWidget;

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

    // Another text for the closing button (a notice acknowledged with "Ok").
    void setAcceptText(const QString &text);

private:
    CvButtonWidget *m_accept;
};
