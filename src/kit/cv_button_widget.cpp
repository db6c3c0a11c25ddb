/*
 * Lays out and paints a button with a label and an icon, and runs its action on a click. The
 * constructor and setOptions() pass through applyOptions(), which turns the options into size
 * limits and a shadow, while colours are worked out afresh at each paint from the role or the
 * options. sizeHint(), drawnLabel() and paintEvent() each add up label, icon and gap, and these
 * sums must agree, or the label is cut or stands off centre. A click sets the busy flag, which
 * swaps the content for a spinner until the callback given to runBusyAction() clears it.
 */
#include "cv_button_widget.h"

#include "kit/icon_painter.h"
#include "kit/spinner_painter.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"

#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr int kSpinnerSize = 23;
constexpr int kMinimumLabelSize = 12;
constexpr int kIconGap = 8;
constexpr qreal kDefaultIconSize = 24;

// Works on a copy, so the style in the options keeps its own size; the floor of 1 keeps a zero or
// negative size out of the font.
QFont fontAt(const TextStyle &style, qreal size)
{
    TextStyle sized = style;
    sized.fontSize = qMax<qreal>(1, size);
    return sized.font();
}
} // namespace

CvButtonWidget::CvButtonWidget(std::optional<QString> text, std::optional<CvIcon> icon,
                               CvAsyncAction onPressed, CvButtonOptions options, QWidget *parent)
    : QAbstractButton(parent), m_text(std::move(text)), m_icon(std::move(icon)),
      m_onPressed(std::move(onPressed)), m_options(std::move(options))
{
    // An icon with nothing to draw counts as none, so the later tests of m_icon alone are enough
    // and no room is kept for an empty picture.
    if (m_icon && m_icon->isNull())
        m_icon.reset();
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setEnabled(static_cast<bool>(m_onPressed));
    setText(m_text.value_or(QString()));
    applyOptions();

    m_spinnerTimer.setInterval(16);
    connect(&m_spinnerTimer, &QTimer::timeout, this, [this] {
        m_spinnerAngle = (m_spinnerAngle + 8) % 360;
        update();
    });
    connect(this, &QAbstractButton::clicked, this, &CvButtonWidget::handleClick);
    // A button with a role paints in the theme in effect.
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, [this] {
        if (m_options.role)
            update();
    });
}

void CvButtonWidget::setOptions(const CvButtonOptions &options)
{
    m_options = options;
    applyOptions();
}

void CvButtonWidget::setLabel(const QString &text)
{
    // Painting and measuring read m_text, not the base class's text, so both are set together. The
    // width may follow the label, hence updateGeometry().
    m_text = text;
    setText(text);
    updateGeometry();
    update();
}

void CvButtonWidget::applyOptions()
{
    // Infinity is only a mark for "fill" and must be told apart before any rounding, as it has no
    // value as an int.
    const bool fills = m_options.width && std::isinf(*m_options.width);
    setSizePolicy(fills ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedHeight(qRound(m_options.height));
    if (m_options.width && !fills) {
        setFixedWidth(qRound(*m_options.width));
    } else {
        // Lifts the limits an earlier fixed width left behind; without this a button that went
        // from a width of 120 to none would stay at 120.
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
    }

    if (m_options.elevation > 0) {
        if (!m_shadow) {
            m_shadow = new QGraphicsDropShadowEffect(this);
            setGraphicsEffect(m_shadow);
        }
        // An elevation of 8 gives a blur of 16 and a shadow 4 px down.
        m_shadow->setBlurRadius(m_options.elevation * 2);
        m_shadow->setOffset(0, m_options.elevation / 2);
        m_shadow->setColor(QColor(0, 0, 0, 60));
    } else if (m_shadow) {
        // The widget owns its effect and deletes it here, so the pointer must be cleared at once;
        // a later elevation then makes a new one.
        setGraphicsEffect(nullptr);
        m_shadow = nullptr;
    }
    updateGeometry();
    update();
}

// The foreground of the enabled button, whatever its state now; foregroundColor() puts the
// disabled colours before it.
QColor CvButtonWidget::styleColor() const
{
    if (m_options.role)
        return appStyle::buttonColors(CorvaneTheme::of(this), *m_options.role).text;
    return m_options.textStyle.color.isValid() ? m_options.textStyle.color : CorvaneTheme::of(this).white();
}

std::optional<QString> CvButtonWidget::shownText() const
{
    if (m_options.textStyle.fontSize == 0)
        return std::nullopt;
    return m_text;
}

bool CvButtonWidget::iconOnly() const
{
    // Needs an icon as well: a style size of 0 without one leaves no content at all. In this
    // layout sizeHint() and paintEvent() leave the padding out.
    return m_icon && m_options.textStyle.fontSize == 0;
}

void CvButtonWidget::handleClick()
{
    // The flag is tested and set in the same turn as the press, before the action starts, so
    // two presses can never start two actions.
    if (!m_onPressed || m_loading)
        return;
    setLoading(true);
    runBusyAction(this, m_onPressed, [this] { setLoading(false); });
}

void CvButtonWidget::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    // Flag and timer are settled before the signal goes out, so a slot that asks isLoading() gets
    // the new state.
    m_loading = loading;
    if (loading)
        m_spinnerTimer.start();
    else
        m_spinnerTimer.stop();
    update();
    emit loadingChanged(loading);
}

