#pragma once

#include <QCoroTask>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>

#include <concepts>
#include <functional>
#include <type_traits>

class CorvaneIconButton;
class CvButtonWidget;
class CvModalOverlay;
class CvSession;
class QLabel;
class QVBoxLayout;

// A record dialog's fields: a widget made as `View(session, args..., frame)` that has, itself or
// through its model(), a save() giving a QCoro::Task<bool> (true once the row is written) and an
// isDirty() (whether anything differs from what the dialog opened with). Its model may have a
// remove() giving a QCoro::Task<bool> (the delete button, see RemovableView) and an openHelp()
// (the help icon). A view that lacks or misspells save() or isDirty() is no record view, and a
// dialog opened on it does not compile.
template <class View>
concept RecordView = (
                         requires(View * view) {
                             {
                                 view->save()
                                 } -> std::same_as<QCoro::Task<bool>>;
                         } ||
                         requires(View * view) {
                             {
                                 view->model()->save()
                                 } -> std::same_as<QCoro::Task<bool>>;
                         }) &&
                     (
                         requires(View * view) {
                             {
                                 view->isDirty()
                                 } -> std::convertible_to<bool>;
                         } ||
                         requires(View * view) {
                             {
                                 view->model()->isDirty()
                                 } -> std::convertible_to<bool>;
                         });

// A record view whose model can delete its row: only a dialog opened on one may have a delete
// button.
template <class View>
concept RemovableView = requires(View *view)
{
    {
        view->model()->remove()
        } -> std::same_as<QCoro::Task<bool>>;
};

// The frame of the dialogs that create, edit and delete one backend row: a card with the title
// and a close control, the dialog's own fields, the main button and, in edit mode, the delete
// button. The dialog gives its texts (create or edit mode), its dirty check and what its two
// buttons run; the frame does the rest the same way everywhere:
// - closing (the close control or Escape) asks "Hay información sin guardar" / "¿Quieres salir
//   de todos modos?" first, and only when the dirty check says something changed; so does
//   closing the window or signing out while the dialog is open (CvUnsavedInput);
// - the delete button asks "Eliminar" / "¿Estás seguro?" first and runs nothing on a refusal;
// - a button shows a spinner and ignores presses while its action runs, and while one action
//   runs the other button and the close control do nothing, so one press sends one request;
// - a save or delete that reports failure (refused by the backend, its error already shown)
//   leaves the dialog open with everything typed (a save refused because another person ended
//   the record meanwhile reports it done instead, doneWith in actions/write_actions.h);
// - the keyboard starts in the first field, and Tab runs through the fields, then the main
//   button, the delete button and last the close control.
// The questions go through the session's prompts. A dialog opens one way, `openView` with its
// view and texts: the frame is made under a modal overlay over the window, and the entry waits
// and gives what happened.
class RecordDialogFrame final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordDialogFrame)

