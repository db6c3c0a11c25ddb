#pragma once

#include <QLatin1StringView>

// The names of the routes that code goes to by name (`CvRouter::pushNamed`, `GoToPageRequest`).
// The page table (ui/navigation/main_pages.*) and the router's other routes (app_routes.cpp) are
// made from them, so that a name is written once. They sit in the core so that a model's request
// for a page names it too.
namespace routeNames {
// The main pages, the rows of the page table.
inline constexpr QLatin1StringView home{"Home"};
inline constexpr QLatin1StringView clients{"Clients"};
inline constexpr QLatin1StringView orders{"orders"};
inline constexpr QLatin1StringView cashRegisters{"cashRegisters"};
inline constexpr QLatin1StringView settings{"Settings"};
inline constexpr QLatin1StringView developer{"Developer"};
// The pages before sign-in.
inline constexpr QLatin1StringView login{"Login"};
inline constexpr QLatin1StringView registration{"Register"};
inline constexpr QLatin1StringView onboarding{"Onboarding"};
} // namespace routeNames
