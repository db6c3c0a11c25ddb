#pragma once

#include "session/cv_prompts.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class CvModalOverlay;
class CvSession;

// The session's prompts drawn as widgets over one window: the confirmations in a bottom sheet,
// the notices in a centred modal overlay, the snack bar at the bottom, the update-required view
// and the role selection card. The window is the application's; a test may hand any widget.
class WidgetDialogHost final : public CvPrompts
{
public:
    WidgetDialogHost(QWidget *window, CvSession &session);

    QWidget *window() const { return m_window; }

    QCoro::Task<bool> confirm(QString title, QString description) override;
    QCoro::Task<bool> confirmDelete(QString title, QString description) override;
    QCoro::Task<bool> confirmSecureDelete(QString title, QString description,
                                          QString confirmationWord) override;
    QCoro::Task<> showError(ErrorDialogRequest request) override;
    QCoro::Task<> showPermissionDenied() override;
    void showSnackBar(const SnackBarRequest &request) override;
    void hideSnackBar() override;
    QCoro::Task<> showAccessBlocked(QString newVersion) override;
    // One card at a time: a sequence that asks while the card is open (the home page's check
    // while the sign-in's card waits) gets the same answer, rather than a second card over the
    // first that would take the keyboard from the one in sight.
    QCoro::Task<std::optional<UserRolesStruct>> chooseUserRole() override;

private:
    QPointer<QWidget> m_window;
    CvSession &m_session;
    QPointer<CvModalOverlay> m_roleCard;
    std::shared_ptr<std::optional<UserRolesStruct>> m_roleChoice;
};
