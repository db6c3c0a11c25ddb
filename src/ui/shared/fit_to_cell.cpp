#include "ui/shared/fit_to_cell.h"

#include "kit/flow_layout.h"
#include "kit/theme/theme_typography.h"
#include "kit/util/cv_money.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextOption>
#include <QWidget>

#include <cmath>

namespace {

// Marks the labels fitToCell draws, and those of them that stay on one line (fitFigure).
constexpr char kCellProperty[] = "fitsToCell";
constexpr char kOneLineProperty[] = "fitsOnOneLine";

qreal fontPixels(const QFont &font)
{
    return font.pixelSize() > 0 ? qreal(font.pixelSize()) : qreal(QFontInfo(font).pixelSize());
}

// The least a text in `font` may be drawn at, as a part of its size.
qreal leastScale(const QFont &font)
{
    const qreal pixels = fontPixels(font);
    return pixels > kSmallestTextPixels ? kSmallestTextPixels / pixels : 1.0;
}

qreal widestWord(const QString &text, const QFont &font)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const QString &word : text.split(blanks, Qt::SkipEmptyParts))
        widest = qMax(widest, metrics.horizontalAdvance(word));
    return widest;
}

// Breaks between words, and inside a word only where the word alone is wider than the line.
QTextOption cellTextOption(Qt::Alignment alignment)
{
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

} // namespace

QString cellBreakableText(const QString &text)
{
    static const QRegularExpression thousands(QStringLiteral("(?<=\\d),(?=\\d)"));
    static const QRegularExpression at(QStringLiteral("@(?=\\S)"));
    QString breakable = text;
    breakable.replace(thousands, QStringLiteral(",\u200B"));
    breakable.replace(at, QStringLiteral("@\u200B"));
    return breakable;
}

namespace {

// The height of `text` in `font` broken into lines `width` wide, as the cell draws it.
qreal laidOutHeight(const QString &text, const QFont &font, qreal width)
{
    QString lines = cellBreakableText(text);
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(lines, font);
    layout.setTextOption(cellTextOption(Qt::AlignLeft));
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

// A figure's box may be as narrow as the figure at the smallest readable size.
void holdFigure(QLabel *label)
{
    const qreal least = widestWord(label->text(), label->font()) * leastScale(label->font());
    const int width = int(std::ceil(least)) + 2 + label->width() - label->contentsRect().width();
    if (label->minimumWidth() != width)
        label->setMinimumWidth(width);
}

// A cell drawn smaller gets the height its lines take at that size; the label measures only the
// lines of its text at its own size, where a word too wide is one line.
void holdLines(QLabel *label)
{
    const qreal scale = cellFitScale(label);
    int least = 0;
    if (scale < 1.0) {
        const QRect box = label->contentsRect();
        const qreal lines = laidOutHeight(label->text(), label->font(), (box.width() - 2) / scale) * scale;
        // And a pixel under the last line's descent.
        least = int(std::ceil(lines)) + 1 + label->height() - box.height();
    }
    if (label->minimumHeight() != least)
        label->setMinimumHeight(least);
}

// Draws the watched labels whose widest word does not fit them; the others draw themselves.
class FitToCellPainter final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *label = qobject_cast<QLabel *>(watched);
        if (!label)
            return QObject::eventFilter(watched, event);
        const bool oneLine = label->property(kOneLineProperty).toBool();
        // A figure's minimum follows its font, which its style sets.
        if (oneLine && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
                        event->type() == QEvent::Polish))
            holdFigure(label);
        if (event->type() != QEvent::Paint && event->type() != QEvent::Resize)
            return QObject::eventFilter(watched, event);
        if (oneLine)
            holdFigure(label);
        else
            holdLines(label);
        if (event->type() != QEvent::Paint)
            return false;
        const qreal scale = cellFitScale(label);
        if (scale >= 1.0)
            return false;
        // A pixel clear on each side, as the fit reckons.
        const QRectF box = QRectF(label->contentsRect()).adjusted(1, 0, -1, 0);
        QPainter painter(label);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(label->font());
        painter.setPen(label->palette().color(label->foregroundRole()));
        painter.translate(box.topLeft());
        painter.scale(scale, scale);
        if (oneLine) {
            QTextOption line(label->alignment());
            line.setWrapMode(QTextOption::NoWrap);
            painter.drawText(QRectF(0, 0, box.width() / scale, box.height() / scale), label->text(), line);
            return true;
        }
        painter.drawText(QRectF(0, 0, box.width() / scale, box.height() / scale),
                         cellBreakableText(label->text()), cellTextOption(label->alignment()));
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
    const qreal widest = widestWord(label->text(), label->font());
    // A pixel clear on each side, so that no glyph touches the cell next to it.
    const qreal room = label->contentsRect().width() - 2;
    if (widest <= room || room <= 0)
        return 1.0;
    return qMax(room / widest, leastScale(label->font()));
}

