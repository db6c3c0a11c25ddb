#pragma once

#include "ui/alert_dialogs/alert_dialog_card.h"

// Asks yes or no before a destructive action; "Confirmar" is red and led by the delete icon.
class DeleteDialogWidget final : public AlertDialogCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeleteDialogWidget)

public:
    DeleteDialogWidget(const QString &title, const QString &description, QWidget *parent = nullptr);
};
