/*
 * Gives the shell's views one way to reach the application state, the sign-in and the shortcut
 * switch, each of which can be replaced for the whole process. The e-mail and staff checks go
 * through auth(), so they follow a replacement too.
 */
#include "ui/navigation/shell_context.h"

#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/app_settings.h"
#include "custom_code/actions/keyboard_shortcuts.h"

namespace {
// Null means the process's own instance. An object set here must outlive its use, or be set back
// to null first.
CvAppState *g_appState = nullptr;
CustomAuthManager *g_auth = nullptr;
// Signing out removes the application's key shortcuts unless a test put something else here.
ShellContext::ShortcutsOff &shortcutsOff()
{
    static ShellContext::ShortcutsOff off = [](QWidget *context) {
        return shortcuts(context, {}, {}, {}, false);
    };
    return off;
}
} // namespace

CvAppState &ShellContext::appState()
{
    return g_appState ? *g_appState : CvAppState::instance();
}

CustomAuthManager &ShellContext::auth()
{
    return g_auth ? *g_auth : CustomAuthManager::instance();
}

void ShellContext::setAppState(CvAppState *state)
{
    g_appState = state;
}

void ShellContext::setAuth(CustomAuthManager *auth)
{
    g_auth = auth;
}

void ShellContext::setShortcutsOff(ShortcutsOff off)
{
    shortcutsOff() = std::move(off);
}

QCoro::Task<> ShellContext::switchShortcutsOff(QWidget *context)
{
    // Held as a copy, so the function outlives the await even if setShortcutsOff() replaces it
    // meanwhile. An empty function is skipped.
    if (const ShortcutsOff off = shortcutsOff())
        co_await off(context);
}

QString ShellContext::currentUserEmail()
{
    const std::optional<UsersStruct> user = auth().currentUserData();
    return user ? user->email() : QString();
}

bool ShellContext::currentUserIsStaff()
{
    // Without a user record the e-mail is empty, has no "@" and gives false.
    return isStaffEmail(currentUserEmail(), AppSettings::current().value(QStringLiteral("staffEmailDomain")));
}

bool isStaffEmail(const QString &email, const QString &staffDomain)
{
    const qsizetype at = email.lastIndexOf(QLatin1Char('@'));
    if (at < 0 || staffDomain.isEmpty())
        return false;
    // The whole rest must match: for the domain shop.test, neither mail.shop.test nor Shop.test
    // counts.
    return QStringView(email).mid(at + 1) == staffDomain;
}