QFont CvButtonWidget::fittedLabelFont(int width) const
{
    const qreal styleSize = m_options.textStyle.fontSize;
    // Starts at the style's size in whole pixels and steps down until the label fits: 16.5 starts
    // at 16, then 15, and so on to 12. A style below 12 is raised to 12. The size test comes first
    // in the loop, so it ends even when the width is negative.
    int size = qMax(kMinimumLabelSize, int(std::floor(styleSize)));
    const QString label = shownText().value_or(QString());
    QFont font = fontAt(m_options.textStyle, size);
    while (size > kMinimumLabelSize && QFontMetrics(font).horizontalAdvance(label) > width) {
        --size;
        font = fontAt(m_options.textStyle, size);
    }
    return font;
}

QString CvButtonWidget::drawnLabel() const
{
    const QString label = shownText().value_or(QString());
    if (label.isEmpty())
        return label;
    const QRect content = rect().marginsRemoved(m_options.padding);
    // The gap is counted without a test because the label is not empty here; paintEvent() reaches
    // the same room and so the same font. At 120 px with a padding of 16 on both sides and an icon
    // of 24, the label gets 120 - 32 - 32 = 56.
    const int iconRoom = m_icon ? qRound(m_icon->size.value_or(kDefaultIconSize)) + kIconGap : 0;
    const int room = content.width() - iconRoom;
    return QFontMetrics(fittedLabelFont(room)).elidedText(label, Qt::ElideRight, qMax(0, room));
}

int CvButtonWidget::labelNaturalWidth() const
{
    const auto label = shownText();
    if (!label)
        return 0;
    // Same floor as fittedLabelFont(), but the fraction is kept: a style of 16.5 is measured at
    // 16.5, though drawn at 16 or less.
    const qreal size = qMax<qreal>(kMinimumLabelSize, m_options.textStyle.fontSize);
    return QFontMetrics(fontAt(m_options.textStyle, size)).horizontalAdvance(*label);
}

QSize CvButtonWidget::sizeHint() const
{
    const int height = qRound(m_options.height);
    if (m_options.width && !std::isinf(*m_options.width))
        return {qRound(*m_options.width), height};
    // The content width does not depend on the busy state: the spinner sits in a box as wide as
    // the label, so the button keeps its width while busy.
    int content = labelNaturalWidth();
    if (m_icon) {
        const int iconSize = qRound(m_icon->size.value_or(kDefaultIconSize));
        // A label of 60 with an icon of 24 makes 92, and 124 with a padding of 16 on both sides.
        // An icon with no label takes no gap.
        content += iconSize + (content > 0 ? kIconGap : 0);
    }
    // At least as wide as high: an icon of 24 at a height of 40 gives a square of 40, an icon of
    // 48 gives 48 by 40.
    if (iconOnly())
        return {qMax(height, content), height};
    return {m_options.padding.left() + content + m_options.padding.right(), height};
}

QSize CvButtonWidget::minimumSizeHint() const
{
    // A button that fills its row may be squeezed down to its padding, as its label can shrink and
    // be shortened; the others ask for their full size.
    if (m_options.width && std::isinf(*m_options.width))
        return {m_options.padding.left() + m_options.padding.right(), qRound(m_options.height)};
    return sizeHint();
}

QColor CvButtonWidget::backgroundColor() const
{
    if (m_options.role) {
        const appStyle::ButtonColors colors = appStyle::buttonColors(CorvaneTheme::of(this), *m_options.role);
        if (!isEnabled())
            return colors.disabledFill;
        if (underMouse() && m_options.hoverColor)
            return *m_options.hoverColor;
        return colors.fill;
    }
    if (!isEnabled() && m_options.disabledColor)
        return *m_options.disabledColor;
    // A disabled button without a disabled colour gets past this test to its plain fill, so
    // hovering never changes it.
    if (isEnabled() && underMouse() && m_options.hoverColor)
        return *m_options.hoverColor;
    return m_options.color;
}

