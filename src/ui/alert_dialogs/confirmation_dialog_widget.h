#pragma once

#include "ui/alert_dialogs/alert_dialog_card.h"

// Asks yes or no: "Confirmar" answers true, "Cancelar" false.
class ConfirmationDialogWidget final : public AlertDialogCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfirmationDialogWidget)

public:
    ConfirmationDialogWidget(const QString &title, const QString &description, QWidget *parent = nullptr);
};
