#include "kit/cv_unsaved_input.h"

#include "kit/cv_modal_overlay.h"
#include "kit/util/busy_action.h"
#include "kit/util/log_categories.h"

#include <QCloseEvent>
#include <QPointer>
#include <QWidget>

#include <exception>

namespace {

// Set on a window while its views are being asked.
const char *const kAskingProperty = "cvAskingUnsavedInput";

// The question of one view; a question that fails keeps the input.
QCoro::Task<bool> askSafely(CvUnsavedInput::Ask ask)
{
    try {
        co_return co_await ask();
    } catch (const std::exception &error) {
        qCWarning(lcUi).noquote() << "Unsaved input question failed:" << error.what();
    } catch (...) {
        qCWarning(lcUi) << "Unsaved input question failed";
    }
    co_return false;
}

// Holds the close of the window a widget stands in until its views have let their input go. The
// window changes when the widget moves into another (the application window taken into the
// first window's stack), and the watch moves with it.
class ClosingWatch final : public QObject
{
public:
    explicit ClosingWatch(QWidget *inside) : QObject(inside), m_inside(inside)
    {
        inside->installEventFilter(this);
        follow();
    }
    ~ClosingWatch() override
    {
        if (m_window && m_window != m_inside)
            m_window->removeEventFilter(this);
    }
    ClosingWatch(const ClosingWatch &) = delete;
    ClosingWatch &operator=(const ClosingWatch &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_inside && event->type() == QEvent::ParentChange)
            follow();
        if (watched == m_window && event->type() == QEvent::Close && !m_closing &&
            (m_asking || CvUnsavedInput::heldIn(m_window))) {
            // The window stays while its views ask; it closes again once they have agreed.
            event->ignore();
            if (!m_asking)
                startDetached(askThenClose(this), "Closing the window");
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void follow()
    {
        QWidget *now = m_inside ? m_inside->window() : nullptr;
        if (now == m_window)
            return;
        if (m_window && m_window != m_inside)
            m_window->removeEventFilter(this);
        m_window = now;
        if (m_window && m_window != m_inside)
            m_window->installEventFilter(this);
    }

    static QCoro::Task<> askThenClose(QPointer<ClosingWatch> self)
    {
        self->m_asking = true;
        const QPointer<QWidget> window(self->m_window);
        const bool leave = co_await CvUnsavedInput::mayDiscardIn(window);
        if (!self)
            co_return;
        if (!leave || !window) {
            self->m_asking = false;
            co_return;
        }
        // Once the close that asked is over: a window does not close again from within its close.
        QMetaObject::invokeMethod(
            self.data(),
            [self, window] {
                if (window) {
                    self->m_closing = true;
                    window->close();
                }
                if (self) {
                    self->m_closing = false;
                    self->m_asking = false;
                }
            },
            Qt::QueuedConnection);
    }

    QPointer<QWidget> m_inside;
    QPointer<QWidget> m_window;
    bool m_asking = false;
    bool m_closing = false;
};

} // namespace

CvUnsavedInput::CvUnsavedInput(QWidget *view, Holds holds, Ask ask)
    : QObject(view), m_view(view), m_holds(std::move(holds)), m_ask(std::move(ask))
{
    setObjectName(QStringLiteral("unsavedInput"));
}

void CvUnsavedInput::declare(QWidget *view, Holds holds, Ask ask)
{
    if (view)
        new CvUnsavedInput(view, std::move(holds), std::move(ask));
}

bool CvUnsavedInput::holdsNow() const
{
    // A view of an overlay that has closed (hidden until it is deleted) holds nothing any more.
    for (const QWidget *up = m_view; up && !up->isWindow(); up = up->parentWidget())
        if (qobject_cast<const CvModalOverlay *>(up) && up->isHidden())
            return false;
    return m_holds && m_holds();
}

QList<CvUnsavedInput *> CvUnsavedInput::heldOf(const QWidget *window)
{
    QList<CvUnsavedInput *> held;
    if (!window)
        return held;
    // Siblings stand in the order of their parent's children, the last drawn over the others: the
    // last found stands highest.
    const QList<CvUnsavedInput *> declared = window->findChildren<CvUnsavedInput *>();
    for (auto it = declared.crbegin(); it != declared.crend(); ++it)
        if ((*it)->holdsNow())
            held.append(*it);
    return held;
}

bool CvUnsavedInput::heldIn(const QWidget *window)
{
    return !heldOf(window).isEmpty();
}

QCoro::Task<bool> CvUnsavedInput::mayDiscardIn(QWidget *window)
{
    QList<QPointer<CvUnsavedInput>> held;
    for (CvUnsavedInput *input : heldOf(window))
        held.append(input);
    if (held.isEmpty())
        co_return true;
    if (window->property(kAskingProperty).toBool())
        co_return false;
    const QPointer<QWidget> asked(window);
    window->setProperty(kAskingProperty, true);
    bool leave = true;
    for (const QPointer<CvUnsavedInput> &input : std::as_const(held)) {
        // A view that went, or let its input go meanwhile, is not asked.
        if (!input || !input->holdsNow())
            continue;
        if (!co_await askSafely(input->m_ask)) {
            leave = false;
            break;
        }
    }
    if (asked)
        asked->setProperty(kAskingProperty, false);
    co_return leave;
}

void CvUnsavedInput::askBeforeClosing(QWidget *inside)
{
    if (inside)
        new ClosingWatch(inside);
}
