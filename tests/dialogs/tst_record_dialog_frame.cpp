// The record-dialog frame opened over a window on a test session: its questions, its busy
// buttons and what it gives back, with the save going through the call layer to a loopback
// server.
#include "backend/api_requests/api_calls/menu_management_group.h"
#include "backend/app_settings.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_modal_overlay.h"
#include "kit/theme/app_style.h"
#include "session/cv_session.h"
#include "support/loopback_server.h"
#include "support/patience.h"
#include "support/restyle_counter.h"
#include "support/run_sync.h"
#include "support/test_main.h"
#include "support/test_session.h"
#include "ui/shared/record_dialog_frame.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using velmora::test::LoopbackServer;
using velmora::test::RecordingPrompts;
using velmora::test::runSync;
using velmora::test::ScriptedReply;
using velmora::test::TestSession;
using Outcome = RecordDialogFrame::Outcome;

Q_DECLARE_METATYPE(RecordDialogFrame::Outcome)

namespace {

// A category dialog in miniature: one name field, its dirty check, a save that posts the row
// through the session's call layer and a delete whose answer the test sets, opened through the
// frame's entry as every record dialog is.
struct Harness;

class HarnessModel final : public QObject
{
public:
    explicit HarnessModel(Harness &harness) : m_harness(harness) {}
    bool isDirty() const;
    QCoro::Task<bool> save();
    QCoro::Task<bool> remove();

private:
    Harness &m_harness;
};

// The fields: the name, bound to the harness's controller.
class HarnessView final : public QWidget
{
public:
    HarnessView(CvSession &session, Harness *harness, QWidget *parent);
    HarnessModel *model() { return &m_model; }

private:
    HarnessModel m_model;
};

struct Harness {
    explicit Harness(bool editMode, const QString &storedName = {}) : editMode(editMode), name(storedName)
    {
        session->setBackend(server.baseUrl(), QStringLiteral("anon-key"));
        window.resize(900, 700);
        window.show();
    }

    QCoro::Task<Outcome> open()
    {
        RecordDialogFrame::Options options;
        options.title = editMode ? QStringLiteral("Editar Categoría") : QStringLiteral("Crear Categoría");
        options.mainButtonText =
            editMode ? QStringLiteral("Guardar cambios") : QStringLiteral("Crear Categoría");
        QCoro::Task<Outcome> outcome = RecordDialogFrame::openView<HarnessView>(
            *session, &window, options,
            RecordDialogFrame::DeleteButton::inEditMode(editMode, QStringLiteral("Eliminar Categoría")),
            this);
        frame = window.findChild<RecordDialogFrame *>();
        finished = std::make_unique<QSignalSpy>(frame.data(), &RecordDialogFrame::finished);
        return outcome;
    }

    bool isOpen() const { return frame && frame->isVisible() && finished->isEmpty(); }
    RecordingPrompts &prompts() { return session.prompts; }

    bool editMode;
    LoopbackServer server;
    TestSession session;
    QWidget window;
    FormFieldController<QString> name;
    CorvaneTextField *field = nullptr;
    QPointer<RecordDialogFrame> frame;
    std::unique_ptr<QSignalSpy> finished;
    int saves = 0;
    int removes = 0;
    bool removeSucceeds = true;
};

HarnessView::HarnessView(CvSession &, Harness *harness, QWidget *parent) : QWidget(parent), m_model(*harness)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    CorvaneTextField::Options nameOptions;
    nameOptions.label = QStringLiteral("Categoría");
    nameOptions.hint = QStringLiteral("Ingrese un nombre...");
    nameOptions.validator = requiredTextRule;
    harness->field = new CorvaneTextField(&harness->name, nameOptions, this);
    column->addWidget(harness->field);
}

bool HarnessModel::isDirty() const
{
    return m_harness.name.value() != m_harness.name.initialValue();
}

QCoro::Task<bool> HarnessModel::save()
{
    Harness &harness = m_harness;
    ++harness.saves;
    if (!harness.field->validate())
        co_return false;
    PostCategoryCall::Args args;
    args.categoryName = harness.name.value();
    const ApiCallResponse response =
        co_await MenuManagmentGroup::postCategoryCall.call(harness.session->api(), args);
    co_return response.succeeded();
}

QCoro::Task<bool> HarnessModel::remove()
{
    ++m_harness.removes;
    co_return m_harness.removeSucceeds;
}

