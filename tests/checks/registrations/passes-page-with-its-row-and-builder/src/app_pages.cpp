/*
 * Holds the main pages' builders by route name: two from the builds template, settings from a
 * function of its own.
 */
#include "app_pages.h"

MainPageBuilder mainPageBuilder(const QString &routeName)
{
    // Static, so made once, on the first call.
    static const std::pair<QLatin1StringView, MainPageBuilder> builders[] = {
        {routeNames::home, builds<HomeWidget>()},
        {routeNames::settings, settingsPage},
        {routeNames::shifts, builds<ShiftsWidget>()},
    };
    return {};
}
