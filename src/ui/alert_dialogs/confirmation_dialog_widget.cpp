/*
 * Sets up the shared card with the alternate accent and a confirm button in the theme's primary
 * colour, without an icon.
 */
#include "confirmation_dialog_widget.h"

#include "kit/theme/corvane_theme.h"

ConfirmationDialogWidget::ConfirmationDialogWidget(const QString &title, const QString &description,
                                                   QWidget *parent)
    : AlertDialogCard(title, description, appStyle::Tone::alternate, parent)
{
    addConfirmCancelRow(&CorvaneTheme::primary, false);
}
