#include "cv_modal_overlay.h"

#include "kit/overlay_result.h"
#include "kit/ui_util/corvane_ui_util.h"

#include <QApplication>
#include <QCoroSignal>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {
// A sheet let go after being pulled down further than this share of its height closes.
constexpr qreal kDragCloseShare = 0.5;
const char *const kTitleControlProperty = "cvTitleControl";
} // namespace

void CvModalOverlay::markAsTitleControl(QWidget *control)
{
    if (control)
        control->setProperty(kTitleControlProperty, true);
}

bool CvModalOverlay::isTitleControl(const QWidget *control)
{
    return control && control->property(kTitleControlProperty).toBool();
}

CvModalOverlay::CvModalOverlay(QWidget *parent, Placement placement, bool dismissible)
    : QWidget(parent ? parent->window() : nullptr), m_host(parent ? parent->window() : nullptr),
      m_placement(placement), m_dismissible(dismissible)
{
    setObjectName(QStringLiteral("CvModalOverlay"));
    setFocusPolicy(Qt::StrongFocus);
    if (!m_host) {
        // Nothing to draw into: a frameless window of its own over the screen.
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    hide();
}

CvModalOverlay::CvModalOverlay(QWidget *parent, QWidget *content, Placement placement, bool dismissible)
    : CvModalOverlay(parent, placement, dismissible)
{
    takeOver(content, parent);
}

CvModalOverlay::CvModalOverlay(QWidget *parent, const std::function<QWidget *(QWidget *overlay)> &build,
                               Placement placement, bool dismissible)
    : CvModalOverlay(parent, placement, dismissible)
{
    takeOver(build(this), parent);
}

void CvModalOverlay::takeOver(QWidget *content, QWidget *parent)
{
    m_content = content;
    // Even to the parent it has, setParent() carries a widget that was never shown through it.
    if (content->parentWidget() != this)
        content->setParent(this);
    content->show();
    content->installEventFilter(this);
    m_followingFocus = connect(qApp, &QApplication::focusChanged, this,
                               [this](QWidget *old, QWidget *now) { followFocus(old, now); });
    if (m_host)
        m_host->installEventFilter(this);
    if (parent && parent != m_host) {
        // The view that opened it is gone: nothing is left to answer.
        connect(parent, &QObject::destroyed, this, [this] {
            closeWith(QVariant());
            deleteLater();
        });
    }
}

CvModalOverlay::~CvModalOverlay()
{
    // The widgets destroyed after this (the view, then the overlay as a bare widget) move the
    // focus, which must not reach followFocus of an overlay that is no more.
    disconnect(m_followingFocus);
    if (m_host)
        m_host->removeEventFilter(this);
}

void CvModalOverlay::open()
{
    if (m_closed)
        return;
    m_focusBefore = QApplication::focusWidget();
    coverHost();
    show();
    raise();
    if (CvModalOverlay *first = openAnsweredFirst()) {
        // It waits beneath the view that must be answered first, and has the keyboard after it.
        stackUnder(first);
        const QPointer<CvModalOverlay> self(this);
        connect(first, &CvModalOverlay::closedWith, this, [self] {
            if (self && !self->m_closed && self->isVisible() && !self->openAnsweredFirst())
                self->takeKeyboard();
        });
        return;
    }
    takeKeyboard();
}

CvModalOverlay *CvModalOverlay::openAnsweredFirst() const
{
    if (!parentWidget())
        return nullptr;
    for (QObject *child : parentWidget()->children()) {
        auto *other = qobject_cast<CvModalOverlay *>(child);
        if (other && other != this && other->m_answeredFirst && !other->m_closed && other->isVisible())
            return other;
    }
    return nullptr;
}

void CvModalOverlay::takeKeyboard()
{
    // The keyboard belongs to the view: the control it names as its focus proxy (a question's
    // safe answer), else its first control in the Tab round (the title row's controls come last),
    // else the overlay.
    setFocus(Qt::PopupFocusReason);
    QWidget *named = m_content ? m_content->focusProxy() : nullptr;
    if (named && isAncestorOf(named) && named->isEnabled() && (named->focusPolicy() & Qt::TabFocus)) {
        named->setFocus(Qt::TabFocusReason);
        return;
    }
    const QList<QWidget *> round = tabRound();
    if (!round.isEmpty())
        round.first()->setFocus(Qt::TabFocusReason);
    m_startedForWant =
        round.isEmpty() || isTitleControl(round.first()) ? QApplication::focusWidget() : nullptr;
}

CvModalOverlay *CvModalOverlay::topOf(const QWidget *window)
{
    if (!window)
        return nullptr;
    // Siblings stand in the order of their children: the last is drawn over the others.
    const QObjectList &children = window->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto *overlay = qobject_cast<CvModalOverlay *>(*it);
        if (overlay && overlay->isOpen())
            return overlay;
    }
    return nullptr;
}

