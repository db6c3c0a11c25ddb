/*
 * Resolves the views, the application state and the sign-in state through replaceable pointers.
 * While a pointer is null, its accessor falls back to the process-wide object, so passing null to
 * a setter restores the default.
 */
#include "action_context.h"

#include "actions/widget_action_views.h"
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"

namespace {
ActionViews *g_views = nullptr;
CvAppState *g_appState = nullptr;
CustomAuthManager *g_authManager = nullptr;
} // namespace

ActionViews &ActionViews::current()
{
    // Built on the first call, even when other views are set, and kept for the rest of the
    // process.
    static WidgetActionViews widgetViews;
    return g_views ? *g_views : widgetViews;
}

void ActionViews::setCurrent(ActionViews *views)
{
    g_views = views;
}

namespace ActionContext {

CvAppState &appState()
{
    return g_appState ? *g_appState : CvAppState::instance();
}

CustomAuthManager &authManager()
{
    return g_authManager ? *g_authManager : CustomAuthManager::instance();
}

void setAppState(CvAppState *state)
{
    g_appState = state;
}

void setAuthManager(CustomAuthManager *manager)
{
    g_authManager = manager;
}

QString currentUserUid()
{
    return authManager().currentUserUid();
}

QString currentUserRoleId()
{
    return appState().currentCompany().userRole().userRoleId();
}

} // namespace ActionContext
