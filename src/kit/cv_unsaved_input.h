#pragma once

#include <QCoroTask>
#include <QObject>

#include <functional>

class QWidget;

// Input a view holds and has not saved: a record dialog's changed fields, an order sheet's unsent
// products, the amounts typed for a count's closing. The view declares it once, with whether it
// holds any now and the question its own close asks before such input goes (the one Escape asks).
// What takes the whole window down with it (closing the window, signing out, switching role)
// first asks every view of the window that holds some, the one drawn over the others first, and
// goes on only once each has let its input go: a person who chooses to stay keeps everything
// entered, every view open as it was. A view of an overlay that has closed holds nothing any more.
class CvUnsavedInput final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CvUnsavedInput)

public:
    // Whether the view holds unsaved input now.
    using Holds = std::function<bool()>;
    // The view's own question about that input; true when the person lets it go.
    using Ask = std::function<QCoro::Task<bool>()>;

    // Declares the unsaved input of `view`, for as long as the view lives.
    static void declare(QWidget *view, Holds holds, Ask ask);

    // Whether a view of `window` holds unsaved input now.
    static bool heldIn(const QWidget *window);

    // Asks each view of `window` that holds unsaved input, the one drawn over the others first.
    // True once each has let its input go (at once when none holds any); false at the first that
    // keeps it (the views after it are not asked), and while the window is being asked already.
    // A question that fails counts as keeping the input.
    static QCoro::Task<bool> mayDiscardIn(QWidget *window);

    // The window that `inside` stands in (and, once it moves, the one it stands in then) closes
    // only after mayDiscardIn agreed: its close waits while the views ask and is given up when one
    // keeps its input; a second close meanwhile is ignored.
    static void askBeforeClosing(QWidget *inside);

private:
    CvUnsavedInput(QWidget *view, Holds holds, Ask ask);
    bool holdsNow() const;
    // The views of `window` that hold unsaved input now, the one drawn over the others first.
    static QList<CvUnsavedInput *> heldOf(const QWidget *window);

    QWidget *m_view;
    Holds m_holds;
    Ask m_ask;
};
