#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

class CustomAuthManager;
class CvAppState;
class QWidget;

// What the shell's views read of the running application: the application state, the sign-in
// state and the switch of the global keyboard shortcuts. The process's own objects unless a
// test put others in their place (the objects set are not owned).
class ShellContext final
{
public:
    static CvAppState &appState();
    static CustomAuthManager &auth();
    static void setAppState(CvAppState *state);
    static void setAuth(CustomAuthManager *auth);

    // Turns the global keyboard shortcuts off (sign-out). Does nothing until the application
    // installs the shortcuts handler's switch.
    using ShortcutsOff = std::function<QCoro::Task<>(QWidget *context)>;
    static void setShortcutsOff(ShortcutsOff off);
    static QCoro::Task<> switchShortcutsOff(QWidget *context);

    // The e-mail of the signed-in user's record; empty when there is no record or e-mail.
    static QString currentUserEmail();
    // Whether the signed-in user belongs to the vendor's staff (see isStaffEmail).
    static bool currentUserIsStaff();

private:
    ShellContext() = delete;
};

// Staff are the users whose e-mail domain, the text after the e-mail's last "@", equals the
// configured staff domain exactly (letter case included). No "@", or no configured domain,
// is never staff.
bool isStaffEmail(const QString &email, const QString &staffDomain);
