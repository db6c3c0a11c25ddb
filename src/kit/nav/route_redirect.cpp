/*
 * Puts a waiting location ahead of the sign-in check; taking it clears it, so the next run does
 * not redirect there again.
 */
#include "kit/nav/route_redirect.h"

#include "kit/nav/app_state_notifier.h"

std::optional<QString> routeRedirect(AppStateNotifier &notifier, const QString &location, bool requiresSignIn)
{
    if (notifier.shouldRedirect())
        return notifier.takeRedirectLocation();
    if (requiresSignIn && !notifier.loggedIn()) {
        notifier.setRedirectLocationIfUnset(location);
        return QString::fromLatin1(kOnboardingLocation);
    }
    return std::nullopt;
}
