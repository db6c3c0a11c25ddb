/*
 * Turns a tree of ticket blocks into a tree of placed nodes, then paints that tree. Layouter walks
 * the blocks downwards with the width each may take; sizes come back up, and the parent row or
 * column sets each child's offset from them. Points become device units during layout, so painting
 * only adds offsets. A block that cannot be laid out fails the whole ticket, and the reason kept
 * in the Layouter reaches the caller through TicketLayout::lay.
 */
#include "kit/print/ticket_layout.h"

#include "kit/print/qr_symbol.h"

#include <QFont>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QSizeF>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <vector>

// A laid-out block: where it sits in its parent, its size, and what it draws. Positions and
// sizes are in device units.
struct TicketLayout::Node {
    enum class Kind { Group, Text, Line, Shape };

    Kind kind = Kind::Group;
    // Relative to the parent's top left corner and set by the parent, since a block does not know
    // its place while it is laid out.
    QPointF offset;
    QSizeF size;
    // How the node sits in a slot wider than itself.
    TicketAlign placement = TicketAlign::Start;
    // Shared because a QTextLayout cannot be copied, while nodes must stay copyable.
    std::shared_ptr<QTextLayout> text;
    QLineF line;
    double penWidth = 0;
    QPainterPath shape;
    std::vector<Node> children;
};

namespace {

using Node = TicketLayout::Node;

constexpr double kRuleBand = 16.0;
constexpr double kRuleThickness = 0.5;

// The distance from the start of a slot to its content. With a slot of 200 and an extent of 80,
// Center gives 60 and End 120; content wider than its slot starts at 0 rather than before it.
double alignedOffset(TicketAlign align, double slot, double extent)
{
    const double free = std::max(0.0, slot - extent);
    switch (align) {
    case TicketAlign::Start:
        return 0;
    case TicketAlign::Center:
        return free / 2;
    case TicketAlign::End:
        return free;
    }
    return 0;
}

class Layouter final
{
public:
    Layouter(QPaintDevice *device, double unitsPerPoint) : m_device(device), m_k(unitsPerPoint) {}

    // `inherited` is the alignment for a text without its own and for a QR code; `inRow` only
    // decides which way a space extends. None means failure, with the reason in error().
    std::optional<Node> lay(const TicketBlock &block, double maxWidth, TicketAlign inherited, bool inRow)
    {
        switch (block.kind()) {
        case TicketBlock::Kind::Text:
            return text(block, maxWidth, inherited);
        case TicketBlock::Kind::Space: {
            Node node;
            node.size = inRow ? QSizeF(block.width() * m_k, 0) : QSizeF(0, block.height() * m_k);
            return node;
        }
        case TicketBlock::Kind::Rule: {
            Node node;
            node.kind = Node::Kind::Line;
            node.size = QSizeF(maxWidth, kRuleBand * m_k);
            // At 2 units per point the band is 32 units high, the line lies at 16 and its pen is 1
            // unit wide.
            node.line = QLineF(0, kRuleBand * m_k / 2, maxWidth, kRuleBand * m_k / 2);
            node.penWidth = kRuleThickness * m_k;
            return node;
        }
        case TicketBlock::Kind::Qr:
            return qr(block, maxWidth, inherited);
        case TicketBlock::Kind::Row:
            return row(block, maxWidth);
        case TicketBlock::Kind::Column:
            return column(block, maxWidth);
        }
        return fail(QStringLiteral("unknown ticket element"));
    }

    QString error() const { return m_error; }

private:
    std::optional<Node> fail(const QString &why)
    {
        // The first reason is kept; callers further up just pass the empty result on.
        if (m_error.isEmpty())
            m_error = why;
        return std::nullopt;
    }

