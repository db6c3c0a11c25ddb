#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QWidget>

// The soft shadow under raised cards, drawn by one layer that lies over their parent's whole
// area and under every card it is given, where a drop-shadow effect on each card would draw it.
// The shadow looks the same (the same blur, offset and colour around the card's rounded shape),
// but it is made once per card size (for every layer of the application) and then only copied: a card's own
// repaints (a hover, a busy button's spinner, a list that updates, the scrim of a dialog over the page)
// redraw just what changed, where an effect renders the whole card into an image and blurs it again each
// time. The layer follows the cards' places and sizes and never takes a press.
class CardShadows final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CardShadows)

public:
    struct Look {
        qreal blurRadius = 12;
        QPointF offset{0, 3};
        QColor color;
        // The corner radius of the cards' shape.
        qreal cornerRadius = 12;
    };

    CardShadows(const Look &look, QWidget *parent);
    ~CardShadows() override;

    // A card, a child of the same parent, whose shadow the layer draws while it is shown.
    void add(QWidget *card);

    // The shadow of a card of `size` with its corner at (margin, margin), as a pixmap for the
    // given pixel ratio; margin() is how far it reaches past the card.
    QImage shadowOf(QSize size, qreal pixelRatio) const;
    int margin() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRect shadowArea(const QRect &card) const;

    Look m_look;
    QList<QPointer<QWidget>> m_cards;
    QHash<QWidget *, QRect> m_places;
};
