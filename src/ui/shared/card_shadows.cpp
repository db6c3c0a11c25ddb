/*
 * Paints the shadows of several sibling cards from one widget that lies beneath them. add()
 * registers a card and watches its events; when it moves, resizes, shows or hides, its old and new
 * areas are marked for repaint, and paintEvent() copies a finished image for each shown card the
 * repaint touches. shadowOf() renders an image only when the shared table has none for that size,
 * pixel ratio and look. Image size, drawing position and repaint areas all rest on margin(), so
 * they must keep using the same value.
 */
#include "ui/shared/card_shadows.h"

#include "kit/theme/fixed_colors.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
// The card shapes whose shadows are kept at most; a window drag makes a new size per step.
constexpr int kKeptShapes = 64;

// The shadows made so far, by look and size, for every layer: a page built again finds the
// shadows of its cards made.
QHash<QString, QImage> &madeShadows()
{
    // Lives as long as the program, so images outlast the layer that made them. There is no lock:
    // it relies on use from the GUI thread, where widgets paint.
    static QHash<QString, QImage> made;
    return made;
}

// The card's shape, whose alpha casts the shadow; the card covers it.
class RoundedShape final : public QGraphicsItem
{
public:
    RoundedShape(QSizeF size, qreal radius, QColor color) : m_size(size), m_radius(radius), m_color(color) {}
    QRectF boundingRect() const override { return {QPointF(), m_size}; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_color);
        painter->drawRoundedRect(boundingRect(), m_radius, m_radius);
    }

private:
    QSizeF m_size;
    qreal m_radius;
    QColor m_color;
};
} // namespace

CardShadows::CardShadows(const Look &look, QWidget *parent) : QWidget(parent), m_look(look)
{
    setObjectName(QStringLiteral("cardShadows"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    if (parent) {
        parent->installEventFilter(this);
        // Filling the parent from its top-left corner makes the layer's coordinates equal the
        // parent's, so a card's geometry() can be used here without mapping.
        setGeometry(parent->rect());
    }
    lower();
}

CardShadows::~CardShadows() = default;

void CardShadows::add(QWidget *card)
{
    m_cards.append(card);
    card->installEventFilter(this);
    m_places.insert(card, card->geometry());
    // Puts the layer back at the bottom of its siblings, below the card just added.
    lower();
    update(shadowArea(card->geometry()));
}

int CardShadows::margin() const
{
    // The larger offset of the two axes is used for all four sides. With blur 12 and offset (0, 3)
    // this gives ceil(12 + 3) + 2 = 17.
    return int(std::ceil(m_look.blurRadius +
                         std::max(std::abs(m_look.offset.x()), std::abs(m_look.offset.y())))) +
           2;
}

QRect CardShadows::shadowArea(const QRect &card) const
{
    const int m = margin();
    return card.adjusted(-m, -m, m, m);
}

QImage CardShadows::shadowOf(QSize size, qreal pixelRatio) const
{
    // Holds everything that changes the pixels. A new field in Look that affects the drawing has
    // to join the key, or different looks would share one image.
    const QString key = QStringLiteral("%1x%2@%3 %4 %5,%6 %7 %8")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(pixelRatio)
                            .arg(m_look.blurRadius)
                            .arg(m_look.offset.x())
                            .arg(m_look.offset.y())
                            .arg(m_look.color.name(QColor::HexArgb))
                            .arg(m_look.cornerRadius);
    QHash<QString, QImage> &made = madeShadows();
    if (const auto found = made.constFind(key); found != made.cend())
        return *found;
    const int m = margin();
    // A 200 by 100 card with margin 17 needs 234 by 134 logical pixels, which at a ratio of 2 is
    // an image of 468 by 268.
    const QSize whole = size + QSize(2 * m, 2 * m);
    QImage image(whole * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    {
        // The same effect the card would carry, applied once to its shape.
        QGraphicsScene scene;
        auto *shape = new RoundedShape(size, m_look.cornerRadius, fixedColors::shadow(255));
        auto *effect = new QGraphicsDropShadowEffect;
        effect->setBlurRadius(m_look.blurRadius);
        effect->setOffset(m_look.offset);
        effect->setColor(m_look.color);
        shape->setGraphicsEffect(effect);
        shape->setPos(m, m);
        // The scene now owns the shape, and the shape owns its effect; both go when the block
        // ends.
        scene.addItem(shape);
        scene.setSceneRect(0, 0, whole.width(), whole.height());
        QPainter painter(&image);
        scene.render(&painter, QRectF(QPointF(), QSizeF(whole)), scene.sceneRect());
        // Only one painter may be active on an image, so this one ends before the next block opens
        // its own.
        painter.end();
    }
    {
        // The shape itself lies under the card; only what shows around it is the shadow.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Erases by the brush's coverage, so the antialiased rim fades out rather than leaving a
        // hard edge.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fixedColors::shadow(255));
        painter.drawRoundedRect(QRectF(m, m, size.width(), size.height()), m_look.cornerRadius,
                                m_look.cornerRadius);
    }
    // The whole table is dropped at the limit, without picking old entries; shadows still needed
    // are rendered again at their next paint. Images already returned stay valid, as each is a
    // QImage of its own.
    if (made.size() >= kKeptShapes)
        made.clear();
    made.insert(key, image);
    return image;
}

void CardShadows::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const int m = margin();
    const qreal ratio = devicePixelRatioF();
    for (const QPointer<QWidget> &card : std::as_const(m_cards)) {
        // A destroyed card leaves a null QPointer in the list, which is passed over here.
        if (!card || card->isHidden() || card->size().isEmpty())
            continue;
        const QRect place = card->geometry();
        if (!event->region().intersects(shadowArea(place)))
            continue;
        // The card's corner lies at (m, m) inside the image, so the image starts that much further
        // up and left.
        painter.drawImage(place.topLeft() - QPoint(m, m), shadowOf(place.size(), ratio));
    }
}

bool CardShadows::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent()) {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide: {
        auto *card = static_cast<QWidget *>(watched);
        // The card already has its new geometry when the event arrives, so the old place comes
        // from m_places. Without repainting it, the shadow would stay behind where the card was.
        const QRect before = m_places.value(card);
        const QRect now = card->geometry();
        m_places.insert(card, now);
        update(shadowArea(before));
        update(shadowArea(now));
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