QColor CvButtonWidget::foregroundColor() const
{
    if (!isEnabled() && m_options.role)
        return appStyle::buttonColors(CorvaneTheme::of(this), *m_options.role).disabledText;
    if (!isEnabled() && m_options.disabledTextColor)
        return *m_options.disabledTextColor;
    return styleColor();
}

std::optional<CvBorderSide> CvButtonWidget::borderSide() const
{
    if (!m_options.role)
        return m_options.borderSide;
    const appStyle::ButtonColors colors = appStyle::buttonColors(CorvaneTheme::of(this), *m_options.role);
    // A role without a border gains none when disabled. The role settles the colour and whether
    // there is a border; the options add only the width, 1 when they name none.
    const std::optional<QColor> color = !isEnabled() && colors.border ? colors.disabledBorder : colors.border;
    if (!color)
        return std::nullopt;
    return CvBorderSide{*color, m_options.borderSide ? m_options.borderSide->width : 1};
}

bool CvButtonWidget::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    // The colours depend on isEnabled(), so this change needs a repaint just as hovering does.
    case QEvent::EnabledChange:
        update();
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

void CvButtonWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const std::optional<CvBorderSide> border = borderSide();
    const qreal borderWidth = border ? border->width : 0;
    const QRectF outer =
        QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    QPainterPath shape;
    shape.addRoundedRect(outer, m_options.borderRadius, m_options.borderRadius);
    painter.fillPath(shape, backgroundColor());

    const QColor foreground = foregroundColor();
    // Press and hover feedback as a tint of the foreground; a given hover colour replaces the
    // hover tint.
    if (isEnabled() && !m_loading) {
        QColor tint = foreground;
        if (isDown())
            tint.setAlphaF(0.12);
        else if (underMouse() && !m_options.hoverColor)
            tint.setAlphaF(0.08);
        else
            tint = Qt::transparent;
        if (tint.alpha() > 0)
            painter.fillPath(shape, tint);
    }
    if (border && borderWidth > 0) {
        // Stroked after the fill and the tint, which would otherwise cover its inner half.
        painter.setPen(QPen(border->color, borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
    // The keyboard focus, once the user moves it with the keyboard.
    if (appStyle::showsFocusRing(this))
        appStyle::paintFocusRing(painter, QRectF(rect()), m_options.borderRadius, CorvaneTheme::of(this));

    if (m_loading) {
        // Takes the enabled colour even if the button was disabled while its action runs.
        const QColor spinnerColor = styleColor();
        const QRectF box(QPointF(0, 0), QSizeF(kSpinnerSize, kSpinnerSize));
        paintSpinner(painter, box.translated(QRectF(rect()).center() - box.center()), spinnerColor,
                     m_spinnerAngle);
        return;
    }

    const QRect content = rect().marginsRemoved(iconOnly() ? QMargins() : m_options.padding);
    if (iconOnly()) {
        paintIcon(painter, *m_icon, QRectF(content), foreground, kDefaultIconSize);
        return;
    }

    const QString label = shownText().value_or(QString());
    int iconSize = 0;
    if (m_icon)
        iconSize = qRound(m_icon->size.value_or(kDefaultIconSize));
    const int iconRoom = m_icon ? iconSize + (label.isEmpty() ? 0 : kIconGap) : 0;
    const QFont font = fittedLabelFont(content.width() - iconRoom);
    const QFontMetrics metrics(font);
    const QString shown = drawnLabel();
    const int labelWidth = metrics.horizontalAdvance(shown);
    const int total = labelWidth + iconRoom;
    // Centres icon, gap and label as one block. With 88 px of content from 16 on, a label of 40
    // and an icon of 24 with its gap, the block is 72 wide and starts at 24. A block too wide
    // starts at the left padding, not before it.
    int x = content.left() + qMax(0, (content.width() - total) / 2);

    const bool iconFirst = m_options.iconAlignment == CvIconAlignment::start;
    if (m_icon && iconFirst) {
        paintIcon(painter, *m_icon, QRectF(x, content.top(), iconSize, content.height()), foreground,
                  kDefaultIconSize);
        x += iconRoom;
    }
    painter.setFont(font);
    painter.setPen(foreground);
    painter.drawText(QRect(x, content.top(), labelWidth, content.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     shown);
    x += labelWidth;
    if (m_icon && !iconFirst) {
        // The icon's own width is still to come, so only the gap is added: in the same example the
        // label ends at 64 and the icon starts at 72.
        x += label.isEmpty() ? 0 : kIconGap;
        paintIcon(painter, *m_icon, QRectF(x, content.top(), iconSize, content.height()), foreground,
                  kDefaultIconSize);
    }
}
