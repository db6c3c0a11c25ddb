/*
 * The pages' route names, kept as constants so that routes, pages and requests share one spelling.
 */
#pragma once

namespace routeNames {
inline constexpr QLatin1StringView home{"Home"};
inline constexpr QLatin1StringView settings{"Settings"};
inline constexpr QLatin1StringView login{"Login"};
inline constexpr QLatin1StringView onboarding{"Onboarding"};
} // namespace routeNames
