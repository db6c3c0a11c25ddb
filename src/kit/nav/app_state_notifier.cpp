/*
 * Decides which state changes reach listeners as `changed`. A sign-in update does so for a new
 * user state that is not muted, the end of the splash does so unconditionally, and changes to the
 * saved location stay silent.
 */
#include "kit/nav/app_state_notifier.h"

AppStateNotifier::AppStateNotifier(QObject *parent) : QObject(parent) {}

void AppStateNotifier::update(const NotifiedAuthUser &user)
{
    // A renewed token or a repeated sign-in of the same user is no new sign-in state.
    const bool isNewState =
        !m_authUser || m_authUser->uid.isEmpty() || user.uid.isEmpty() || m_authUser->uid != user.uid;
    m_authUser = user;
    if (m_notifyAuthChange && isNewState)
        emit changed();
    // The mute lasts for one update, even one that would not have notified.
    m_notifyAuthChange = true;
}

void AppStateNotifier::stopShowingSplashImage()
{
    m_splashShowing = false;
    emit changed();
}

QString AppStateNotifier::setRedirectLocationIfUnset(const QString &location)
{
    if (!m_savedLocation)
        m_savedLocation = location;
    return *m_savedLocation;
}

std::optional<QString> AppStateNotifier::takeRedirectLocation()
{
    return std::exchange(m_savedLocation, std::nullopt);
}

void AppStateNotifier::clearRedirectLocation()
{
    m_savedLocation.reset();
}

void AppStateNotifier::prepareAuthEvent()
{
    if (!m_savedLocation)
        m_notifyAuthChange = false;
}
