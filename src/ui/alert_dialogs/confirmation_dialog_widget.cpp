#include "confirmation_dialog_widget.h"

ConfirmationDialogWidget::ConfirmationDialogWidget(const QString &title, const QString &description, QWidget *parent)
    : AlertDialogCard(title, description, widgetTheme::Color::alternate, parent)
{
    addConfirmCancelRow(widgetTheme::Color::primary, false);
}
