/*
 * Draws a titled line with a switch at its right end and turns a yes/no controller on and off. The
 * tile holds no state of its own: a release of the left button or an activation key calls
 * toggle(), which writes the controller, and the controller's signal asks for the repaint that
 * reads isOn(). The labels are child widgets in a layout, while the switch is painted in the strip
 * the layout leaves free.
 */
#include "kit/controls/corvane_switch_list_tile.h"

#include "kit/activation_keys.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr int kTrackWidth = 44;
constexpr int kTrackHeight = 24;
constexpr int kThumbMargin = 3;
} // namespace

CorvaneSwitchListTile::CorvaneSwitchListTile(FormFieldController<bool> *controller, const QString &title,
                                             const QString &subtitle, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_title(new QLabel(title, this))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    appStyle::setText(m_title, appStyle::Text::bodyLarge);
    m_title->setWordWrap(true);
    texts->addWidget(m_title);
    if (!subtitle.isEmpty()) {
        m_subtitle = new QLabel(subtitle, this);
        m_subtitle->setWordWrap(true);
        appStyle::setText(m_subtitle, appStyle::Text::labelMedium, appStyle::Tone::secondaryText);
        texts->addWidget(m_subtitle);
    }
    row->addLayout(texts, 1);
    // Reserves 56 pixels for the painted switch, which no layout item stands for; without them a
    // long title would run under it.
    row->addSpacing(kTrackWidth + 12);
    // This is the only repaint after a change, whether it came from toggle() or from elsewhere.
    // qOverload picks the update() without arguments.
    if (m_controller)
        connect(m_controller, &FormFieldNotifier::valueChanged, this, qOverload<>(&QWidget::update));
}

bool CorvaneSwitchListTile::isOn() const
{
    // A missing controller, or one already destroyed, reads as off.
    return m_controller && m_controller->value();
}

QString CorvaneSwitchListTile::title() const
{
    return m_title->text();
}

QString CorvaneSwitchListTile::subtitle() const
{
    return m_subtitle ? m_subtitle->text() : QString();
}

QRect CorvaneSwitchListTile::switchRect() const
{
    // Right aligned with 2 pixels to spare and centred in height: a tile of 300 by 60 gives x 254
    // and y 18.
    return QRect(width() - kTrackWidth - 2, (height() - kTrackHeight) / 2, kTrackWidth, kTrackHeight);
}

QSize CorvaneSwitchListTile::sizeHint() const
{
    return QWidget::sizeHint().expandedTo(QSize(200, kTrackHeight + 8));
}

void CorvaneSwitchListTile::toggle()
{
    if (m_controller)
        m_controller->setValue(!m_controller->value());
}

void CorvaneSwitchListTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Acts on release, and only inside the tile, so sliding off before letting go cancels the
    // press.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        toggle();
    QWidget::mouseReleaseEvent(event);
}

void CorvaneSwitchListTile::keyPressEvent(QKeyEvent *event)
{
    if (isActivationKey(*event)) {
        event->accept();
        toggle();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CorvaneSwitchListTile::paintEvent(QPaintEvent *)
{
    // Painted: a switch is no widget the style can draw.
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = switchRect();
    const bool on = isOn();
    QPainterPath trackPath;
    // A radius of half the height, 12, makes the ends full half circles.
    trackPath.addRoundedRect(track, track.height() / 2, track.height() / 2);
    painter.fillPath(trackPath, on ? theme.primary() : theme.alternate());
    if (appStyle::showsFocusRing(this)) {
        painter.setPen(QPen(theme.focusRing(), 2));
        painter.drawRoundedRect(track.adjusted(-3, -3, 3, 3), track.height() / 2 + 3, track.height() / 2 + 3);
    }
    // The thumb is 24 - 2 * 3 = 18 across. With the track from 254 to 298 it starts at 257 when
    // off and at 298 - 3 - 18 = 277 when on.
    const qreal diameter = track.height() - 2 * kThumbMargin;
    const qreal x = on ? track.right() - kThumbMargin - diameter : track.left() + kThumbMargin;
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? theme.white() : theme.secondaryBackground());
    painter.drawEllipse(QRectF(x, track.top() + kThumbMargin, diameter, diameter));
}

void CorvaneSwitchListTile::mousePressEvent(QMouseEvent *event)
{
    // A press inside is this view's: it never reaches the overlay behind, which would take it
    // for a press outside the dialog.
    event->accept();
}