QList<QStringList> questionsOf(const RecordingPrompts &prompts)
{
    QList<QStringList> questions;
    for (const RecordingPrompts::Shown &shown : prompts.questions)
        questions.append({shown.title, shown.text});
    return questions;
}

const QStringList kUnsavedQuestion{QStringLiteral("Hay información sin guardar"),
                                   QStringLiteral("¿Quieres salir de todos modos?")};
const QStringList kDeleteQuestion{QStringLiteral("Eliminar"), QStringLiteral("¿Estás seguro?")};

// The record views openView is given: a model that counts what the frame runs, with the parts a
// dialog's model may have or lack, and fields that count how often they are made.
struct Counts {
    int made = 0;
    int viewSaves = 0;
    int modelSaves = 0;
    int removes = 0;
    int helps = 0;
    QWidget *madeUnder = nullptr;
};

class FullModel final : public QObject
{
public:
    explicit FullModel(Counts &counts) : m_counts(counts) {}
    // Refused, so that the dialog stays open for the next press.
    QCoro::Task<bool> save()
    {
        ++m_counts.modelSaves;
        co_return false;
    }
    QCoro::Task<bool> remove()
    {
        ++m_counts.removes;
        co_return false;
    }
    bool isDirty() const { return true; }
    QCoro::Task<> openHelp()
    {
        ++m_counts.helps;
        co_return;
    }

private:
    Counts &m_counts;
};

// A save and a change check that finds nothing changed: no delete, no manual page.
class SaveOnlyModel final : public QObject
{
public:
    explicit SaveOnlyModel(Counts &counts) : m_counts(counts) {}
    QCoro::Task<bool> save()
    {
        ++m_counts.modelSaves;
        co_return false;
    }
    bool isDirty() const { return false; }

private:
    Counts &m_counts;
};

// Models a record dialog cannot be opened on: each lacks or misspells what the frame binds.
class WithoutChangeCheck final : public QObject
{
public:
    explicit WithoutChangeCheck(Counts &) {}
    QCoro::Task<bool> save() { co_return false; }
};
class WithoutSave final : public QObject
{
public:
    explicit WithoutSave(Counts &) {}
    bool isDirty() const { return false; }
};
class MisspelledChangeCheck final : public QObject
{
public:
    explicit MisspelledChangeCheck(Counts &) {}
    QCoro::Task<bool> save() { co_return false; }
    bool hasChanges() const { return false; }
};
class SaveWithoutAnswer final : public QObject
{
public:
    explicit SaveWithoutAnswer(Counts &) {}
    QCoro::Task<> save() { co_return; }
    bool isDirty() const { return false; }
};
// A record model whose delete is misspelled: a dialog opens on it, but not with a delete button.
class MisspelledRemove final : public QObject
{
public:
    explicit MisspelledRemove(Counts &) {}
    QCoro::Task<bool> save() { co_return false; }
    bool isDirty() const { return false; }
    QCoro::Task<bool> removeRow() { co_return false; }
};

template <class Model> class ModelView : public QWidget
{
public:
    ModelView(CvSession &, Counts &counts, QWidget *parent) : QWidget(parent), m_model(counts)
    {
        ++counts.made;
        counts.madeUnder = parent;
    }
    Model *model() { return &m_model; }

private:
    Model m_model;
};

// Fields with a save of their own, which the main button runs instead of the model's.
class SavingView final : public ModelView<FullModel>
{
public:
    SavingView(CvSession &session, Counts &counts, QWidget *parent)
        : ModelView(session, counts, parent), m_counts(counts)
    {
    }
    QCoro::Task<bool> save()
    {
        ++m_counts.viewSaves;
        co_return false;
    }

private:
    Counts &m_counts;
};

// A record view that is one name field: its change check compares the name with the one it
// opened with; its save writes nothing.
class NameView final : public QWidget
{
public:
    NameView(CvSession &, FormFieldController<QString> *name, QWidget *parent) : QWidget(parent), m_name(name)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        CorvaneTextField::Options nameOptions;
        nameOptions.label = QStringLiteral("Categoría");
        m_field = new CorvaneTextField(name, nameOptions, this);
        column->addWidget(m_field);
    }
    QLineEdit *lineEdit() const { return m_field->lineEdit(); }
    bool isDirty() const { return m_name->value() != m_name->initialValue(); }
    QCoro::Task<bool> save() { co_return false; }

