#include "ui/shared/fit_to_cell.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>

namespace {

// Draws the watched labels whose widest word does not fit them; the others draw themselves.
class FitToCellPainter final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *label = qobject_cast<QLabel *>(watched);
        if (!label || event->type() != QEvent::Paint)
            return QObject::eventFilter(watched, event);
        const qreal scale = cellFitScale(label);
        if (scale >= 1.0)
            return false;
        const QRectF box = label->contentsRect();
        QPainter painter(label);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(label->font());
        painter.setPen(label->palette().color(label->foregroundRole()));
        painter.translate(box.topLeft());
        painter.scale(scale, scale);
        painter.drawText(QRectF(0, 0, box.width() / scale, box.height() / scale),
                         int(label->alignment()) | Qt::TextWordWrap, label->text());
        return true;
    }
};

FitToCellPainter &painter()
{
    static auto *shared = new FitToCellPainter(QCoreApplication::instance());
    return *shared;
}

} // namespace

double cellFitScale(const QLabel *label)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QFontMetricsF metrics(label->font());
    qreal widest = 0;
    for (const QString &word : label->text().split(blanks, Qt::SkipEmptyParts))
        widest = qMax(widest, metrics.horizontalAdvance(word));
    // A pixel clear on each side, so that no glyph touches the cell next to it.
    const qreal room = label->contentsRect().width() - 2;
    return widest > room && room > 0 ? room / widest : 1.0;
}

void fitToCell(QLabel *label)
{
    label->setWordWrap(true);
    label->setMinimumWidth(1);
    label->installEventFilter(&painter());
}
