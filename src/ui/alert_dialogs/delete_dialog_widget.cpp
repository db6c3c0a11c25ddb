/*
 * Sets up the shared card with the error colour on both border and confirm button.
 */
#include "delete_dialog_widget.h"

#include "kit/theme/corvane_theme.h"

DeleteDialogWidget::DeleteDialogWidget(const QString &title, const QString &description, QWidget *parent)
    : AlertDialogCard(title, description, appStyle::Tone::error, parent)
{
    addConfirmCancelRow(&CorvaneTheme::error, true);
}
