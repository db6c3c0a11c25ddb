#pragma once

#include <QString>

#include <optional>

class AppStateNotifier;

// The redirect rules run before a route's page is shown and again on every notification:
// a signed-in user with a saved location goes there (and the location is forgotten); a
// signed-out visitor of a page that needs sign-in goes to the onboarding page, and the first
// such location is remembered. No value means the location stands.
std::optional<QString> routeRedirect(AppStateNotifier &notifier, const QString &location,
                                     bool requiresSignIn);

inline const char *const kOnboardingLocation = "/onboarding";
