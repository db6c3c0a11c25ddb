/*
 * Answers the session's prompts by putting cards into modal overlays over one window and
 * suspending the calling coroutine until the overlay closes. The confirmations share a helper that
 * turns the card's answer into a bool, and the error and permission notices share one that waits
 * for closeRequested. The role selection also keeps its open overlay and the pending choice in
 * members, so that a second question can join the first. The window is held weakly, and the snack
 * bar methods check it before use.
 */
#include "widget_dialog_host.h"

#include "app_state.h"
#include "kit/cv_modal_overlay.h"
#include "kit/cv_snack_bar.h"
#include "kit/overlay_result.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_typography.h"
#include "session/cv_session.h"
#include "ui/access_blocked_widget.h"
#include "ui/alert_dialogs/confirmation_dialog_widget.h"
#include "ui/alert_dialogs/delete_dialog_widget.h"
#include "ui/alert_dialogs/delete_secure_dialog_widget.h"
#include "ui/alert_dialogs/error_dialog_widget.h"
#include "ui/alert_dialogs/permission_denied_widget.h"
#include "ui/initial_config_widget.h"

#include <QCoroSignal>

#include <memory>

namespace {

// The card's answer travels through the overlay: answered calls finishWith, which ends the wait
// below with that value. A sheet closed in another way yields an invalid QVariant and so false.
QCoro::Task<bool> askInSheet(QWidget *parent, AlertDialogCard *card)
{
    auto *sheet = new CvModalOverlay(parent, card, CvModalOverlay::Placement::BottomSheet);
    // The overlay is the context object, so the connection ends with it and the lambda cannot run
    // on a deleted overlay.
    QObject::connect(card, &AlertDialogCard::answered, sheet,
                     [sheet](bool answer) { sheet->finishWith(answer); });
    const QVariant answer = co_await CvModalOverlay::openAndWait(sheet);
    // No answer counts as a refusal.
    co_return answer.isValid() && answer.toBool();
}

// Returns no value, so the caller learns that the notice closed but not how.
QCoro::Task<> showCentred(QWidget *parent, AlertDialogCard *card, bool dismissible)
{
    auto *dialog = new CvModalOverlay(parent, card, CvModalOverlay::Placement::Centered, dismissible);
    // "Aceptar" closes it even when a press outside may not.
    QObject::connect(card, &AlertDialogCard::closeRequested, dialog,
                     [dialog] { dialog->finishWith(QVariant()); });
    co_await CvModalOverlay::openAndWait(dialog);
}

} // namespace

WidgetDialogHost::WidgetDialogHost(QWidget *window, CvSession &session) : m_window(window), m_session(session)
{
}

QCoro::Task<bool> WidgetDialogHost::confirm(QString title, QString description)
{
    co_return co_await askInSheet(m_window, new ConfirmationDialogWidget(title, description));
}

QCoro::Task<bool> WidgetDialogHost::confirmDelete(QString title, QString description)
{
    co_return co_await askInSheet(m_window, new DeleteDialogWidget(title, description));
}

QCoro::Task<bool> WidgetDialogHost::confirmSecureDelete(QString title, QString description,
                                                        QString confirmationWord)
{
    co_return co_await askInSheet(m_window,
                                  new DeleteSecureDialogWidget(title, description, confirmationWord));
}

QCoro::Task<> WidgetDialogHost::showError(ErrorDialogRequest request)
{
    // The request was taken by value, so its action can be moved into the card. The other fields
    // of the request are still read afterwards.
    auto *card = new ErrorDialogWidget(request.title, request.description, request.showSecondaryButton,
                                       request.secondaryButtonText, std::move(request.secondaryButtonAction));
    card->setAcceptText(request.acceptText);
    co_await showCentred(m_window, card, request.dismissible);
}

QCoro::Task<> WidgetDialogHost::showPermissionDenied()
{
    co_await showCentred(m_window, new PermissionDeniedWidget, true);
}

void WidgetDialogHost::showSnackBar(const SnackBarRequest &request)
{
    // The pointer becomes null when the window is destroyed; a message arriving after that is
    // dropped.
    if (!m_window)
        return;
    const CorvaneTheme &theme = CorvaneTheme::of(m_window);
    CvSnackBar::Options options;
    options.durationMs = request.durationMs;
    options.showLoading = request.loading;
    switch (request.tone) {
    // Keeps the snack bar's default colours and font; just the duration and the loading flag set
    // above apply.
    case SnackBarTone::Plain:
        break;
    case SnackBarTone::Success:
    case SnackBarTone::Error: {
        // Both tones share one text style, the theme's medium body text in another font family,
        // and differ in the background alone.
        const TextStyle style = theme.bodyMedium().override(QString::fromLatin1(kReadexProFamily), {});
        options.background = request.tone == SnackBarTone::Success ? theme.success() : theme.error();
        options.textColor = style.color;
        options.font = style.font();
        break;
    }
    }
    CvSnackBar::show(m_window, request.message, options);
}

void WidgetDialogHost::hideSnackBar()
{
    if (m_window)
        CvSnackBar::hideCurrent(m_window);
}

QCoro::Task<> WidgetDialogHost::showAccessBlocked(QString newVersion)
{
    auto *view = new AccessBlockedWidget(m_session, true, newVersion);
    // Not dismissible, and no signal of the view is connected here to close it.
    auto *overlay = new CvModalOverlay(m_window, view, CvModalOverlay::Placement::Centered, false);
    // An opaque barrier over the whole window, however it grows: the page behind it can be
    // neither seen nor reached.
    appStyle::follow(overlay, [overlay](const CorvaneTheme &theme) {
        overlay->setBarrierColor(theme.secondaryBackground());
    });
    co_await CvModalOverlay::openAndWait(overlay);
}

QCoro::Task<std::optional<UserRolesStruct>> WidgetDialogHost::chooseUserRole()
{
    // The overlay is held weakly, so this is false again once it has been deleted, and the next
    // question opens a new card. The shared choice is copied before the wait because such a later
    // card replaces m_roleChoice.
    if (m_roleCard) {
        // The card in sight answers this question too.
        const std::shared_ptr<std::optional<UserRolesStruct>> shared = m_roleChoice;
        // Answered, or gone with its window: either way the card has said all it will.
        OverlayResult closed;
        closed.take(m_roleCard.data(), &CvModalOverlay::closedWith, QVariant());
        co_await qCoro(&closed, &OverlayResult::ready);
        // Empty when the card went away without a choice, just as for the first caller.
        co_return *shared;
    }
    auto *card = new InitialConfigWidget(m_session, m_session.appState().cacheManager());
    auto *overlay = new CvModalOverlay(m_window, card, CvModalOverlay::Placement::Centered, false);
    // Nothing goes on before the choice: a view the arriving page opens meanwhile (the welcome
    // dialog) waits beneath the card, which keeps the keyboard.
    overlay->setAnsweredFirst(true);
    // The choice outlives the card, which goes with the overlay.
    auto choice = std::make_shared<std::optional<UserRolesStruct>>();
    // Both members are set before the wait, so that a question asked during it finds the open card
    // and its choice.
    m_roleCard = overlay;
    m_roleChoice = choice;
    QObject::connect(card, &InitialConfigWidget::chosen, overlay,
                     [overlay, choice](const UserRolesStruct &userRole) {
                         *choice = userRole;
                         // The choice has to be stored before this call, since the waiting
                         // coroutines read it once the overlay has finished. The value true is not
                         // read in this method.
                         overlay->finishWith(true);
                     });
    co_await CvModalOverlay::openAndWait(overlay);
    co_return *choice;
}
