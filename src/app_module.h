#pragma once

#include <QtPlugin>

class QWidget;

// The application proper, as the executable sees it: everything but the first window lives in
// a module of its own, which the executable loads once that window has shown its first frame.
// Linking the application's libraries (the network stack and its Kerberos and proxy libraries,
// the keychain, the application's own code) into the executable made the system's loader read
// and bind them all before the first frame.
class AppModule
{
public:
    virtual ~AppModule() = default;

    // Brings the application up in `host`, the first window: its stacked layout takes the
    // application window, which then covers the window's own splash.
    virtual void start(QWidget *host) = 0;
    // Closes the application window and the session, flushing the stores; before the host goes.
    virtual void stop() = 0;

protected:
    AppModule() = default;
    AppModule(const AppModule &) = default;
    AppModule &operator=(const AppModule &) = default;
};

#define AppModule_iid "com.velmora.AppModule/1.0"
Q_DECLARE_INTERFACE(AppModule, AppModule_iid)
