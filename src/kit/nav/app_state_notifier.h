#pragma once

#include <QObject>
#include <QString>

#include <optional>

// What the router needs to know of a published sign-in state.
struct NotifiedAuthUser {
    bool loggedIn = false;
    QString uid;
};

// The router's link to the sign-in state: it holds the latest published user, whether the
// splash is still wanted and the location a signed-out visitor asked for. The router re-runs
// its redirects on every `changed`.
//
// Ordering: the sign-in publication must reach `update` synchronously (so `loggedIn` is true
// as soon as the sign-in returns), while the router reacts to `changed` through a queued
// connection. A page that calls `goNamedAuth` right after signing in therefore still sees a
// saved location and leaves the navigation to the redirect, which then takes the user back to
// where they were going.
class AppStateNotifier final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppStateNotifier)

public:
    explicit AppStateNotifier(QObject *parent = nullptr);

    const std::optional<NotifiedAuthUser> &authUser() const { return m_authUser; }
    bool loggedIn() const { return m_authUser && m_authUser->loggedIn; }
    bool splashShowing() const { return m_splashShowing; }
    // The splash stays until the sign-in state is known and the splash time is over.
    bool showSplashImage() const { return !m_authUser || m_splashShowing; }
    const std::optional<QString> &savedLocation() const { return m_savedLocation; }
    bool notifyAuthChange() const { return m_notifyAuthChange; }

    void update(const NotifiedAuthUser &user);
    void stopShowingSplashImage();
    QString setRedirectLocationIfUnset(const QString &location);
    // A signed-in user has a location waiting.
    bool shouldRedirect() const { return loggedIn() && m_savedLocation.has_value(); }
    bool hasRedirectLocation() const { return m_savedLocation.has_value(); }
    std::optional<QString> takeRedirectLocation();
    void clearRedirectLocation();

    // Keeps the coming sign-in or sign-out from re-routing when no location waits; the caller
    // navigates itself. With a location saved the change still notifies, so the redirect takes
    // the user there.
    void prepareAuthEvent();

signals:
    void changed();

private:
    std::optional<NotifiedAuthUser> m_authUser;
    bool m_splashShowing = true;
    std::optional<QString> m_savedLocation;
    bool m_notifyAuthChange = true;
};
