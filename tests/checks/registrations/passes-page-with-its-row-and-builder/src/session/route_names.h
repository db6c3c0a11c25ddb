#pragma once

// A new main page, and a page that is no main page with its route in the router's list.
namespace routeNames {
inline constexpr QLatin1StringView home{"Home"};
inline constexpr QLatin1StringView settings{"Settings"};
inline constexpr QLatin1StringView login{"Login"};
inline constexpr QLatin1StringView onboarding{"Onboarding"};
inline constexpr QLatin1StringView shifts{"Shifts"};
inline constexpr QLatin1StringView registration{"Register"};
} // namespace routeNames
