/*
 * Shows one picture on a black page, with the view held in two values, m_scale and m_offset, that
 * paintEvent() turns into a target rectangle. The wheel goes through setScale() and its limits; a
 * pinch moves the scale through pinchTo() and meets those limits in endPinch(). Closing passes
 * through closeEvent(), which emits closed(), and the page then deletes itself, so a pointer got
 * from open() must not be used afterwards.
 */
#include "kit/controls/corvane_expanded_image_view.h"

#include "kit/theme/app_style.h"

#include <QGestureEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QWheelEvent>

CorvaneExpandedImageView::CorvaneExpandedImageView(QPixmap image, QVariant tag, QWidget *parent)
    : QWidget(parent), m_image(std::move(image)), m_tag(std::move(tag)), m_close(new QPushButton(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The viewer holds the keyboard while it is open: Escape closes it.
    setFocusPolicy(Qt::StrongFocus);
    m_close->setText(QStringLiteral("✕"));
    m_close->setToolTip(QStringLiteral("Cerrar"));
    m_close->setAccessibleName(QStringLiteral("Cerrar"));
    m_close->setFixedSize(48, 48);
    appStyle::setButton(m_close, appStyle::Button::onPhoto);
    m_close->move(0, 8);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    grabGesture(Qt::PinchGesture);
}

CorvaneExpandedImageView *CorvaneExpandedImageView::open(QWidget *context, const QPixmap &image,
                                                         const QVariant &tag)
{
    // Without a context there is no parent and the page opens as a window of its own.
    QWidget *window = context ? context->window() : nullptr;
    auto *page = new CorvaneExpandedImageView(image, tag, window);
    if (window)
        page->setGeometry(window->rect());
    auto *fade = new QGraphicsOpacityEffect(page);
    page->setGraphicsEffect(fade);
    auto *animation = new QPropertyAnimation(fade, "opacity", page);
    animation->setDuration(300);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // Removing the effect deletes it, and the page paints directly again instead of through an
    // opacity of 1.
    QObject::connect(animation, &QPropertyAnimation::finished, page,
                     [page] { page->setGraphicsEffect(nullptr); });
    page->show();
    page->raise();
    page->setFocus(Qt::PopupFocusReason);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return page;
}

void CorvaneExpandedImageView::setScale(qreal scale)
{
    m_scale = qBound(1.0, scale, 3.0);
    // The exact comparison holds because qBound() returns the limit itself. At 1 the picture fits,
    // so an earlier pan is dropped and it is centred again.
    if (m_scale == 1.0)
        m_offset = {};
    update();
}

void CorvaneExpandedImageView::pinchTo(qreal scale)
{
    // The lower limit is 0, not 1, so that a pinch can get below the 0.3 at which endPinch()
    // closes the page.
    m_scale = qMax(0.0, qMin(scale, 3.0));
    update();
}

void CorvaneExpandedImageView::endPinch()
{
    if (m_scale < 0.3) {
        close();
        return;
    }
    // A pinch left at 0.6 settles at 1.
    setScale(m_scale);
}

bool CorvaneExpandedImageView::event(QEvent *event)
{
    if (event->type() == QEvent::Gesture) {
        auto *gestures = static_cast<QGestureEvent *>(event);
        // scaleFactor() is the change since the previous step, so it multiplies the current scale:
        // steps of 1.2 and 1.1 from 1 give 1.32.
        if (auto *pinch = static_cast<QPinchGesture *>(gestures->gesture(Qt::PinchGesture))) {
            // Rotation is never applied; only the scale counts.
            pinchTo(m_scale * pinch->scaleFactor());
            if (pinch->state() == Qt::GestureFinished || pinch->state() == Qt::GestureCanceled)
                endPinch();
            return true;
        }
    }
    return QWidget::event(event);
}

void CorvaneExpandedImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_image.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 400 by 200 picture on an 800 by 600 page fits as 800 by 400; at scale 2 it is 1600 by 800
    // with its corner at -400, -100, before the pan is added.
    const QSizeF fitted = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio) * m_scale;
    const QPointF topLeft =
        QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2) + m_offset;
    painter.drawPixmap(QRectF(topLeft, fitted), m_image, QRectF(m_image.rect()));
}

void CorvaneExpandedImageView::wheelEvent(QWheelEvent *event)
{
    setScale(m_scale * (event->angleDelta().y() > 0 ? 1.1 : 1 / 1.1));
}

void CorvaneExpandedImageView::mousePressEvent(QMouseEvent *event)
{
    // Keeps the press point less the present pan, so a new drag goes on from there: pressing at x
    // 100 with a pan of 20 stores 80, and moving to 130 gives 50.
    m_dragStart = event->position() - m_offset;
}

void CorvaneExpandedImageView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_scale > 1.0) {
        m_offset = event->position() - m_dragStart;
        update();
    }
}

void CorvaneExpandedImageView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CorvaneExpandedImageView::closeEvent(QCloseEvent *event)
{
    // Sent while the page still exists, so a receiver can read tag().
    emit closed();
    QWidget::closeEvent(event);
}
