#include "delete_dialog_widget.h"

DeleteDialogWidget::DeleteDialogWidget(const QString &title, const QString &description, QWidget *parent)
    : AlertDialogCard(title, description, widgetTheme::Color::error, parent)
{
    addConfirmCancelRow(widgetTheme::Color::error, true);
}
