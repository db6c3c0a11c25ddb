#include "corvane/animation_info.h"
#include "corvane/model/corvane_model.h"
#include "corvane/model/form_field_controller.h"
#include "corvane/model/validators.h"
#include "corvane/safe_set_state.h"
#include "support/settle.h"
#include "support/test_main.h"

#include <QGraphicsOpacityEffect>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

namespace {

struct Counters {
    int initStates = 0;
    int disposes = 0;
};

class CounterModel final : public CorvaneModel
{
public:
    static inline Counters *counters = nullptr;

protected:
    void initState(QObject *) override { ++counters->initStates; }
    void dispose() override { ++counters->disposes; }
};

// A component view: owns its model unless its parent provides one.
class CounterView final : public QWidget
{
public:
    explicit CounterView(CounterModel *provided = nullptr) : m_model(this, provided) {}
    // A state change of the view tells the parent when the parent asked for it.
    void changeState() { m_model->onUpdate(); }
    CounterModel *model() const { return m_model.get(); }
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
    void cleanup() { CounterModel::counters = nullptr; }

    void providedModelOutlivesItsViews()
    {
        Counters counters;
        CounterModel::counters = &counters;
        CounterModel parentHeld;
        int parentRedraws = 0;
        wrapWithModel(&parentHeld, [&] { ++parentRedraws; });
        for (int rebuild = 0; rebuild < 3; ++rebuild) {
            CounterView view(&parentHeld);
            QCOMPARE(view.model(), &parentHeld);
        }
        QCOMPARE(counters.initStates, 1);
        QCOMPARE(counters.disposes, 0);
        QVERIFY(!parentHeld.disposed());

        // A view that made its own model disposes it when it goes.
        auto *own = new CounterView;
        QCOMPARE(counters.initStates, 2);
        delete own;
        QCOMPARE(counters.disposes, 1);
    }

    void updateOnChangeRedrawsTheParent_data()
    {
        QTest::addColumn<bool>("updateOnChange");
        QTest::addColumn<int>("redraws");
        QTest::newRow("asked") << true << 2;
        QTest::newRow("not asked") << false << 0;
    }
    void updateOnChangeRedrawsTheParent()
    {
        QFETCH(bool, updateOnChange);
        QFETCH(int, redraws);
        Counters counters;
        CounterModel::counters = &counters;
        CounterModel model;
        int parentRedraws = 0;
        wrapWithModel(
            &model, [&] { ++parentRedraws; }, updateOnChange);
        CounterView view(&model);
        view.changeState();
        view.changeState();
        QCOMPARE(parentRedraws, redraws);
        // An explicit page update always tells the parent.
        model.updatePage([] {});
        QCOMPARE(parentRedraws, redraws + 1);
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
        if (present)
            required = [&view](QObject *context, const QString &value) -> std::optional<QString> {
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
        QCOMPARE(changes.count(), 1);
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
        QCOMPARE(info.controller()->state(), QAbstractAnimation::Stopped);
        QList<QAbstractAnimation::Direction> runs;
        connect(info.controller(), &QAbstractAnimation::stateChanged, this,
                [&](QAbstractAnimation::State state) {
                    if (state == QAbstractAnimation::Running)
                        runs.append(info.controller()->direction());
                });
        view.show();
        QTRY_COMPARE(runs.size(), 2);
        QTRY_COMPARE(info.controller()->state(), QAbstractAnimation::Stopped);
        velmora::test::settle();
        QCOMPARE(runs, (QList<QAbstractAnimation::Direction>{QAbstractAnimation::Forward,
                                                             QAbstractAnimation::Backward}));
        auto *opacity = qobject_cast<QGraphicsOpacityEffect *>(view.graphicsEffect());
        QVERIFY(opacity);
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
        velmora::test::settle();
        QVERIFY(view.isVisible());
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
        safeSetState(guard, [&] { ++changes; });
        QCOMPARE(changes, 1);
    }
};

VELMORA_TEST(TestModel)
#include "tst_model.moc"
