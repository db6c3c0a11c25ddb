#pragma once

#include <QMetaType>

#include <chrono>

// How a page comes into view. A slide names the direction the page travels: LeftToRight
// enters from the left edge.
enum class TransitionType { Fade, LeftToRight, RightToLeft, TopToBottom, BottomToTop };

struct TransitionInfo {
    TransitionType transitionType = TransitionType::Fade;
    std::chrono::milliseconds duration{0};

    // The page shows at once; a pop fades it out.
    static TransitionInfo appDefault() { return {}; }

    bool operator==(const TransitionInfo &) const = default;
};

Q_DECLARE_METATYPE(TransitionInfo)

// Every pop runs its page's transition backwards over this time.
inline constexpr std::chrono::milliseconds kReverseTransitionDuration{300};
// The onboarding, sign-in and registration pages slide between each other over this time.
inline constexpr std::chrono::milliseconds kAuthPageSlideDuration{300};

inline const char *const kTransitionInfoKey = "__transition_info__";
