#include "widget_dialog_host.h"

#include "corvane/cv_modal_overlay.h"
#include "corvane/cv_snack_bar.h"
#include "ui/alert_dialogs/confirmation_dialog_widget.h"
#include "ui/alert_dialogs/delete_dialog_widget.h"
#include "ui/alert_dialogs/delete_secure_dialog_widget.h"
#include "ui/alert_dialogs/error_dialog_widget.h"
#include "ui/alert_dialogs/permission_denied_widget.h"

namespace {

QCoro::Task<bool> askInSheet(QWidget *parent, AlertDialogCard *card)
{
    auto *sheet = new CvModalOverlay(parent, card, CvModalOverlay::Placement::BottomSheet);
    QObject::connect(card, &AlertDialogCard::answered, sheet,
                     [sheet](bool answer) { sheet->finishWith(answer); });
    const QVariant answer = co_await CvModalOverlay::openAndWait(sheet);
    // No answer counts as a refusal.
    co_return answer.isValid() && answer.toBool();
}

QCoro::Task<> showCentred(QWidget *parent, AlertDialogCard *card, bool dismissible)
{
    auto *dialog = new CvModalOverlay(parent, card, CvModalOverlay::Placement::Centered, dismissible);
    // "Aceptar" closes it even when a press outside may not.
    QObject::connect(card, &AlertDialogCard::closeRequested, dialog,
                     [dialog] { dialog->finishWith(QVariant()); });
    co_await CvModalOverlay::openAndWait(dialog);
}

} // namespace

QCoro::Task<bool> WidgetDialogHost::confirm(QWidget *parent, QString title, QString description)
{
    co_return co_await askInSheet(parent, new ConfirmationDialogWidget(title, description));
}

QCoro::Task<bool> WidgetDialogHost::confirmDelete(QWidget *parent, QString title, QString description)
{
    co_return co_await askInSheet(parent, new DeleteDialogWidget(title, description));
}

QCoro::Task<bool> WidgetDialogHost::confirmSecureDelete(QWidget *parent, QString title, QString description,
                                                        QString confirmationWord)
{
    co_return co_await askInSheet(parent, new DeleteSecureDialogWidget(title, description, confirmationWord));
}

QCoro::Task<> WidgetDialogHost::showError(QWidget *parent, ErrorDialogRequest request)
{
    auto *card = new ErrorDialogWidget(request.title, request.description, request.showSecondaryButton,
                                       request.secondaryButtonText, std::move(request.secondaryButtonAction));
    co_await showCentred(parent, card, request.dismissible);
}

QCoro::Task<> WidgetDialogHost::showPermissionDenied(QWidget *parent)
{
    co_await showCentred(parent, new PermissionDeniedWidget, true);
}

void WidgetDialogHost::showSnackBar(QWidget *parent, const SnackBarRequest &request)
{
    CvSnackBar::Options options;
    options.durationMs = request.durationMs;
    options.background = request.background;
    options.textColor = request.textColor;
    options.font = request.font;
    CvSnackBar::show(parent, request.message, options);
}

void WidgetDialogHost::hideSnackBar(QWidget *parent)
{
    CvSnackBar::hideCurrent(parent);
}