private:
    FormFieldController<QString> *m_name;
    CorvaneTextField *m_field;
};

// Whether a dialog can be opened on `View` at all: openView takes only a record view.
template <class View>
constexpr bool opensAsRecordDialog = requires(CvSession &session, QWidget *window, Counts &counts)
{
    RecordDialogFrame::openView<View>(session, window, RecordDialogFrame::Options{}, std::ref(counts));
};

// Whether a dialog on `View` can be opened with a delete button: only on a view whose model can
// remove().
template <class View>
constexpr bool opensWithDeleteButton = requires(CvSession &session, QWidget *window, Counts &counts)
{
    RecordDialogFrame::openView<View>(session, window, RecordDialogFrame::Options{},
                                      RecordDialogFrame::DeleteButton{QStringLiteral("Eliminar")},
                                      std::ref(counts));
};

// Opens `View` through openView over a window, presses the main button, the delete button (when
// the dialog has one, confirming) and the help icon (when shown), then the close control,
// confirming; gives what ran and what the frame showed.
struct Pressed {
    Counts counts;
    bool parentIsFrame = false;
    bool hasDelete = false;
    bool hasHelp = false;
    QList<QStringList> questions;
};

template <class View> Pressed pressAll(bool withDelete, bool manualSet)
{
    TestSession session;
    AppSettings settings;
    if (manualSet)
        settings.setValue(QStringLiteral("manualUrl"),
                          QStringLiteral("https://docs.velmora.example/velmora"));
    session->setSettings(settings);
    session.prompts.confirmAnswer = true;
    QWidget window;
    window.resize(900, 700);
    window.show();
    Pressed pressed;
    RecordDialogFrame::Options look;
    look.title = QStringLiteral("Editar Categoría");
    look.mainButtonText = QStringLiteral("Guardar cambios");
    auto outcome = [&] {
        if constexpr (RemovableView<View>)
            return RecordDialogFrame::openView<View>(
                *session, &window, look,
                RecordDialogFrame::DeleteButton{withDelete ? QStringLiteral("Eliminar Categoría")
                                                           : QString()},
                std::ref(pressed.counts));
        else
            return RecordDialogFrame::openView<View>(*session, &window, look, std::ref(pressed.counts));
    }();
    RecordDialogFrame *frame = window.findChild<RecordDialogFrame *>();
    if (!frame)
        return pressed;
    pressed.parentIsFrame =
        pressed.counts.madeUnder == frame && frame->fields<View>()->parentWidget() == frame;
    pressed.hasDelete = frame->deleteButton() != nullptr;
    pressed.hasHelp = frame->helpButton() != nullptr;
    QTest::mouseClick(frame->mainButton(), Qt::LeftButton);
    if (frame->deleteButton())
        QTest::mouseClick(frame->deleteButton(), Qt::LeftButton);
    if (frame->helpButton())
        QTest::mouseClick(frame->helpButton(), Qt::LeftButton);
    const QPointer<RecordDialogFrame> guard(frame);
    if (!QTest::qWaitFor([&] { return guard && !guard->isBusy(); }, velmora::test::kPatience))
        return pressed;
    QTest::mouseClick(frame->closeButton(), Qt::LeftButton);
    runSync(std::move(outcome));
    pressed.questions = questionsOf(session.prompts);
    return pressed;
}
} // namespace

