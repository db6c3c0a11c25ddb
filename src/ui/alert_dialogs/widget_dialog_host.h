#pragma once

#include "ui/alert_dialogs/dialog_host.h"

// Shows the common dialogs as widgets: the confirmations in a bottom sheet, the notices in a
// centred modal overlay, the snack bar at the bottom of the window.
class WidgetDialogHost final : public DialogHost
{
public:
    WidgetDialogHost() = default;

    QCoro::Task<bool> confirm(QWidget *parent, QString title, QString description) override;
    QCoro::Task<bool> confirmDelete(QWidget *parent, QString title, QString description) override;
    QCoro::Task<bool> confirmSecureDelete(QWidget *parent, QString title, QString description,
                                          QString confirmationWord) override;
    QCoro::Task<> showError(QWidget *parent, ErrorDialogRequest request) override;
    QCoro::Task<> showPermissionDenied(QWidget *parent) override;
    void showSnackBar(QWidget *parent, const SnackBarRequest &request) override;
    void hideSnackBar(QWidget *parent) override;
};
