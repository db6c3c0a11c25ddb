#pragma once

#include "ui/alert_dialogs/alert_dialog_card.h"

// The fixed notice that the current user may not open a section.
class PermissionDeniedWidget final : public AlertDialogCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PermissionDeniedWidget)

public:
    explicit PermissionDeniedWidget(QWidget *parent = nullptr);
};