qreal cellTextPixels(const QLabel *label)
{
    const qreal pixels = fontPixels(label->font());
    return label->property(kCellProperty).toBool() ? pixels * cellFitScale(label) : pixels;
}

CellRoom cellRoomOf(const QLabel *label)
{
    const qreal widest = widestWord(label->text(), label->font());
    if (widest <= 0)
        return {};
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    const QString shown = rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
    // At the least, whole pixels: a word a fraction wider than its room breaks, and a layout that
    // shares a row by stretches may give a column a pixel less than its share.
    return {widest + 2, std::ceil(widest * leastScale(label->font())) + 3, CvMoney::isDisplayText(shown)};
}

void fitToCell(QLabel *label)
{
    label->setProperty(kCellProperty, true);
    label->setWordWrap(true);
    label->setMinimumWidth(1);
    label->installEventFilter(&painter());
}

void fitToColumn(QLabel *label)
{
    fitToCell(label);
    QSizePolicy policy = label->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    label->setSizePolicy(policy);
}

void fitFigure(QLabel *label)
{
    label->setProperty(kCellProperty, true);
    label->setProperty(kOneLineProperty, true);
    label->setWordWrap(false);
    label->installEventFilter(&painter());
    holdFigure(label);
}

FlowLayout *figureLine(QLabel *words, QLabel *figure, int spacing)
{
    auto *line = new FlowLayout(nullptr, spacing);
    line->setCentredInRow(true);
    line->addWidget(words);
    fitFigure(figure);
    line->addTrailingWidget(figure);
    return line;
}

CellRoom cellRoomOf(const QWidget *cell, const QLabel *text)
{
    if (!text)
        return {};
    const CellRoom words = cellRoomOf(text);
    const qreal besides = qMax(0, cell->sizeHint().width() - text->sizeHint().width());
    return {words.whole + besides, words.least + besides, words.figure};
}

void shareGridColumns(QGridLayout *grid, const QList<int> &columns, qreal available)
{
    QList<CellRoom> rooms(columns.size());
    for (int index = 0; index < grid->count(); ++index) {
        int row = 0;
        int column = 0;
        int rowSpan = 0;
        int columnSpan = 0;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        const auto *label = qobject_cast<const QLabel *>(grid->itemAt(index)->widget());
        const qsizetype at = columns.indexOf(column);
        if (label && columnSpan == 1 && at >= 0)
            rooms[at] = widerRoom(rooms.at(at), cellRoomOf(label));
    }
    const QList<qreal> widths = cellColumnWidths(rooms, available);
    for (qsizetype at = 0; at < columns.size(); ++at)
        grid->setColumnStretch(columns.at(at), qMax(1, qRound(widths.at(at) * 16)));
}

CellColumns::CellColumns(QObject *parent) : QObject(parent) {}

CellColumns::~CellColumns() = default;

void CellColumns::setRooms(const QObject *row, const QList<CellRoom> &rooms)
{
    m_rows.insert(row, rooms);
    recount();
}

void CellColumns::forget(const QObject *row)
{
    if (m_rows.remove(row))
        recount();
}

CellRoom CellColumns::room(qsizetype column) const
{
    return m_widest.value(column);
}

void CellColumns::recount()
{
    QList<CellRoom> widest;
    for (const QList<CellRoom> &rooms : std::as_const(m_rows)) {
        if (widest.size() < rooms.size())
            widest.resize(rooms.size());
        for (qsizetype column = 0; column < rooms.size(); ++column)
            widest[column] = widerRoom(widest.at(column), rooms.at(column));
    }
    const auto same = [](const CellRoom &one, const CellRoom &other) {
        return qFuzzyCompare(1 + one.whole, 1 + other.whole) && qFuzzyCompare(1 + one.least, 1 + other.least);
    };
    bool changedAny = widest.size() != m_widest.size();
    for (qsizetype column = 0; !changedAny && column < widest.size(); ++column)
        changedAny = !same(widest.at(column), m_widest.at(column));
    if (!changedAny)
        return;
    m_widest = widest;
    emit changed();
}