    std::optional<Node> text(const TicketBlock &block, double maxWidth, TicketAlign inherited)
    {
        const TicketTextStyle &style = block.style();
        QFont font(QString::fromLatin1(kTicketFontFamily));
        font.setPointSizeF(style.size > 0 ? style.size : kTicketDefaultFontSize);
        font.setBold(style.bold);
        font.setItalic(style.italic);
        font.setUnderline(style.underline);
        font.setHintingPreference(QFont::PreferNoHinting);

        Node node;
        node.kind = Node::Kind::Text;
        node.placement = block.align().value_or(inherited);
        // Measured against the target device, so that line breaks and heights fit the resolution
        // the text is painted at.
        node.text = std::make_shared<QTextLayout>(block.textOrData(), font, m_device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setUseDesignMetrics(true);
        node.text->setTextOption(option);
        node.text->setCacheEnabled(true);

        // Lines are broken at the width given; the text is then as wide as its widest line, and
        // each line is placed within that width by the text's alignment.
        std::vector<QTextLine> lines;
        double widest = 0;
        node.text->beginLayout();
        for (QTextLine line = node.text->createLine(); line.isValid(); line = node.text->createLine()) {
            line.setLineWidth(std::max(0.0, maxWidth));
            widest = std::max(widest, line.naturalTextWidth());
            lines.push_back(line);
        }
        // The node shrinks to its widest line, so alignment works twice: here for lines within the
        // text, later for the text within its slot. For centred lines of 100 and 60 units the
        // width is 100 and the second line starts at 20.
        const double width = std::min(widest, std::max(0.0, maxWidth));
        double y = 0;
        for (QTextLine &line : lines) {
            line.setPosition(QPointF(alignedOffset(node.placement, width, line.naturalTextWidth()), y));
            y += line.height();
        }
        node.text->endLayout();
        node.size = QSizeF(width, y);
        return node;
    }

    std::optional<Node> qr(const TicketBlock &block, double maxWidth, TicketAlign inherited)
    {
        QString why;
        const std::optional<QrSymbol> symbol = QrSymbol::encode(block.textOrData(), &why);
        if (!symbol)
            return fail(why);
        // Width is capped by the room given, but height is not, since a ticket grows downwards.
        const double width = block.width() > 0 ? std::min(block.width() * m_k, maxWidth) : maxWidth;
        const double height = block.height() * m_k;
        const double side = std::min(width, height);
        // Also reached by an expanded cell in a row with no free width left, which then fails the
        // ticket.
        if (side <= 0)
            return fail(QStringLiteral("there is no room for the QR code"));
        const double module = side / symbol->size();
        // Centres the square in its box: a box of 100 by 60 units gives a side of 60 and an origin
        // of (20, 0).
        const QPointF origin((width - side) / 2, (height - side) / 2);

        // One path of the dark runs of each module row: a single fill leaves no seams between
        // neighbouring modules when the page is rasterised.
        Node node;
        node.kind = Node::Kind::Shape;
        node.placement = inherited;
        node.size = QSizeF(width, height);
        node.shape.setFillRule(Qt::WindingFill);
        for (int y = 0; y < symbol->size(); ++y) {
            int x = 0;
            while (x < symbol->size()) {
                if (!symbol->isDark(x, y)) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < symbol->size() && symbol->isDark(x, y))
                    ++x;
                // The run covers modules from `start` up to but not including `x`: dark modules 2,
                // 3 and 4 give start 2, x 5 and a rectangle three modules wide.
                node.shape.addRect(QRectF(origin.x() + start * module, origin.y() + y * module,
                                          (x - start) * module, module));
            }
        }
        return node;
    }

    std::optional<Node> row(const TicketBlock &block, double maxWidth)
    {
        const auto &cells = block.children();
        // Filled out of order, fixed cells before expanded ones, but indexed by cell so that the
        // order on paper is kept.
        std::vector<std::optional<Node>> laid(cells.size());
        std::vector<double> slotWidths(cells.size(), 0);

        // Cells that are not expanded take what they need; when together they need more than
        // the row has, each gets its share of the row and wraps within it.
        double fixedWidth = 0;
        int flexTotal = 0;
        for (size_t i = 0; i < cells.size(); ++i) {
            if (cells[i].flex() > 0) {
                flexTotal += cells[i].flex();
                continue;
            }
            laid[i] = lay(cells[i], maxWidth, TicketAlign::Start, true);
            if (!laid[i])
                return std::nullopt;
            fixedWidth += laid[i]->size.width();
        }
        if (fixedWidth > maxWidth && fixedWidth > 0) {
            // Natural widths of 300 and 150 in a row of 300 give a scale of 2/3, so the cells are
            // laid out again at 200 and 100.
            const double scale = maxWidth / fixedWidth;
            fixedWidth = 0;
            for (size_t i = 0; i < cells.size(); ++i) {
                if (cells[i].flex() > 0)
                    continue;
                laid[i] = lay(cells[i], laid[i]->size.width() * scale, TicketAlign::Start, true);
                if (!laid[i])
                    return std::nullopt;
                // Summed anew, because a wrapped text can end up narrower than its share; what is
                // left goes to the expanded cells.
                fixedWidth += laid[i]->size.width();
            }
        }
        const double free = std::max(0.0, maxWidth - fixedWidth);
        for (size_t i = 0; i < cells.size(); ++i) {
            if (cells[i].flex() > 0) {
                // A row of 300 with 60 taken by fixed cells leaves 240, which flexes of 1 and 2
                // split into 80 and 160. The divisor cannot be 0 here, as this cell's own flex is
                // part of it.
                slotWidths[i] = free * cells[i].flex() / flexTotal;
                laid[i] = lay(cells[i], slotWidths[i], TicketAlign::Start, true);
                if (!laid[i])
                    return std::nullopt;
            } else {
                slotWidths[i] = laid[i]->size.width();
            }
        }

        Node node;
        double x = 0;
        double height = 0;
        for (size_t i = 0; i < cells.size(); ++i) {
            Node child = std::move(*laid[i]);
            // The offset matters for expanded cells, whose slot may be wider than their content; a
            // fixed cell fills its slot exactly.
            child.offset = QPointF(x + alignedOffset(child.placement, slotWidths[i], child.size.width()), 0);
            height = std::max(height, child.size.height());
            x += slotWidths[i];
            node.children.push_back(std::move(child));
        }
        node.size = QSizeF(maxWidth, height);
        return node;
    }

