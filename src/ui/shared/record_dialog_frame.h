#pragma once

#include <QCoroTask>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class CorvaneIconButton;
class CvButtonWidget;
class CvModalOverlay;
class CvSession;
class QLabel;
class QVBoxLayout;

// The frame of the dialogs that create, edit and delete one backend row: a card with the title
// and a close control, the dialog's own fields, the main button and, in edit mode, the delete
// button. The dialog gives its texts (create or edit mode), its dirty check and what its two
// buttons run; the frame does the rest the same way everywhere:
// - closing (the close control or Escape) asks "Hay información sin guardar" / "¿Quieres salir
//   de todos modos?" first, and only when the dirty check says something changed;
// - the delete button asks "Eliminar" / "¿Estás seguro?" first and runs nothing on a refusal;
// - a button shows a spinner and ignores presses while its action runs, and while one action
//   runs the other button and the close control do nothing, so one press sends one request;
// - a save or delete that reports failure (refused by the backend, its error already shown)
//   leaves the dialog open with everything typed;
// - the keyboard starts in the first field, and Tab runs through the fields, then the main
//   button, the delete button and last the close control.
// The questions go through the session's prompts. The frame opens over the window as a modal
// overlay and is awaited with `openAndWait`, which gives what happened.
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
    // `{.title = ..., .mainButtonText = ...}`.
    struct Options {
        QString title{};          // "Crear Categoría", "Editar Categoría"
        QString mainButtonText{}; // "Crear Categoría", "Guardar cambios"
        RecordAction save{};
        // Edit mode: the delete button's text ("Eliminar Categoría") and what it runs once
        // confirmed. No text or nothing to run, no delete button.
        QString deleteButtonText{};
        RecordAction remove{};
        // Whether anything differs from what the dialog opened with. None never asks.
        std::function<bool()> isDirty{};
        // A help icon right after the title opens the dialog's manual page. None, no icon.
        std::function<QCoro::Task<>()> help{};
        // A chip right after the title (a BETA tag), made with the frame as its parent. None,
        // no chip.
        std::function<QWidget *(QWidget *parent)> titleBadge{};
        int maximumWidth = 600;
    };

    // The texts of a dialog that creates a row or edits one: the title and the main button's
    // text in each mode, and the delete button's text, shown only when editing (none, no
    // delete button).
    struct Texts {
        QString createTitle{};
        QString editTitle{};
        QString createButton{};
        QString editButton = QStringLiteral("Guardar cambios");
        QString deleteButton{};

        // The options of the mode, with nothing bound yet.
        Options options(bool editing) const;
    };

    // Points `look`'s actions at a record view: the main button runs the view's save() (a view
    // without one, its model's), the delete button (when `look` names one and the model can
    // remove) its model's remove(), and the close question asks while the model has changes (a
    // model without isDirty() never asks). Once the view is gone each does nothing.
    template <class View> static void bindView(Options &look, View *view)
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
        if constexpr (requires { view->model()->remove(); }) {
            if (!look.deleteButtonText.isEmpty())
                look.remove = [guarded]() -> QCoro::Task<bool> {
                    if (!guarded)
                        co_return false;
                    co_return co_await guarded->model()->remove();
                };
        }
        if constexpr (requires { view->model()->isDirty(); })
            look.isDirty = [guarded] { return guarded && guarded->model()->isDirty(); };
    }

    // The whole frame of a record dialog: its fields are a `View` made under the frame, as
    // `View(session, args..., frame)`, with the actions bound to it (bindView). A view whose
    // model opens a page of the manual (openHelp()) gets the help icon while the manual is set.
    // The frame is made under `parent` (the overlay that shows it; none for a frame shown
    // elsewhere).
    template <class View, class... Args>
    static RecordDialogFrame *ofView(CvSession &session, Options look, QWidget *parent, Args &&...args)
    {
        const auto makeFields = [&](QWidget *frame, Options &options) -> QWidget * {
            auto *fields = new View(session, std::forward<Args>(args)..., frame);
            bindView(options, fields);
            if constexpr (requires { fields->model()->openHelp(); }) {
                if (offersHelp(session))
                    options.help = [model = QPointer(fields->model())]() -> QCoro::Task<> {
                        if (model)
                            co_await model->openHelp();
                    };
            }
            return fields;
        };
        return new RecordDialogFrame(session, makeFields, std::move(look), parent);
    }

    // A record dialog's entry: the frame of ofView made under the overlay that shows it, in the
    // window of `parent`, opened and waited for (openAndWait). The arguments are kept until the
    // fields are made.
    template <class View, class... Args>
    static QCoro::Task<Outcome> openView(CvSession &session, QWidget *parent, Options look, Args... args)
    {
        co_return co_await openAndWait(parent, [&](QWidget *overlay) {
            return ofView<View>(session, std::move(look), overlay, std::move(args)...);
        });
    }

    // The fields of a frame made by ofView.
    template <class View> View *fields() const { return static_cast<View *>(m_content); }

    // Makes the dialog's fields under the frame given, and may point the options' actions at
    // them (bindView).
    using ContentMaker = std::function<QWidget *(QWidget *frame, Options &options)>;
    // Makes the frame under the overlay given.
    using FrameMaker = std::function<RecordDialogFrame *(QWidget *overlay)>;

    // `content` (the dialog's fields) is taken over. The session must outlive the frame.
    RecordDialogFrame(CvSession &session, QWidget *content, Options options, QWidget *parent = nullptr);
    // The same with the fields made by `makeContent` under the frame itself. Made where they
    // stay, the fields are not carried through the frame's style, font and palette again, widget
    // by widget, once built.
    RecordDialogFrame(CvSession &session, const ContentMaker &makeContent, Options options,
                      QWidget *parent = nullptr);
    ~RecordDialogFrame() override;

    // Opens `frame` over the window of `parent` and waits until it closes. The frame is gone
    // when this completes.
    static QCoro::Task<Outcome> openAndWait(QWidget *parent, RecordDialogFrame *frame);
    // The same with the frame made by `makeFrame` under the overlay that shows it, in the window:
    // the entry of a dialog whose frame its `dialog()` makes, `co_await
    // RecordDialogFrame::openAndWait(window, [&](QWidget *overlay) { return dialog(session, row,
    // overlay); })`.
    static QCoro::Task<Outcome> openAndWait(QWidget *parent, FrameMaker makeFrame);

    // What the close control does: asks first when something changed, then closes.
    QCoro::Task<> requestClose();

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
    // Whether a help icon can open the manual: its address is set.
    static bool offersHelp(CvSession &session);
    // Where Tab stops, in order: the fields, the main button, the delete button, the help icon
    // and last the close control.
    QList<QWidget *> tabStops() const;
    // Sets the frame up around m_content.
    void build();
    static QCoro::Task<Outcome> waitFor(CvModalOverlay *overlay, RecordDialogFrame *frame);
    QCoro::Task<> save();
    QCoro::Task<> remove();
    void finish(Outcome outcome);
    void restyle();

    CvSession &m_session;
    Options m_options;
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
