/*
 * Lists the main pages with their route names and paths; home alone has an entry, with its texts
 * and icon name, and the others say how to do without one.
 */
#include "ui/navigation/main_pages.h"

const std::vector<MainPage> &mainPages()
{
    // Made once, on the first call; callers share it by reference.
    static const std::vector<MainPage> pages{
        withEntry(routeNames::home, "/home", {QStringLiteral("Inicio"), QStringLiteral("Inicio"), QStringLiteral("dashboard")},
                  {1, QStringLiteral("Ir al Inicio")}),
        withoutEntry(routeNames::settings, "/settings", HighlightWithoutEntry::none, ArrivalSync::cachedLists),
        withoutEntry(routeNames::shifts, "/shifts", HighlightWithoutEntry::none, ArrivalSync::cachedLists),
    };
    return pages;
}