CvModalOverlay *CvModalOverlay::openAround(const QWidget *widget)
{
    for (const QWidget *up = widget; up; up = up->parentWidget()) {
        if (const auto *overlay = qobject_cast<const CvModalOverlay *>(up))
            return overlay->isOpen() ? const_cast<CvModalOverlay *>(overlay) : nullptr;
        if (up->isWindow())
            break;
    }
    return nullptr;
}

bool CvModalOverlay::isOpen() const
{
    return !m_closed && isVisible();
}

void CvModalOverlay::followFocus(QWidget *old, QWidget *now)
{
    if (now && isAncestorOf(now)) {
        m_lastFocused = now;
        return;
    }
    // A drop-down's list or another window has the keyboard for a while, and gives it back;
    // another view open over the window has it.
    if (!isOpen() || m_keyboardBackQueued || now == this || (now && now->window() != window()) ||
        openAround(now))
        return;
    // The keyboard left for nothing or for the page beneath: the view it was in takes it back, or
    // the view over all others when it was in none.
    const CvModalOverlay *from = openAround(old);
    if (from ? from != this : topOf(parentWidget()) != this)
        return;
    // It may leave while a widget is being deleted: it comes back once that is done.
    m_keyboardBackQueued = true;
    QMetaObject::invokeMethod(this, &CvModalOverlay::takeKeyboardBack, Qt::QueuedConnection);
}

void CvModalOverlay::takeKeyboardBack()
{
    m_keyboardBackQueued = false;
    QWidget *focused = QApplication::focusWidget();
    if (!isOpen() || (focused && (focused->window() != window() || openAround(focused))))
        return;
    QWidget *last = m_lastFocused;
    if (last && last->isVisibleTo(this) && last->isEnabled() && (last->focusPolicy() & Qt::TabFocus)) {
        last->setFocus(Qt::OtherFocusReason);
        return;
    }
    takeKeyboard();
}

void CvModalOverlay::takeKeyboardFromTitle()
{
    if (!m_startedForWant || QApplication::focusWidget() != m_startedForWant)
        return;
    const QList<QWidget *> round = tabRound();
    if (round.isEmpty() || isTitleControl(round.first()))
        return;
    m_startedForWant.clear();
    round.first()->setFocus(Qt::TabFocusReason);
}

QList<QWidget *> CvModalOverlay::tabRound() const
{
    QList<QWidget *> stops;
    QList<QWidget *> title;
    // The whole chain of the window, from the overlay on: a control made after the view was
    // opened (a row of a list that came later) stands at the chain's end, past the page's.
    for (QWidget *candidate = nextInFocusChain(); candidate && candidate != this;
         candidate = candidate->nextInFocusChain()) {
        if (!isAncestorOf(candidate) || !candidate->isVisibleTo(this) || !candidate->isEnabled() ||
            !(candidate->focusPolicy() & Qt::TabFocus) || candidate->focusProxy())
            continue;
        (isTitleControl(candidate) ? title : stops).append(candidate);
    }
    return stops + title;
}

void CvModalOverlay::coverHost()
{
    if (m_host)
        setGeometry(m_host->rect());
    else if (const QScreen *screen = this->screen())
        setGeometry(screen->availableGeometry());
    placeContent();
}

