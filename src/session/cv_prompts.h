#pragma once

#include "backend/schema/structs/user_roles_struct.h"
#include "kit/util/busy_action.h"

#include <QCoroTask>
#include <QString>

#include <optional>

struct ErrorDialogRequest {
    QString title;
    QString description;
    // The button that closes the dialog.
    QString acceptText = QStringLiteral("Aceptar");
    // A press outside the dialog closes it unless this is false.
    bool dismissible = true;
    bool showSecondaryButton = false;
    QString secondaryButtonText;
    CvAsyncAction secondaryButtonAction;
};

// How a notice at the bottom of the window looks; the window's theme gives the colours.
enum class SnackBarTone {
    Plain,   // the theme's primary text on its secondary background
    Success, // the theme's success colour
    Error,   // the theme's error colour
};

struct SnackBarRequest {
    QString message;
    int durationMs = 4000;
    SnackBarTone tone = SnackBarTone::Plain;
    // A spinner beside the message (an upload on its way).
    bool loading = false;
};

// What screen logic asks of the person in front of the window: the common dialogs and
// confirmations, the notices at the bottom, and the two views the common actions open over
// everything. The application's implementation draws them over its window; tests record them.
// A request made while another is open waits its turn only where the view does.
class CvPrompts
{
public:
    virtual ~CvPrompts() = default;

    // The three confirmations, each in a modal bottom sheet. Closing the sheet without an
    // answer (a press outside it, Escape) is a refusal: false.
    virtual QCoro::Task<bool> confirm(QString title, QString description) = 0;
    virtual QCoro::Task<bool> confirmDelete(QString title, QString description) = 0;
    virtual QCoro::Task<bool> confirmSecureDelete(QString title, QString description,
                                                  QString confirmationWord) = 0;

    // Centred modal notices; they complete when closed.
    virtual QCoro::Task<> showError(ErrorDialogRequest request) = 0;
    virtual QCoro::Task<> showPermissionDenied() = 0;

    // A notice replaces the one showing.
    virtual void showSnackBar(const SnackBarRequest &request) = 0;
    virtual void hideSnackBar() = 0;

    // The update-required view for the backend's `newVersion`. It has no way out: the task
    // completes only when the view is torn down with its window, and the caller must then go
    // no further.
    virtual QCoro::Task<> showAccessBlocked(QString newVersion) = 0;

    // The card in which the user picks the company, branch and role to work under. Gives the
    // chosen user role, or none when the card went away without a choice.
    virtual QCoro::Task<std::optional<UserRolesStruct>> chooseUserRole() = 0;

protected:
    CvPrompts() = default;
    CvPrompts(const CvPrompts &) = default;
    CvPrompts &operator=(const CvPrompts &) = default;
};
