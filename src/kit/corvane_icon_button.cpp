/*
 * Draws one icon on a square and runs an action when it is clicked. A click goes through
 * handleClick(), which sets the busy flag and hands the action to runBusyAction() with a callback
 * that clears it. The icon and the options are stored as given, and colours are looked up at each
 * paint, so a change of icon, options, hover or theme needs no more than update(). The timer that
 * turns the spinner runs only while the button is busy and the indicator is asked for.
 */
#include "corvane_icon_button.h"

#include "kit/icon_painter.h"
#include "kit/spinner_painter.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kDefaultIconSize = 24;
}

CorvaneIconButton::CorvaneIconButton(CvIcon icon, CvAsyncAction onPressed, Options options, QWidget *parent)
    : QAbstractButton(parent), m_onPressed(std::move(onPressed)), m_options(options)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setIcon(icon);
    applyOptions();
    m_spinnerTimer.setInterval(16);
    connect(&m_spinnerTimer, &QTimer::timeout, this, [this] {
        // A tick adds 8 degrees, so a full turn takes 45 ticks, about 720 ms; the remainder keeps
        // the angle below 360 (352 + 8 gives 0).
        m_spinnerAngle = (m_spinnerAngle + 8) % 360;
        update();
    });
    connect(this, &QAbstractButton::clicked, this, &CorvaneIconButton::handleClick);
    // A button with a role paints in the theme in effect.
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, [this] {
        if (m_options.role)
            update();
    });
}

std::optional<QColor> CorvaneIconButton::iconColor() const
{
    if (m_options.role)
        return appStyle::iconColors(CorvaneTheme::of(this), *m_options.role).icon;
    return m_iconColor;
}

std::optional<QColor> CorvaneIconButton::fillColor() const
{
    if (m_options.role)
        return appStyle::iconColors(CorvaneTheme::of(this), *m_options.role).fill;
    return m_options.fillColor;
}

void CorvaneIconButton::setIcon(const CvIcon &icon)
{
    // The glyph and size are drawn as given; the colour is applied by the button.
    m_icon = icon;
    m_effectiveIcon = icon;
    m_effectiveIcon.color.reset();
    m_iconSize = icon.size;
    m_iconColor = icon.color;
    update();
}

void CorvaneIconButton::setOptions(const Options &options)
{
    m_options = options;
    applyOptions();
}

void CorvaneIconButton::applyOptions()
{
    // Fixed in both directions, so a layout can't stretch the square; sizeHint() rounds the same
    // way.
    setFixedSize(qRound(m_options.size), qRound(m_options.size));
    update();
}

QSize CorvaneIconButton::sizeHint() const
{
    return {qRound(m_options.size), qRound(m_options.size)};
}

void CorvaneIconButton::handleClick()
{
    // The busy flag is set without a spinner too, so this test is what drops a second click on a
    // button that still shows its icon.
    if (!m_onPressed || m_loading)
        return;
    setLoading(true);
    runBusyAction(this, m_onPressed, [this] { setLoading(false); });
}

void CorvaneIconButton::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    const bool spinner = loading && m_options.showLoadingIndicator;
    // Mouse events then go to what lies behind the button. Keys still reach it, and handleClick()
    // turns those presses away.
    setAttribute(Qt::WA_TransparentForMouseEvents, spinner);
    if (spinner)
        m_spinnerTimer.start();
    else
        m_spinnerTimer.stop();
    update();
    emit loadingChanged(loading);
}

bool CorvaneIconButton::event(QEvent *event)
{
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
        update();
    return QAbstractButton::event(event);
}

void CorvaneIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A button that would do nothing looks it, in whichever colours its role gives.
    if (!isEnabled())
        painter.setOpacity(0.38);
    const qreal borderWidth = m_options.borderWidth.value_or(0);
    // The pen is centred on the path, so the shape is drawn in by half the border: at a width of 2
    // a 40 px button is outlined from 1 to 39 and the stroke ends at its edge.
    const QRectF outer =
        QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    QPainterPath shape;
    shape.addRoundedRect(outer, m_options.borderRadius, m_options.borderRadius);
    if (const std::optional<QColor> fill = fillColor())
        painter.fillPath(shape, *fill);

    const std::optional<QColor> iconTone = iconColor();
    // Used for the spinner alone; with no colour given, the tint and the icon fall back to the
    // palette's button text instead.
    const QColor foreground = iconTone.value_or(CorvaneTheme::of(this).white());
    if (isEnabled() && !m_loading && (isDown() || underMouse())) {
        QColor tint = iconTone.value_or(palette().color(QPalette::ButtonText));
        tint.setAlphaF(isDown() ? 0.12 : 0.08);
        painter.fillPath(shape, tint);
    }
    if (borderWidth > 0) {
        painter.setPen(QPen(m_options.borderColor.value_or(Qt::transparent), borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
    // The keyboard focus, once the user moves it with the keyboard.
    if (appStyle::showsFocusRing(this))
        appStyle::paintFocusRing(painter, QRectF(rect()), m_options.borderRadius, CorvaneTheme::of(this));

    if (m_loading && m_options.showLoadingIndicator) {
        const qreal size = m_iconSize.value_or(kDefaultIconSize);
        // Centres the spinner where the icon stood: a size of 24 in a button of 40 gives a box
        // from 8 to 32.
        const QRectF box(QRectF(rect()).center() - QPointF(size / 2, size / 2), QSizeF(size, size));
        paintSpinner(painter, box, foreground, m_spinnerAngle);
        return;
    }
    paintIcon(painter, m_effectiveIcon, QRectF(rect()),
              iconTone.value_or(palette().color(QPalette::ButtonText)), kDefaultIconSize);
}
