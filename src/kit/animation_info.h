#pragma once

#include <QEasingCurve>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>
#include <optional>

class QAbstractAnimation;
class QWidget;

enum class AnimationTrigger { onPageLoad, onActionTrigger };

// "AnimationTrigger.onPageLoad" and "AnimationTrigger.onActionTrigger".
QString animationTriggerText(AnimationTrigger trigger);

// One effect of a view animation, from its begin value to its end value. Fade takes an
// opacity (real), move an offset (QPointF), visibility a boolean. Scale, shimmer and flip
// publish their current value in the view's dynamic property of the same name ("scale",
// "shimmer", "flip") for views that paint themselves.
struct AnimationEffect {
    enum class Kind { Fade, Move, Scale, Shimmer, Flip, Visibility };

    Kind kind = Kind::Fade;
    std::chrono::milliseconds delay{0};
    std::chrono::milliseconds duration{0};
    QEasingCurve curve = QEasingCurve::Linear;
    QVariant begin;
    QVariant end;
};

// One animation of a view. The effects are built on first use and kept for every refresh.
class AnimationInfo final
{
public:
    using EffectsBuilder = std::function<QList<AnimationEffect>()>;

    AnimationInfo() = default;
    AnimationInfo(AnimationTrigger trigger, EffectsBuilder effectsBuilder, bool loop = false,
                  bool reverse = false);

    AnimationTrigger trigger() const { return m_trigger; }
    bool loop() const { return m_loop; }
    bool reverse() const { return m_reverse; }
    const QList<AnimationEffect> &effects();
    void setEffects(QList<AnimationEffect> effects);

    // The animation that runs the effects on its view: set by `setupAnimations` for
    // action-triggered animations and by `animateOnPageLoad`.
    QAbstractAnimation *controller() const { return m_controller; }
    void setController(QAbstractAnimation *controller) { m_controller = controller; }

private:
    AnimationTrigger m_trigger = AnimationTrigger::onPageLoad;
    EffectsBuilder m_effectsBuilder;
    bool m_loop = false;
    bool m_reverse = false;
    std::optional<QList<AnimationEffect>> m_effects;
    QPointer<QAbstractAnimation> m_controller;
};

// Creates the controllers of the given action-triggered animations on the view; they do
// not start by themselves.
void setupAnimations(const QList<AnimationInfo *> &animations, QWidget *view);

// Runs the animation when the view is first shown; with `loop` it repeats (back and forth
// with `reverse`); without `loop` but with `reverse` it plays back once after finishing.
QWidget *animateOnPageLoad(QWidget *view, AnimationInfo &info,
                           std::optional<QList<AnimationEffect>> effects = std::nullopt);
// Binds the view to the animation's controller; the view runs it when its action happens.
QWidget *animateOnActionTrigger(QWidget *view, AnimationInfo &info);
