/*
 * Draws a small rounded bar and takes up no height in wide windows. On being shown it starts
 * filtering the events of its top-level window, and each resize of that window leads to refresh(),
 * which sets the height that paintEvent() then tests.
 */
#include "screens/orders/draggable_widget.h"

#include "kit/theme/corvane_theme.h"
#include "kit/ui_util/corvane_ui_util.h"

#include <QEvent>
#include <QPainter>

DragabbleWidget::DragabbleWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DragabbleWidget"));
    setFixedHeight(16);
}

void DragabbleWidget::refresh()
{
    const bool narrow = responsiveVisibility(this, {.tabletLandscape = false, .desktop = false});
    setFixedHeight(narrow ? 16 : 0);
    update();
}

void DragabbleWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The top-level window can differ between two shows, so the filter moves from the old window
    // to the new one.
    if (window() != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
    refresh();
}

bool DragabbleWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize)
        refresh();
    return QWidget::eventFilter(watched, event);
}

void DragabbleWidget::paintEvent(QPaintEvent *)
{
    if (height() == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(CorvaneTheme::of(this).secondaryText());
    // Centred horizontally: a width of 400 puts the bar from x 170 to 230, and from y 6 to 10
    // within the height of 16.
    const QRectF bar(width() / 2.0 - 30, 6, 60, 4);
    painter.drawRoundedRect(bar, 2, 2);
}