    std::optional<Node> column(const TicketBlock &block, double maxWidth)
    {
        // A column's own alignment replaces the inherited one for its children, so nested columns
        // do not pass on that of their parent.
        const TicketAlign align = block.align().value_or(TicketAlign::Center);
        Node node;
        node.placement = align;
        double y = 0;
        for (const TicketBlock &child : block.children()) {
            std::optional<Node> laid = lay(child, maxWidth, align, false);
            if (!laid)
                return std::nullopt;
            laid->offset = QPointF(alignedOffset(laid->placement, maxWidth, laid->size.width()), y);
            y += laid->size.height();
            node.children.push_back(std::move(*laid));
        }
        node.size = QSizeF(maxWidth, y);
        return node;
    }

    QPaintDevice *m_device;
    double m_k;
    QString m_error;
};

// Offsets add up on the way down: each node is drawn at its parent's position plus its own offset,
// and its children start from there.
void paintNode(QPainter &painter, const Node &node, QPointF origin)
{
    const QPointF at = origin + node.offset;
    switch (node.kind) {
    case Node::Kind::Group:
        break;
    case Node::Kind::Text:
        node.text->draw(&painter, at);
        break;
    case Node::Kind::Line:
        painter.setPen(QPen(Qt::black, node.penWidth, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(node.line.translated(at));
        // Back to the plain pen, since texts painted after the rule are drawn with the painter's
        // current pen.
        painter.setPen(QPen(Qt::black));
        break;
    case Node::Kind::Shape:
        painter.fillPath(node.shape.translated(at), Qt::black);
        break;
    }
    for (const Node &child : node.children)
        paintNode(painter, child, at);
}

} // namespace

std::optional<TicketLayout> TicketLayout::lay(const TicketBlock &column, double widthPoints,
                                              QPaintDevice *device, double unitsPerPoint, QString *error)
{
    const auto fail = [error](const QString &why) -> std::optional<TicketLayout> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (!device || unitsPerPoint <= 0)
        return fail(QStringLiteral("there is no device to lay the ticket out on"));
    // Written as a negation so that NaN is refused as well.
    if (!(widthPoints > 0))
        return fail(QStringLiteral("the ticket has no width for its content"));

    Layouter layouter(device, unitsPerPoint);
    // The Center given here counts only when the root is not a column, because a column brings its
    // own alignment.
    std::optional<Node> root = layouter.lay(column, widthPoints * unitsPerPoint, TicketAlign::Center, false);
    if (!root)
        return fail(layouter.error());
    return TicketLayout(std::make_shared<const Node>(std::move(*root)), unitsPerPoint);
}

double TicketLayout::heightPoints() const
{
    // Node sizes are in device units, so the height is divided back into points.
    return m_root->size.height() / m_unitsPerPoint;
}

void TicketLayout::paint(QPainter &painter, QPointF topLeft) const
{
    // The caller's pen is restored afterwards. `topLeft` is in device units, like the nodes, and
    // the painter should draw at the resolution the layout was made for.
    painter.save();
    painter.setPen(QPen(Qt::black));
    paintNode(painter, *m_root, topLeft);
    painter.restore();
}
