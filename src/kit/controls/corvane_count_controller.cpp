/*
 * Turns taps and keys into count requests and draws the three views that show the count. A left
 * release on the minus or plus view, caught by the event filter, and the stepping keys both end in
 * tapMinus() or tapPlus(), which check the bound and call onCountChanged without touching the
 * stored count. The count changes only through setCount(), which builds all three views anew.
 */
#include "kit/controls/corvane_count_controller.h"

#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The label has no parent here; adding it to the layout in rebuild() gives it one.
QWidget *orPlaceholder(QWidget *view, const QString &text)
{
    return view ? view : new QLabel(text);
}

} // namespace

CorvaneCountController::CorvaneCountController(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(m_options.contentPadding);
    setFocusPolicy(Qt::StrongFocus);
    rebuild();
}

void CorvaneCountController::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Plus:
        tapPlus();
        // Accepted even when the bound refuses the step, so the key does not travel on to the
        // parent widget.
        event->accept();
        return;
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Minus:
        tapMinus();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// A widget that takes the focus is repainted when it gains or loses it, so the ring follows.
void CorvaneCountController::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!appStyle::showsFocusRing(this))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    appStyle::paintFocusRing(painter, QRectF(rect()), 8, CorvaneTheme::of(this));
}

void CorvaneCountController::setCount(int count)
{
    // Stored as given, with no check against the bounds, and onCountChanged is not called, so the
    // screen may call this from inside that callback without a loop.
    m_options.count = count;
    rebuild();
}

void CorvaneCountController::rebuild()
{
    for (QWidget *old : {m_minus, m_value, m_plus}) {
        if (old) {
            m_layout->removeWidget(old);
            // It may be the view whose tap is being handled: it goes later, out of sight now.
            old->hide();
            old->deleteLater();
        }
    }
    // Only the two stretches are left by now; kept, they would pile up with every rebuild.
    while (QLayoutItem *item = m_layout->takeAt(0))
        delete item;
    m_minus = orPlaceholder(m_options.minusBuilder ? m_options.minusBuilder(canDecrement()) : nullptr,
                            QStringLiteral("-"));
    m_value = orPlaceholder(m_options.valueBuilder ? m_options.valueBuilder(m_options.count) : nullptr,
                            QString::number(m_options.count));
    m_plus = orPlaceholder(m_options.plusBuilder ? m_options.plusBuilder(canIncrement()) : nullptr,
                           QStringLiteral("+"));
    m_layout->addWidget(m_minus);
    m_layout->addStretch(1);
    m_layout->addWidget(m_value);
    m_layout->addStretch(1);
    m_layout->addWidget(m_plus);
    // The views are new after each rebuild, so the filter has to be installed again.
    m_minus->installEventFilter(this);
    m_plus->installEventFilter(this);
}

void CorvaneCountController::tapMinus()
{
    // With a step of 2, a count of 3 may go to 1, but a count of 2 stays.
    if (!canDecrement())
        return;
    if (m_options.onCountChanged)
        m_options.onCountChanged(m_options.count - m_options.step);
}

void CorvaneCountController::tapPlus()
{
    if (!canIncrement())
        return;
    if (m_options.onCountChanged)
        m_options.onCountChanged(m_options.count + m_options.step);
}

bool CorvaneCountController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == m_minus) {
            tapMinus();
            // Returns at once, since the callback may have led to a rebuild that replaced m_minus
            // and m_plus.
            return true;
        }
        if (watched == m_plus) {
            tapPlus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
