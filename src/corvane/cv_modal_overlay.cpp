/*
 * Shows a view in a frameless modal dialog that covers the parent's window and paints a barrier
 * around the view. openAndWait() connects the result, opens the dialog and suspends; finishWith()
 * stores the answer, done() marks the overlay closed and emits it, and the coroutine resumes.
 * Presses outside the view go through reject(), which does nothing on a non-dismissible overlay.
 */
#include "cv_modal_overlay.h"

#include "corvane/overlay_result.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

CvModalOverlay::CvModalOverlay(QWidget *parent, QWidget *content, Placement placement, bool dismissible)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), m_content(content), m_placement(placement),
      m_dismissible(dismissible)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(content);
    row->addStretch(1);
    column->addStretch(1);
    column->addLayout(row);
    // The stretch added above pushes the view to the bottom; this second one below balances it and
    // centres the view.
    if (placement == Placement::Centered)
        column->addStretch(1);

    if (parent) {
        m_window = parent->window();
        // The overlay is a window of its own, so it has to watch the parent's window to follow its
        // moves and resizes.
        m_window->installEventFilter(this);
    }
}

void CvModalOverlay::coverParentWindow()
{
    if (m_window)
        setGeometry(m_window->geometry());
    else if (const QScreen *screen = this->screen())
        setGeometry(screen->availableGeometry());
}

void CvModalOverlay::showEvent(QShowEvent *event)
{
    coverParentWindow();
    QDialog::showEvent(event);
}

bool CvModalOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        coverParentWindow();
    return QDialog::eventFilter(watched, event);
}

void CvModalOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_barrier);
}

void CvModalOverlay::mousePressEvent(QMouseEvent *event)
{
    if (m_content && m_content->geometry().contains(event->position().toPoint())) {
        event->accept();
        return;
    }
    event->accept();
    if (m_dismissible)
        reject();
}

void CvModalOverlay::reject()
{
    // Escape and presses outside end here.
    if (m_dismissible)
        finishWith(QVariant());
}

void CvModalOverlay::finishWith(const QVariant &answer)
{
    if (m_closed)
        return;
    m_answer = answer;
    done(answer.isValid() ? QDialog::Accepted : QDialog::Rejected);
}

void CvModalOverlay::done(int result)
{
    if (m_closed)
        return;
    // Set before the base call, which emits QDialog's own signals: a slot that closes the overlay
    // again then returns at the check above, and closedWith is not emitted twice.
    m_closed = true;
    QDialog::done(result);
    emit closedWith(m_answer);
}

QCoro::Task<QVariant> CvModalOverlay::openAndWait(CvModalOverlay *overlay)
{
    QPointer<CvModalOverlay> guard(overlay);
    OverlayResult result;
    connect(overlay, &CvModalOverlay::closedWith, &result, &OverlayResult::deliver);
    // An overlay destroyed while open, for instance along with its parent, does not emit
    // closedWith; this ends the wait with no answer.
    connect(overlay, &QObject::destroyed, &result, [&result] { result.deliver(QVariant()); });
    auto answer = qCoro(&result, &OverlayResult::ready);
    overlay->open();
    const QVariant value = co_await std::move(answer);
    if (guard)
        guard->deleteLater();
    co_return value;
}
