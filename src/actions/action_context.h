#pragma once

#include "backend/schema/structs/user_roles_struct.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class CvAppState;
class CustomAuthManager;
class QWidget;

// The views that the common actions open over the whole window and that only the user can
// close (or nobody, for the update-required view). Code reaches them through
// ActionViews::current(), so that a test can put its own in their place.
class ActionViews
{
public:
    virtual ~ActionViews() = default;

    // The update-required view for the backend's `newVersion`. It has no way out: the task
    // completes only when the view is torn down with its window, and the caller must then go
    // no further.
    virtual QCoro::Task<> showAccessBlocked(QWidget *parent, QString newVersion) = 0;

    // The card in which the user picks the company, branch and role to work under. Gives the
    // chosen user role, or none when the card went away without a choice.
    virtual QCoro::Task<std::optional<UserRolesStruct>> chooseUserRole(QWidget *parent) = 0;

    // The views in use: the widget views unless others were set. setCurrent(nullptr) restores
    // them; the object set is not owned and must outlive its use.
    static ActionViews &current();
    static void setCurrent(ActionViews *views);

protected:
    ActionViews() = default;
    ActionViews(const ActionViews &) = default;
    ActionViews &operator=(const ActionViews &) = default;
};

// What the common actions work on: the application state and the sign-in state of the
// process, unless a test gave others (not owned; they must outlive their use).
namespace ActionContext {
CvAppState &appState();
CustomAuthManager &authManager();
void setAppState(CvAppState *state);
void setAuthManager(CustomAuthManager *manager);

// The signed-in user's id and the current user role's id; "" when absent.
QString currentUserUid();
QString currentUserRoleId();
} // namespace ActionContext