QRect CvModalOverlay::contentGeometry() const
{
    const QWidget *view = m_content;
    const QSize area = size();
    const QSizePolicy policy = view->sizePolicy();
    const QSize hint = view->sizeHint().isValid() ? view->sizeHint() : QSize(0, 0);

    int width = hint.width();
    if (m_placement == Placement::BottomSheet || (policy.horizontalPolicy() & QSizePolicy::ExpandFlag) ||
        view->maximumWidth() < QWIDGETSIZE_MAX)
        width = view->maximumWidth();
    width = qBound(qMin(view->minimumWidth(), area.width()), width, area.width());

    int height = 0;
    if (policy.verticalPolicy() & QSizePolicy::ExpandFlag)
        height = view->maximumHeight();
    else if (view->hasHeightForWidth())
        height = view->heightForWidth(width);
    else
        height = hint.height();
    height = qBound(qMin(view->minimumHeight(), area.height()), height,
                    qMin(view->maximumHeight(), area.height()));

    const int x = (area.width() - width) / 2;
    const int y = m_placement == Placement::Centered ? (area.height() - height) / 2 : area.height() - height;
    return {x, y + m_dragOffset, width, height};
}

void CvModalOverlay::placeContent()
{
    if (!m_content)
        return;
    // A view never stands wider than the window: where the window is narrower than the least
    // width the view asks for, the view takes the window's width (and breaks its lines there)
    // rather than run past its edge.
    if (!m_askedMinimumWidth)
        m_askedMinimumWidth = m_content->minimumWidth();
    const int least = qMin(*m_askedMinimumWidth, width());
    if (m_content->minimumWidth() != least)
        m_content->setMinimumWidth(least);
    m_content->setGeometry(contentGeometry());
}

void CvModalOverlay::showEvent(QShowEvent *event)
{
    coverHost();
    QWidget::showEvent(event);
}

bool CvModalOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        coverHost();
    else if (watched == m_content && event->type() == QEvent::LayoutRequest && isVisible()) {
        placeContent();
        takeKeyboardFromTitle();
    }
    return QWidget::eventFilter(watched, event);
}

bool CvModalOverlay::focusNextPrevChild(bool next)
{
    // Closed, it holds no keyboard: the focus moves on in the window, not to a hidden control.
    if (m_closed || !isVisible())
        return QWidget::focusNextPrevChild(next);
    // Tab and Backtab go round the view's controls and never reach the page beneath.
    const QList<QWidget *> round = tabRound();
    // Nothing to go to (the toolkit moving the keyboard off the one control the view has while it
    // hides it): the keyboard stays, still waiting for the view's first control if it was.
    if (round.isEmpty())
        return false;
    QWidget *focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused) && (!focused->isVisible() || !focused->isEnabled())) {
        // Not a key: the toolkit moves the keyboard off a control hidden or disabled while it had it
        // (a part the view draws anew after an action). It goes on to what follows that place.
        QWidget *target = stopAfter(focused, round);
        target->setFocus(Qt::OtherFocusReason);
        revealInScrollAreas(target, this);
        m_startedForWant = isTitleControl(target) ? target : nullptr;
        return true;
    }
    // A key: the person moves the keyboard, which waits no longer.
    m_startedForWant.clear();
    qsizetype at = round.indexOf(focused);
    if (at < 0 && focused && isAncestorOf(focused)) {
        // A widget that is no stop itself (a container, a control's inner part) stands where the
        // next stop after it in the chain stands.
        for (QWidget *widget = focused->nextInFocusChain(); widget && widget != focused;
             widget = widget->nextInFocusChain()) {
            if (const qsizetype stop = round.indexOf(widget); stop >= 0) {
                at = next ? stop - 1 : stop;
                break;
            }
        }
    }
    const qsizetype count = round.size();
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    QWidget *target = round.at(to);
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    revealInScrollAreas(target, this);
    return true;
}