class TestRecordDialogFrame final : public QObject
{
    Q_OBJECT

private slots:
    // The close control and Escape ask only when the name differs from what the dialog opened
    // with; only a yes leaves.
    void closeAsksOnlyWhenSomethingChanged_data()
    {
        QTest::addColumn<bool>("editMode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("erased"); // characters taken back with Backspace
        QTest::addColumn<bool>("escape");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closes");
        QTest::newRow("create, nothing typed") << false << "" << 0 << false << false << false << true;
        QTest::newRow("create, typed, stay") << false << "Bebidas" << 0 << false << false << true << false;
        QTest::newRow("create, typed, leave") << false << "Bebidas" << 0 << false << true << true << true;
        QTest::newRow("create, typed and erased") << false << "Be" << 2 << false << false << false << true;
        QTest::newRow("edit, unchanged") << true << "" << 0 << false << false << false << true;
        QTest::newRow("edit, changed and changed back")
            << true << "s" << 1 << false << false << false << true;
        QTest::newRow("edit, changed, stay") << true << "s" << 0 << false << false << true << false;
        QTest::newRow("Escape, nothing typed") << false << "" << 0 << true << false << false << true;
        QTest::newRow("Escape, typed, stay") << false << "Bebidas" << 0 << true << false << true << false;
        QTest::newRow("Escape, typed, leave") << false << "Bebidas" << 0 << true << true << true << true;
    }
    void closeAsksOnlyWhenSomethingChanged()
    {
        QFETCH(bool, editMode);
        QFETCH(QString, typed);
        QFETCH(int, erased);
        QFETCH(bool, escape);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closes);

        Harness harness(editMode, editMode ? QStringLiteral("Postres") : QString());
        harness.prompts().confirmAnswer = answer;
        auto outcome = harness.open();
        QTRY_VERIFY(harness.frame->isVisible());
        QLineEdit *input = harness.field->lineEdit();
        QCOMPARE(input->text(), editMode ? QStringLiteral("Postres") : QString());
        input->setFocus();
        input->end(false);
        QTest::keyClicks(input, typed);
        for (int i = 0; i < erased; ++i)
            QTest::keyClick(input, Qt::Key_Backspace);

        if (escape)
            QTest::keyClick(input, Qt::Key_Escape);
        else
            QTest::mouseClick(harness.frame->closeButton(), Qt::LeftButton);

        QCOMPARE(questionsOf(harness.prompts()),
                 asked ? QList<QStringList>{kUnsavedQuestion} : QList<QStringList>{});
        QCOMPARE(harness.isOpen(), !closes);
        if (!closes) {
            // Still usable: the next close with a yes leaves.
            harness.prompts().confirmAnswer = true;
            QTest::mouseClick(harness.frame->closeButton(), Qt::LeftButton);
        }
        QCOMPARE(runSync(std::move(outcome)), Outcome::Closed);
        QCOMPARE(harness.saves, 0);
        QTRY_VERIFY(!harness.window.findChild<CvModalOverlay *>());
    }

    // Opened through its entry, the frame is made under the overlay and the fields under the
    // frame, where they stay: nothing is moved once made, the keyboard starts in the field, and
    // the close question follows the view's change check.
    void madeWhereItStays()
    {
        appStyle::install(*qApp);
        velmora::test::RestyleCounter counter;
        TestSession session;
        QWidget window;
        window.resize(900, 700);
        window.show();
        FormFieldController<QString> name{QString()};
        RecordDialogFrame::Options options;
        options.title = QStringLiteral("Crear Categoría");
        options.mainButtonText = QStringLiteral("Crear Categoría");
        auto outcome = RecordDialogFrame::openView<NameView>(*session, &window, options, &name);
        RecordDialogFrame *frame = window.findChild<RecordDialogFrame *>();
        NameView *field = frame ? frame->fields<NameView>() : nullptr;
        QVERIFY(frame && field);
        QCOMPARE(frame->parentWidget(), window.findChild<CvModalOverlay *>());
        QCOMPARE(field->parentWidget(), frame);
        QTRY_VERIFY(frame->isVisible());
        QCOMPARE(window.focusWidget(), field->lineEdit());
        QCOMPARE(counter.movedIn(frame), QStringList());

        QTest::keyClicks(field->lineEdit(), QStringLiteral("Bebidas"));
        session.prompts.confirmAnswer = true;
        QTest::mouseClick(frame->closeButton(), Qt::LeftButton);
        QCOMPARE(questionsOf(session.prompts), QList<QStringList>{kUnsavedQuestion});
        QCOMPARE(runSync(std::move(outcome)), Outcome::Closed);
    }

