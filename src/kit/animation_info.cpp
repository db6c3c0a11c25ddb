/*
 * Turns lists of effects into Qt animations that run on a widget. `buildAnimation` makes one
 * parallel group per view, and each tick goes through `applyEffect`, which changes the widget's
 * opacity, position, visibility or a dynamic property. Page-load animations are started by
 * `StartOnShow` when the view appears; action-triggered ones are only built and left in the info's
 * controller for the view to start.
 */
#include "kit/animation_info.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPauseAnimation>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>
#include <QWidget>

QString animationTriggerText(AnimationTrigger trigger)
{
    return trigger == AnimationTrigger::onPageLoad ? QStringLiteral("AnimationTrigger.onPageLoad")
                                                   : QStringLiteral("AnimationTrigger.onActionTrigger");
}

AnimationInfo::AnimationInfo(AnimationTrigger trigger, EffectsBuilder effectsBuilder, bool loop, bool reverse)
    : m_trigger(trigger), m_effectsBuilder(std::move(effectsBuilder)), m_loop(loop), m_reverse(reverse)
{
}

// Builds the list on the first call and returns the same one afterwards; without a builder it is
// empty. A list given to `setEffects` beforehand means the builder is never called.
const QList<AnimationEffect> &AnimationInfo::effects()
{
    if (!m_effects)
        m_effects = m_effectsBuilder ? m_effectsBuilder() : QList<AnimationEffect>{};
    return *m_effects;
}

void AnimationInfo::setEffects(QList<AnimationEffect> effects)
{
    m_effects = std::move(effects);
}

namespace {

void applyEffect(QWidget *view, const AnimationEffect &effect, const QVariant &value, const QPoint &origin)
{
    switch (effect.kind) {
    case AnimationEffect::Kind::Fade: {
        // A widget holds a single graphics effect, and setting another deletes the old one. The
        // opacity effect is therefore reused on each tick and created only when there is none of
        // that type.
        auto *opacity = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
        if (!opacity) {
            opacity = new QGraphicsOpacityEffect(view);
            view->setGraphicsEffect(opacity);
        }
        opacity->setOpacity(value.toReal());
        break;
    }
    case AnimationEffect::Kind::Move:
        // The offset is added to the position taken at build time, not to the current one, so
        // ticks do not add up and an offset of (0, 0) is the original place.
        view->move(origin + value.toPointF().toPoint());
        break;
    case AnimationEffect::Kind::Visibility:
        view->setVisible(value.toBool());
        break;
    case AnimationEffect::Kind::Scale:
        view->setProperty("scale", value);
        view->update();
        break;
    case AnimationEffect::Kind::Shimmer:
        view->setProperty("shimmer", value);
        view->update();
        break;
    case AnimationEffect::Kind::Flip:
        view->setProperty("flip", value);
        view->update();
        break;
    }
}

// Each effect gets its own pause and animation in a sequence, and the sequences run side by side.
// Effects of 100 ms delay plus 300 ms and of 0 plus 200 ms make a group of 400 ms. The group is a
// child of the view and dies with it.
QAbstractAnimation *buildAnimation(QWidget *view, const QList<AnimationEffect> &effects)
{
    auto *group = new QParallelAnimationGroup(view);
    const QPoint origin = view->pos();
    for (const AnimationEffect &effect : effects) {
        auto *sequence = new QSequentialAnimationGroup(group);
        if (effect.delay.count() > 0)
            sequence->addPause(int(effect.delay.count()));
        auto *animation = new QVariantAnimation(sequence);
        animation->setDuration(int(effect.duration.count()));
        animation->setEasingCurve(effect.curve);
        if (effect.kind == AnimationEffect::Kind::Visibility) {
            // A switch, not a blend: the begin value holds until the end.
            animation->setStartValue(effect.begin.toBool() ? 1.0 : 0.0);
            animation->setEndValue(effect.end.toBool() ? 1.0 : 0.0);
        } else {
            animation->setStartValue(effect.begin);
            animation->setEndValue(effect.end);
        }
        QObject::connect(animation, &QVariantAnimation::valueChanged, view,
                         [view, effect, origin, animation](const QVariant &value) {
                             if (effect.kind == AnimationEffect::Kind::Visibility) {
                                 // With a duration of 400, going forward shows `begin` at 399 and
                                 // `end` at 400; going backward keeps `end` down to 1 and returns
                                 // to `begin` at 0.
                                 const bool atEnd = animation->direction() == QAbstractAnimation::Forward
                                                        ? animation->currentTime() >= animation->duration()
                                                        : animation->currentTime() > 0;
                                 applyEffect(view, effect, atEnd ? effect.end : effect.begin, origin);
                                 return;
                             }
                             applyEffect(view, effect, value, origin);
                         });
        sequence->addAnimation(animation);
    }
    return group;
}

// Starts an animation the first time its view is shown.
class StartOnShow final : public QObject
{
public:
    StartOnShow(QWidget *view, QAbstractAnimation *animation) : QObject(view), m_animation(animation)
    {
        // A view that is already visible will get no show event for this, so it is started at
        // once.
        view->installEventFilter(this);
        if (view->isVisible())
            start();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !m_started)
            start();
        return QObject::eventFilter(watched, event);
    }

private:
    void start()
    {
        // Set before starting, because the first tick of a visibility effect can show the view and
        // re-enter the event filter.
        m_started = true;
        if (m_animation)
            m_animation->start();
    }

    QPointer<QAbstractAnimation> m_animation;
    bool m_started = false;
};

} // namespace

void setupAnimations(const QList<AnimationInfo *> &animations, QWidget *view)
{
    for (AnimationInfo *info : animations)
        info->setController(buildAnimation(view, info->effects()));
}

QWidget *animateOnPageLoad(QWidget *view, AnimationInfo &info, std::optional<QList<AnimationEffect>> effects)
{
    // Must come before `effects()` is read below, or the builder's list would be animated instead.
    if (effects)
        info.setEffects(std::move(*effects));
    QAbstractAnimation *animation = buildAnimation(view, info.effects());
    info.setController(animation);
    const bool loop = info.loop();
    const bool reverse = info.reverse();
    if (loop && !reverse) {
        animation->setLoopCount(-1);
    } else if (reverse) {
        // Back and forth for ever with `loop`, otherwise one way back after the way there.
        QObject::connect(animation, &QAbstractAnimation::finished, animation, [animation, loop] {
            const bool wentForward = animation->direction() == QAbstractAnimation::Forward;
            if (!loop && !wentForward)
                return;
            animation->setDirection(wentForward ? QAbstractAnimation::Backward : QAbstractAnimation::Forward);
            animation->start();
        });
    }
    new StartOnShow(view, animation);
    return view;
}

QWidget *animateOnActionTrigger(QWidget *view, AnimationInfo &info)
{
    // Keeps a controller that `setupAnimations` has already made; the guarded pointer is also null
    // after the old animation was deleted, and then a new one is built.
    if (!info.controller())
        info.setController(buildAnimation(view, info.effects()));
    return view;
}