public:
    enum class Outcome {
        Closed,  // closed without saving (nothing changed, or the user chose to leave)
        Saved,   // the save succeeded
        Deleted, // the delete succeeded
    };

    // True when the row was written; false when it was refused and the dialog stays open.
    using RecordAction = std::function<QCoro::Task<bool>()>;

    // Every member has a default, so a dialog names only what it sets:
    // `{.title = ..., .mainButtonText = ...}`. The actions are bound by the entry from the view
    // (see RecordView); a dialog names its texts and its look.
    struct Options {
        QString title{};          // "Crear Categoría", "Editar Categoría"
        QString mainButtonText{}; // "Crear Categoría", "Guardar cambios"
        // The actions are bound by openView from the view; a dialog sets none of them.
        RecordAction save{};
        // What the delete button runs once confirmed; there is a button only when the dialog
        // was opened with a DeleteButton.
        RecordAction remove{};
        // Whether anything differs from what the dialog opened with.
        std::function<bool()> isDirty{};
        // A help icon right after the title opens the dialog's manual page. None, no icon.
        std::function<QCoro::Task<>()> help{};
        // A chip right after the title (a BETA tag), made with the frame as its parent. None,
        // no chip.
        std::function<QWidget *(QWidget *parent)> titleBadge{};
        // Runs once the frame is built around the fields, to hand them what the frame holds (the
        // main button a field's Enter moves on to, or that the fields enable).
        std::function<void(RecordDialogFrame *frame)> onBuilt{};
        int maximumWidth = 600;
        // A press outside the card closes it too, without the unsaved-input question (the menu's
        // product and variant dialogs). Otherwise only the close control and Escape do.
        bool closesOnOutsidePress = false;
    };

    // The texts of a dialog that creates a row or edits one: the title and the main button's
    // text in each mode.
    struct Texts {
        QString createTitle{};
        QString editTitle{};
        QString createButton{};
        QString editButton = QStringLiteral("Guardar cambios");

        // The options of the mode, with nothing bound yet.
        Options options(bool editing) const;
    };

    // The delete button of a dialog that edits a row: its text ("Eliminar Categoría"), which
    // openView takes only for a view whose model can remove(), so a delete button cannot be
    // named for a dialog that has nothing to run. No text, no button.
    struct DeleteButton {
        QString text{};

        // `text` when editing; none when creating, where there is no row to delete yet.
        static DeleteButton inEditMode(bool editing, const QString &text)
        {
            return {editing ? text : QString()};
        }
    };

    // A record dialog's one entry: its fields, a `View` made as `View(session, args..., frame)`
    // under the frame, which is made under the overlay that shows it in the window of `parent`;
    // the actions bound to the view (the main button its save(), the delete button its model's
    // remove(), the close question its isDirty(), the help icon its model's openHelp() while the
    // manual is set); opened and waited for. The arguments are kept until the fields are made.
    // No delete button.
    template <class View, class... Args>
    requires RecordView<View> &&
        (!std::same_as<std::remove_cvref_t<Args>, DeleteButton> &&
         ...) static QCoro::Task<Outcome> openView(CvSession &session, QWidget *parent, Options look,
                                                   Args... args)
    {
        co_return co_await openAndWait(parent, look.closesOnOutsidePress, [&](QWidget *overlay) {
            return ofView<View>(session, std::move(look), QString(), overlay, std::move(args)...);
        });
    }

    // The same with a delete button (when its text is set) that runs the model's remove(); a
    // view whose model cannot remove() has no such entry, so naming a delete button for it
    // does not compile.
    template <class View, class... Args>
    requires RecordView<View> && RemovableView<View>
    static QCoro::Task<Outcome> openView(CvSession &session, QWidget *parent, Options look,
                                         DeleteButton deleteButton, Args... args)
    {
        co_return co_await openAndWait(parent, look.closesOnOutsidePress, [&](QWidget *overlay) {
            return ofView<View>(session, std::move(look), std::move(deleteButton.text), overlay,
                                std::move(args)...);
        });
    }

    // The fields of the frame, as the view openView made.
    template <class View> View *fields() const { return static_cast<View *>(m_content); }

    ~RecordDialogFrame() override;

    // What the close control does: asks first when something changed, then closes.
    QCoro::Task<> requestClose();
    // The close control's question, asked only when something changed: true to let it go.
    QCoro::Task<bool> mayLeave();

    QString title() const;
    QWidget *content() const { return m_content; }
    CvButtonWidget *mainButton() const { return m_mainButton; }
    // None outside edit mode.
    CvButtonWidget *deleteButton() const { return m_deleteButton; }
    CorvaneIconButton *closeButton() const { return m_closeButton; }
    // None without a help action.
    CorvaneIconButton *helpButton() const { return m_helpButton; }
    // A save or a delete (its question included) is under way.
    bool isBusy() const { return m_busy; }