QWidget *CvModalOverlay::stopAfter(const QWidget *gone, const QList<QWidget *> &round) const
{
    // Its place stays where it was drawn, hidden or not; the stops are compared in reading order.
    const QRect place(gone->mapTo(this, QPoint(0, 0)), gone->size());
    QWidget *best = nullptr;
    QRect bestPlace;
    QWidget *first = nullptr;
    for (QWidget *stop : round) {
        if (isTitleControl(stop))
            continue;
        if (!first)
            first = stop;
        const QRect at(stop->mapTo(this, QPoint(0, 0)), stop->size());
        const bool sameLine = at.top() < place.bottom() && at.bottom() > place.top();
        const bool after = sameLine ? at.left() >= place.right() : at.center().y() > place.bottom();
        if (after && (!best || at.top() < bestPlace.top() ||
                      (at.top() == bestPlace.top() && at.left() < bestPlace.left()))) {
            best = stop;
            bestPlace = at;
        }
    }
    // The title row's controls only when the view has nothing else.
    return best ? best : first ? first : round.first();
}

void CvModalOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_barrier);
}

void CvModalOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        // Escape is the close button's key: with a close rule it runs that rule even where a
        // press outside may not close the view.
        if (m_closeRequest)
            requestClose();
        else
            reject();
        return;
    }
    // Keys the view left alone stop here rather than reach the page beneath.
    event->accept();
}

void CvModalOverlay::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (m_content && m_content->geometry().contains(event->position().toPoint())) {
        if (m_draggable && m_placement == Placement::BottomSheet && event->button() == Qt::LeftButton) {
            m_dragging = true;
            m_dragStartY = event->position().toPoint().y();
        }
        return;
    }
    reject();
}

void CvModalOverlay::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_dragging)
        return;
    // The sheet follows the pointer down, never up past its resting place.
    m_dragOffset = qMax(0, event->position().toPoint().y() - m_dragStartY);
    placeContent();
}

void CvModalOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_dragging)
        return;
    m_dragging = false;
    const int height = m_content ? m_content->height() : 0;
    const bool pulledOff = m_dragOffset > 0 && m_dragOffset > height * kDragCloseShare;
    m_dragOffset = 0;
    if (pulledOff && !m_closeRequest) {
        closeWith(QVariant());
        return;
    }
    placeContent();
    if (pulledOff)
        requestClose();
}

void CvModalOverlay::reject()
{
    if (!m_dismissible)
        return;
    if (m_closeRequest)
        requestClose();
    else
        closeWith(QVariant());
}

void CvModalOverlay::requestClose()
{
    if (m_closed || !m_closeRequest)
        return;
    // A copy: the rule may close and delete the overlay while it runs.
    const std::function<void()> request = m_closeRequest;
    request();
}

void CvModalOverlay::finishWith(const QVariant &answer)
{
    closeWith(answer);
}

void CvModalOverlay::closeWith(const QVariant &answer)
{
    if (m_closed)
        return;
    m_closed = true;
    if (isAncestorOf(QApplication::focusWidget()) || hasFocus()) {
        // Back where it came from; else, when that has gone, to the view still open beneath;
        // else the window's next control takes it as the view hides.
        CvModalOverlay *beneath = topOf(parentWidget());
        if (m_focusBefore && m_focusBefore->isVisible() && (!beneath || beneath->isAncestorOf(m_focusBefore)))
            m_focusBefore->setFocus(Qt::PopupFocusReason);
        else if (beneath)
            beneath->takeKeyboardBack();
    }
    hide();
    emit closedWith(answer);
}

QCoro::Task<QVariant> CvModalOverlay::openAndWait(CvModalOverlay *overlay)
{
    QPointer<CvModalOverlay> guard(overlay);
    OverlayResult result;
    result.take(overlay, &CvModalOverlay::closedWith, QVariant());
    auto answer = qCoro(&result, &OverlayResult::ready);
    overlay->open();
    const QVariant value = co_await std::move(answer);
    if (guard)
        guard->deleteLater();
    co_return value;
}
