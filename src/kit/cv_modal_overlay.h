#pragma once

#include <QColor>
#include <QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

// A modal layer drawn inside the parent's window, over everything in it, holding one view:
// either a bottom sheet (the view at the bottom, centred across) or a centred dialog. The
// barrier behind the view covers the whole window and follows its size. A press outside the
// view or the Escape key closes it without an answer unless it was made non-dismissible; a
// draggable bottom sheet also closes when pulled down. A view with a close rule of its own (a
// close button that asks about unsaved input first) hands it over with setCloseRequest(): then
// Escape, a press outside (when dismissible) and a drag run that rule instead of closing at
// once, and Escape does so also when a press outside may not close it. It is opened and awaited
// with openAndWait(): the answer, or an invalid QVariant for none.
//
// The keyboard starts in the view's first control: the one it names as its focus proxy, else the
// first that takes Tab. Tab and Backtab go round the view's controls in their order and never
// reach the page beneath; the controls of the view's title row (its help, its close control,
// marked with markAsTitleControl) are the last stops of that round, as in a record dialog, so the
// keyboard starts there only in a view with nothing else to use yet: when the view's first control
// comes later (the rows of a list that loads), the keyboard moves to it, unless the person has
// moved it meanwhile. A control Tab reaches inside a scrolling area is scrolled into view.
// The keyboard stays in the view for as long as it is shown: when the control that has it goes (a
// step drawn anew, a dialog opened from a control that has gone since closing) or something gives
// the page beneath the focus, the keyboard comes back to the view's control it was last on, else
// its first. A view that closes gives it back to the control it came from, else to the view still
// open beneath, and keeps none on its hidden controls.
//
// The view keeps its own size rules: it is as wide as the window allows up to its maximum
// width (a bottom sheet, or a view that expands or has a maximum) or else its preferred width,
// and as tall as its content for that width (all the height when it expands), never more than
// the window: a view that asks for more width than the window has takes the window's.
class CvModalOverlay final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CvModalOverlay)

public:
    enum class Placement { BottomSheet, Centered };

    // Takes `content` over. The overlay goes when `parent` goes, answering nothing.
    CvModalOverlay(QWidget *parent, QWidget *content, Placement placement, bool dismissible = true);
    // The same, with the view made by `build` under the overlay itself. A large view is better
    // made this way: a finished view handed over is carried through the overlay's style, font
    // and palette, widget by widget, which costs about as much as building it.
    CvModalOverlay(QWidget *parent, const std::function<QWidget *(QWidget *overlay)> &build,
                   Placement placement, bool dismissible = true);
    ~CvModalOverlay() override;

    QWidget *content() const { return m_content; }
    Placement placement() const { return m_placement; }
    bool isDismissible() const { return m_dismissible; }

    // What Escape, a press outside and a drag do instead of closing at once: the view's close
    // button's rule, which closes the overlay itself (finishWith) when it may.
    void setCloseRequest(std::function<void()> request) { m_closeRequest = std::move(request); }
    bool hasCloseRequest() const { return static_cast<bool>(m_closeRequest); }

    // A view that must be answered before any other (the role selection card): while it is open,
    // an overlay opened after it over the same window waits beneath it, without the keyboard,
    // and takes the keyboard once this one has closed. Off unless set; set before open().
    void setAnsweredFirst(bool first) { m_answeredFirst = first; }
    bool isAnsweredFirst() const { return m_answeredFirst; }

    // Whether a bottom sheet may be dragged down to close it (without an answer); off unless set.
    void setDraggable(bool draggable) { m_draggable = draggable; }
    bool isDraggable() const { return m_draggable; }

    // The colour drawn behind the view; a translucent black unless set.
    void setBarrierColor(const QColor &color)
    {
        m_barrier = color;
        update();
    }
    QColor barrierColor() const { return m_barrier; }

    // Marks `control` as a control of its view's title row (its help, its close control): among
    // the last stops of the Tab round rather than the first, and where the keyboard starts only
    // when nothing else takes it.
    static void markAsTitleControl(QWidget *control);
    static bool isTitleControl(const QWidget *control);

    // Shows the overlay over its window and gives the keyboard focus to the view.
    void open();
    // Closes the overlay with an answer.
    void finishWith(const QVariant &answer);
    // What a press outside does: the close request when the overlay is dismissible and has one,
    // else it closes without an answer when it is dismissible.
    void reject();

    // Opens `overlay`, waits until it closes and disposes of it. Gives its answer, or an invalid
    // QVariant when it was closed without one.
    static QCoro::Task<QVariant> openAndWait(CvModalOverlay *overlay);

signals:
    // Emitted once, when the overlay closes.
    void closedWith(const QVariant &answer);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    CvModalOverlay(QWidget *parent, Placement placement, bool dismissible);
    void takeOver(QWidget *content, QWidget *parent);
    void coverHost();
    void placeContent();
    QRect contentGeometry() const;
    void closeWith(const QVariant &answer);
    void requestClose();
    void takeKeyboard();
    // Gives the keyboard to the view's first control once it has one, while the keyboard still
    // waits where takeKeyboard left it for want of one.
    void takeKeyboardFromTitle();
    // Shown and not closed yet.
    bool isOpen() const;
    // The open view that stands over all others in `window`, if any.
    static CvModalOverlay *topOf(const QWidget *window);
    // The open view `widget` stands in, if any.
    static CvModalOverlay *openAround(const QWidget *widget);
    void followFocus(QWidget *old, QWidget *now);
    // Brings the keyboard back into the view once it has left it: to the control it was last on
    // while that still takes it, else as on opening.
    void takeKeyboardBack();
    // The controls Tab goes round, in their order in the window's focus chain with the title
    // row's controls last.
    QList<QWidget *> tabRound() const;
    // The stop of `round` that comes next after the place of `gone` in reading order (beside it
    // on its line, else below it), not of the title row unless the view has no other.
    QWidget *stopAfter(const QWidget *gone, const QList<QWidget *> &round) const;
    CvModalOverlay *openAnsweredFirst() const;

    QPointer<QWidget> m_content;
    QPointer<QWidget> m_host;
    QPointer<QWidget> m_focusBefore;
    // The view's control the keyboard was last on.
    QPointer<QWidget> m_lastFocused;
    bool m_keyboardBackQueued = false;
    // Where the keyboard started for want of a control of the view's own (a title control or the
    // overlay), until such a control comes or the person moves the keyboard.
    QPointer<QWidget> m_startedForWant;
    Placement m_placement;
    bool m_dismissible;
    bool m_draggable = false;
    bool m_answeredFirst = false;
    bool m_closed = false;
    std::function<void()> m_closeRequest;
    QMetaObject::Connection m_followingFocus;
    QColor m_barrier{0, 0, 0, 138};
    // A drag of the sheet: where it started and how far down the sheet is pulled.
    bool m_dragging = false;
    int m_dragStartY = 0;
    int m_dragOffset = 0;
    // The least width the view asked for, which it gives up where the window is narrower.
    std::optional<int> m_askedMinimumWidth;
};