signals:
    // Emitted once, when the dialog is done.
    void finished(RecordDialogFrame::Outcome outcome);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Makes the dialog's fields under the frame given, and points the options' actions at them.
    using ContentMaker = std::function<QWidget *(QWidget *frame, Options &options)>;
    // Makes the frame under the overlay given.
    using FrameMaker = std::function<RecordDialogFrame *(QWidget *overlay)>;

    // The fields made by `makeContent` under the frame itself: made where they stay, they are
    // not carried through the frame's style, font and palette again, widget by widget, once built.
    // The session must outlive the frame.
    RecordDialogFrame(CvSession &session, const ContentMaker &makeContent, Options options,
                      QString deleteButtonText, QWidget *parent = nullptr);

    // Points `look`'s actions at a record view: the main button runs the view's save() (a view
    // without one, its model's), the close question asks while the view (or its model) has
    // changes, and the delete button, when the dialog has one, runs the model's remove(). Once
    // the view is gone each does nothing.
    template <class View> static void bindView(Options &look, bool withDelete, View *view)
    {
        const QPointer<View> guarded(view);
        look.save = [guarded]() -> QCoro::Task<bool> {
            if (!guarded)
                co_return false;
            if constexpr (requires { guarded->save(); })
                co_return co_await guarded->save();
            else
                co_return co_await guarded->model()->save();
        };
        if constexpr (requires(const View *v) { v->isDirty(); })
            look.isDirty = [guarded] { return guarded && guarded->isDirty(); };
        else
            look.isDirty = [guarded] { return guarded && guarded->model()->isDirty(); };
        if constexpr (RemovableView<View>) {
            if (withDelete)
                look.remove = [guarded]() -> QCoro::Task<bool> {
                    if (!guarded)
                        co_return false;
                    co_return co_await guarded->model()->remove();
                };
        }
    }

    // The whole frame: the fields made under it and bound (bindView), the help icon for a model
    // that opens the manual while its address is set, made under `parent`.
    template <class View, class... Args>
    static RecordDialogFrame *ofView(CvSession &session, Options look, QString deleteButtonText,
                                     QWidget *parent, Args &&...args)
    {
        const bool withDelete = !deleteButtonText.isEmpty();
        const auto makeFields = [&](QWidget *frame, Options &options) -> QWidget * {
            auto *fields = new View(session, std::forward<Args>(args)..., frame);
            bindView(options, withDelete, fields);
            if constexpr (requires { fields->model()->openHelp(); }) {
                if (offersHelp(session))
                    options.help = [model = QPointer(fields->model())]() -> QCoro::Task<> {
                        if (model)
                            co_await model->openHelp();
                    };
            }
            return fields;
        };
        return new RecordDialogFrame(session, makeFields, std::move(look), std::move(deleteButtonText),
                                     parent);
    }

    // Makes the frame by `makeFrame` under the overlay that shows it, in the window of `parent`,
    // and waits until it closes. The frame is gone when this completes.
    static QCoro::Task<Outcome> openAndWait(QWidget *parent, bool closesOnOutsidePress, FrameMaker makeFrame);

    // Whether a help icon can open the manual: its address is set.
    static bool offersHelp(CvSession &session);
    // Where Tab stops, in order: the fields, the main button, the delete button, the help icon
    // and last the close control.
    QList<QWidget *> tabStops() const;
    // Sets the frame up around m_content.
    void build();
    // Whether the dirty check says something changed.
    bool hasChanges() const;
    static QCoro::Task<Outcome> waitFor(CvModalOverlay *overlay, RecordDialogFrame *frame);
    QCoro::Task<> save();
    QCoro::Task<> remove();
    void finish(Outcome outcome);
    void restyle();

    CvSession &m_session;
    Options m_options;
    QString m_deleteButtonText;
    QLabel *m_title;
    QWidget *m_content;
    CorvaneIconButton *m_closeButton;
    CorvaneIconButton *m_helpButton = nullptr;
    CvButtonWidget *m_mainButton;
    CvButtonWidget *m_deleteButton = nullptr;
    bool m_busy = false;
    bool m_asking = false;
    bool m_finished = false;
};
