/*
 * Exercises the building blocks that views rest on: model ownership, validators, list form fields,
 * animations and guarded state changes. Ownership is observed by counting constructions and
 * destructions through a static pointer, which a test must set before it creates a counting model.
 * The animation tests need a running event loop and wait for states instead of fixed times.
 */
#include "kit/animation_info.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"
#include "kit/model/validators.h"
#include "kit/safe_set_state.h"
#include "support/patience.h"
#include "support/settle.h"
#include "support/test_main.h"

#include <QGraphicsOpacityEffect>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

namespace {

// Lives on the stack of a test, so it survives the models it counts.
struct Counters {
    int made = 0;
    int gone = 0;
};

class CounterModel final : public CorvaneModel
{
public:
    // Constructor and destructor use this without a null check, so it must point to live counters
    // for as long as any CounterModel exists.
    static inline Counters *counters = nullptr;

    CounterModel() { ++counters->made; }
    ~CounterModel() override { ++counters->gone; }
};

// A component view: owns its model unless its parent provides one.
class CounterView final : public QWidget
{
public:
    // With no model provided, the holder makes one and deletes it together with the view.
    explicit CounterView(CounterModel *provided = nullptr) : m_model(this, provided) {}
    CounterModel *model() const { return m_model.get(); }
    // Called by safeSetState after a change; the count shows that the view was told.
    void refresh() { ++refreshes; }
    int refreshes = 0;

private:
    ModelHolder<CounterModel> m_model;
};

} // namespace

class TestModel final : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test, when the counters of that test are gone, so that the pointer does not
    // dangle into the next one.
    void cleanup() { CounterModel::counters = nullptr; }

    // A view borrows the model its parent lends and owns the one it makes.
    void providedModelOutlivesItsViews()
    {
        Counters counters;
        CounterModel::counters = &counters;
        // Declared after the counters, so it is destroyed before them and its destructor still
        // finds them.
        CounterModel parentHeld;
        for (int rebuild = 0; rebuild < 3; ++rebuild) {
            CounterView view(&parentHeld);
            QCOMPARE(view.model(), &parentHeld);
        }
        // Three views came and went, yet only the parent's model was ever made, and it is still
        // alive.
        QCOMPARE(counters.made, 1);
        QCOMPARE(counters.gone, 0);

        // A view that made its own model deletes it when it goes.
        auto *own = new CounterView;
        QCOMPARE(counters.made, 2);
        QVERIFY(own->model() != &parentHeld);
        delete own;
        QCOMPARE(counters.gone, 1);
    }

    void asValidator_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("none") << false << ""
                              << "";
        QTest::newRow("empty text") << true << ""
                                    << "Campo requerido";
        QTest::newRow("filled") << true << "Ana"
                                << "";
    }
    void asValidator()
    {
        QFETCH(bool, present);
        QFETCH(QString, text);
        QFETCH(QString, error);
        QWidget view;
        ModelValidator required;
        // When the row has no validator, the function stays empty and asValidator must hand back
        // an empty one, not a wrapper that would fail when called.
        if (present)
            required = [&view](QObject *context, const QString &value) -> std::optional<QString> {
                // Proves that the view given to asValidator is the one passed on as context.
                if (context != &view)
                    return QStringLiteral("wrong view");
                return value.isEmpty() ? std::optional<QString>(QStringLiteral("Campo requerido"))
                                       : std::nullopt;
            };
        const FieldValidator validator = ::asValidator(required, &view);
        QCOMPARE(bool(validator), present);
        if (validator)
            QCOMPARE(validator(text).value_or(QString()), error);
    }

    void listResetRestoresTheInitialItems()
    {
        FormListFieldController<QString> chosen({QStringLiteral("a"), QStringLiteral("b")});
        QSignalSpy changes(&chosen, &FormFieldNotifier::valueChanged);
        chosen.mutableValue().append(QStringLiteral("c"));
        chosen.mutableValue()[0] = QStringLiteral("z");
        chosen.reset();
        QCOMPARE(chosen.value(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        // Editing through mutableValue announces nothing; the single signal comes from reset.
        QCOMPARE(changes.count(), 1);
        // The list already equals its initial items, so a second reset must not signal again.
        chosen.reset();
        QCOMPARE(changes.count(), 1);
    }

    void pageLoadAnimationPlaysBackOnce()
    {
        QWidget view;
        AnimationInfo info(
            AnimationTrigger::onPageLoad,
            [] {
                return QList<AnimationEffect>{{AnimationEffect::Kind::Fade, std::chrono::milliseconds(0),
                                               std::chrono::milliseconds(60), QEasingCurve::Linear, 0.0,
                                               1.0}};
            },
            false, true);
        animateOnPageLoad(&view, info);
        QVERIFY(info.controller());
        // Attaching prepares the controller but does not start it; the view has to be shown first.
        QCOMPARE(info.controller()->state(), QAbstractAnimation::Stopped);
        QList<QAbstractAnimation::Direction> runs;
        // Connected before the view is shown, or the forward run could start unseen.
        connect(info.controller(), &QAbstractAnimation::stateChanged, this,
                [&](QAbstractAnimation::State state) {
                    if (state == QAbstractAnimation::Running)
                        runs.append(info.controller()->direction());
                });
        view.show();
        QTRY_COMPARE(runs.size(), 2);
        QTRY_COMPARE(info.controller()->state(), QAbstractAnimation::Stopped);
        // Gives a third run time to appear, so the comparison below proves that the pair is not
        // repeated.
        velmora::test::settle();
        QCOMPARE(runs, (QList<QAbstractAnimation::Direction>{QAbstractAnimation::Forward,
                                                             QAbstractAnimation::Backward}));
        auto *opacity = qobject_cast<QGraphicsOpacityEffect *>(view.graphicsEffect());
        QVERIFY(opacity);
        // The backward run ends where the fade began, at 0.0 and not at 1.0.
        QCOMPARE(opacity->opacity(), 0.0);
    }

    void actionTriggeredAnimationWaitsForItsAction()
    {
        QWidget view;
        view.show();
        AnimationInfo info(AnimationTrigger::onActionTrigger, [] {
            return QList<AnimationEffect>{{AnimationEffect::Kind::Visibility, std::chrono::milliseconds(0),
                                           std::chrono::milliseconds(20), QEasingCurve::Linear, true, false}};
        });
        setupAnimations({&info}, &view);
        animateOnActionTrigger(&view, info);
        // Leaves time for an animation that wrongly starts by itself; the view must still be
        // visible afterwards.
        velmora::test::settle();
        QVERIFY(view.isVisible());
        // Stands in for the action. The effect goes from visible to hidden over 20 ms, hence the
        // wait below.
        info.controller()->start();
        QTRY_VERIFY(!view.isVisible());
        QCOMPARE(animationTriggerText(info.trigger()), QStringLiteral("AnimationTrigger.onActionTrigger"));
    }

    void safeSetStateAfterCloseDoesNothing()
    {
        Counters counters;
        CounterModel::counters = &counters;
        int changes = 0;
        auto *view = new CounterView;
        QPointer<CounterView> guard(view);
        safeSetState(guard, [&] { ++changes; });
        QCOMPARE(changes, 1);
        QCOMPARE(view->refreshes, 1);
        delete view;
        // Deleting the view cleared the QPointer, so the change itself is skipped too, not just
        // the refresh; the count stays at 1.
        safeSetState(guard, [&] { ++changes; });
        QCOMPARE(changes, 1);
    }
};

VELMORA_TEST(TestModel)
#include "tst_model.moc"