    // openView makes the fields once, under the frame, and binds what the view and its model
    // have: the view's own save before the model's, the delete only where the dialog names it,
    // the close question as the change check says, the help icon only for a model that opens
    // the manual while its address is set.
    void ofViewBindsWhatTheViewHas_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<bool>("withDelete");
        QTest::addColumn<bool>("manualSet");
        QTest::addColumn<int>("viewSaves");
        QTest::addColumn<int>("modelSaves");
        QTest::addColumn<int>("removes");
        QTest::addColumn<int>("helps");
        QTest::addColumn<QList<QStringList>>("questions");
        const QList<QStringList> deleteThenClose{kDeleteQuestion, kUnsavedQuestion};
        QTest::newRow("own save, delete, manual") << 0 << true << true << 1 << 0 << 1 << 1 << deleteThenClose;
        QTest::newRow("own save, no delete text")
            << 0 << false << true << 1 << 0 << 0 << 1 << QList<QStringList>{kUnsavedQuestion};
        QTest::newRow("the model's save, manual unset")
            << 1 << true << false << 0 << 1 << 1 << 0 << deleteThenClose;
        QTest::newRow("a model that saves and finds nothing changed, no delete text")
            << 2 << false << true << 0 << 1 << 0 << 0 << QList<QStringList>();
    }
    void ofViewBindsWhatTheViewHas()
    {
        QFETCH(int, view);
        QFETCH(bool, withDelete);
        QFETCH(bool, manualSet);
        QFETCH(int, viewSaves);
        QFETCH(int, modelSaves);
        QFETCH(int, removes);
        QFETCH(int, helps);
        QFETCH(QList<QStringList>, questions);

        const Pressed pressed = view == 0   ? pressAll<SavingView>(withDelete, manualSet)
                                : view == 1 ? pressAll<ModelView<FullModel>>(withDelete, manualSet)
                                            : pressAll<ModelView<SaveOnlyModel>>(withDelete, manualSet);
        QCOMPARE(pressed.counts.made, 1);
        QVERIFY(pressed.parentIsFrame);
        QCOMPARE(pressed.hasDelete, removes > 0);
        QCOMPARE(pressed.hasHelp, helps > 0);
        QCOMPARE(pressed.counts.viewSaves, viewSaves);
        QCOMPARE(pressed.counts.modelSaves, modelSaves);
        QCOMPARE(pressed.counts.removes, removes);
        QCOMPARE(pressed.counts.helps, helps);
        QCOMPARE(pressed.questions, questions);
    }

    // A dialog is opened on a record view only: a view whose model lacks the change check or
    // the save, misspells the check, or saves without saying whether the row was written does
    // not compile as one, so the close question or the save cannot be lost to a renamed member;
    // and a delete button is named only for a view whose model can remove().
    void onlyRecordViewsOpen()
    {
        static_assert(RecordView<SavingView>);
        static_assert(RecordView<ModelView<FullModel>>);
        static_assert(RecordView<ModelView<SaveOnlyModel>>);
        static_assert(!RecordView<ModelView<WithoutChangeCheck>>);
        static_assert(!RecordView<ModelView<WithoutSave>>);
        static_assert(!RecordView<ModelView<MisspelledChangeCheck>>);
        static_assert(!RecordView<ModelView<SaveWithoutAnswer>>);
        static_assert(opensAsRecordDialog<ModelView<FullModel>>);
        static_assert(!opensAsRecordDialog<ModelView<WithoutChangeCheck>>);
        static_assert(!opensAsRecordDialog<ModelView<MisspelledChangeCheck>>);
        static_assert(opensAsRecordDialog<ModelView<MisspelledRemove>>);
        static_assert(opensWithDeleteButton<ModelView<FullModel>>);
        static_assert(opensWithDeleteButton<SavingView>);
        static_assert(!opensWithDeleteButton<ModelView<SaveOnlyModel>>);
        static_assert(!opensWithDeleteButton<ModelView<MisspelledRemove>>);
        QVERIFY(true);
    }

    // A press outside the card never closes it.
    void pressOutsideKeepsItOpen()
    {
        Harness harness(false);
        auto outcome = harness.open();
        QTRY_VERIFY(harness.frame->isVisible());
        CvModalOverlay *overlay = harness.window.findChild<CvModalOverlay *>();
        QVERIFY(overlay);
        QTest::mouseClick(overlay, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(harness.isOpen());
        QVERIFY(harness.prompts().questions.isEmpty());
        QTest::mouseClick(harness.frame->closeButton(), Qt::LeftButton);
        QCOMPARE(runSync(std::move(outcome)), Outcome::Closed);
    }

    // The delete button asks first; only a yes runs the delete, and only a delete that
    // succeeded closes the dialog.
    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<int>("removes");
        QTest::addColumn<bool>("closes");
        QTest::newRow("refused") << false << true << 0 << false;
        QTest::newRow("confirmed") << true << true << 1 << true;
        QTest::newRow("confirmed, refused by the backend") << true << false << 1 << false;
    }
    void deleteAsksFirst()
    {
        QFETCH(bool, answer);
        QFETCH(bool, succeeds);
        QFETCH(int, removes);
        QFETCH(bool, closes);

        Harness harness(true, QStringLiteral("Postres"));
        harness.prompts().confirmAnswer = answer;
        harness.removeSucceeds = succeeds;
        auto outcome = harness.open();
        QTRY_VERIFY(harness.frame->isVisible());
        QVERIFY(harness.frame->deleteButton());
        QCOMPARE(harness.frame->deleteButton()->shownText(),
                 std::optional<QString>(QStringLiteral("Eliminar Categoría")));
        QTest::mouseClick(harness.frame->deleteButton(), Qt::LeftButton);

        QCOMPARE(questionsOf(harness.prompts()), QList<QStringList>{kDeleteQuestion});
        QCOMPARE(harness.removes, removes);
        QCOMPARE(harness.isOpen(), !closes);
        if (!closes) {
            QVERIFY(!harness.frame->isBusy());
            QTest::mouseClick(harness.frame->closeButton(), Qt::LeftButton);
        }
        QCOMPARE(runSync(std::move(outcome)), closes ? Outcome::Deleted : Outcome::Closed);
    }

    // Two quick presses of the main button send one request; a refused save leaves the dialog
    // open, and the next press sends again.
    void busyMainButtonSendsOneRequest_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("closes");
        QTest::newRow("created") << 201 << true;
        QTest::newRow("refused") << 409 << false;
    }
    void busyMainButtonSendsOneRequest()
    {
        QFETCH(int, status);
        QFETCH(bool, closes);

        Harness harness(false);
        ScriptedReply reply;
        reply.status = status;
        reply.body = status == 201 ? QByteArray() : QByteArray(R"({"code":"23505","message":"duplicate"})");
        reply.delayMs = 150;
        harness.server.setDefaultReply(reply);
        auto outcome = harness.open();
        QTRY_VERIFY(harness.frame->isVisible());
        QCOMPARE(harness.frame->title(), QStringLiteral("Crear Categoría"));
        QVERIFY(!harness.frame->deleteButton());
        QTest::keyClicks(harness.field->lineEdit(), "Bebidas");

        CvButtonWidget *main = harness.frame->mainButton();
        QTest::mouseClick(main, Qt::LeftButton);
        QTest::mouseClick(main, Qt::LeftButton);
        QVERIFY(main->isLoading());
        // Neither the delete nor the close control may start while the save runs.
        QTest::mouseClick(harness.frame->closeButton(), Qt::LeftButton);
        QVERIFY(harness.prompts().questions.isEmpty());

        if (closes) {
            QCOMPARE(runSync(std::move(outcome)), Outcome::Saved);
            QCOMPARE(harness.server.requests().size(), 1);
            QCOMPARE(harness.saves, 1);
            QTRY_VERIFY(!harness.window.findChild<CvModalOverlay *>());
            return;
        }
        QTRY_VERIFY(!harness.frame->isBusy());
        QCOMPARE(harness.server.requests().size(), 1);
        QVERIFY(harness.isOpen());
        QCOMPARE(harness.field->text(), QStringLiteral("Bebidas"));
        QVERIFY(!main->isLoading());

        QTest::mouseClick(main, Qt::LeftButton);
        QTRY_VERIFY(!harness.frame->isBusy());
        QCOMPARE(harness.server.requests().size(), 2);
        QCOMPARE(harness.server.lastRequest().path(), QByteArray("/rest/v1/CATEGORIES"));
        harness.prompts().confirmAnswer = true;
        QTest::mouseClick(harness.frame->closeButton(), Qt::LeftButton);
        QCOMPARE(runSync(std::move(outcome)), Outcome::Closed);
    }

    // A form that fails its validation sends nothing and stays open with the message shown.
    void invalidFormSendsNothing()
    {
        Harness harness(false);
        auto outcome = harness.open();
        QTRY_VERIFY(harness.frame->isVisible());
        QTest::mouseClick(harness.frame->mainButton(), Qt::LeftButton);
        QTRY_VERIFY(!harness.frame->isBusy());
        QCOMPARE(harness.saves, 1);
        QVERIFY(harness.server.requests().isEmpty());
        QCOMPARE(harness.field->errorText(), std::optional<QString>(QStringLiteral("Campo requerido")));
        QVERIFY(harness.isOpen());
        QTest::mouseClick(harness.frame->closeButton(), Qt::LeftButton);
        QCOMPARE(runSync(std::move(outcome)), Outcome::Closed);
    }
};

VELMORA_TEST(TestRecordDialogFrame)
#include "tst_record_dialog_frame.moc"
