/*
 * Measures, draws and hit-tests one menu line inside a box chosen by the caller, keeping no state
 * between calls. Both paint and partAt take the pencil and button positions from pencilRect and
 * buttonRect, so a part reacts where it is drawn. That holds as long as the caller passes the same
 * box, line and rightInset to both. The Part found by partAt goes back into paint as the hovered
 * part. Keyboard focus is separate: enteringStop picks a position and paintFocus draws the ring
 * around a rectangle.
 */
#include "screens/menu/menu_line_painter.h"

#include "kit/icon_painter.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kPencil = 32;
constexpr int kGap = 8;
constexpr int kLeading = 20;
constexpr int kButtonHeight = 32;
constexpr qreal kDimmedOpacity = 0.25;

QFont textFont(const CorvaneTheme &theme, MenuLine::Look look)
{
    return look == MenuLine::Look::header ? theme.titleSmall().font() : theme.bodyMedium().font();
}

QFont buttonFont(const CorvaneTheme &theme)
{
    TextStyle style = theme.titleSmall();
    style.fontSize = 14;
    return style.font();
}

// Replaces the colour's alpha instead of scaling it. The painter's opacity still multiplies the
// result: 0.45 on a dimmed line ends at 0.45 * 0.25 = 0.1125.
QColor faded(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}
} // namespace

QString MenuLine::shownText() const
{
    // The separator has to match the dash that paint draws between number and name, or the text
    // read out differs from the one shown.
    if (look == Look::variant)
        return prefix + QStringLiteral(" - ") + text;
    return text;
}

namespace menuLine {

int height(MenuLine::Look look)
{
    switch (look) {
    case MenuLine::Look::header:
        return 44;
    case MenuLine::Look::create:
        return 44;
    case MenuLine::Look::item:
    case MenuLine::Look::variant:
        return 40;
    }
    return 40;
}

// QRect::right() is left + width - 1. For a box at 0,0 of 300 x 44 with no inset, the pencil
// starts at x = 299 - 32 - 3 = 264 and y = (44 - 32) / 2 = 6.
QRect pencilRect(const QRect &box, int rightInset)
{
    return QRect(box.right() - rightInset - kPencil - 3, box.top() + (box.height() - kPencil) / 2, kPencil,
                 kPencil);
}

QRect buttonRect(const QRect &box, const MenuLine &line)
{
    // A plus, the text, and padding; the width follows the text in the button's font.
    const QFontMetrics metrics(buttonFont(CorvaneTheme::of()));
    // Follows the same steps as x in paint, so the button starts after the leading glyph: with
    // box.left() 0, indent 0 and a glyph, 8 + 20 + 8 = 36.
    const int left = box.left() + 8 + line.indent + (line.leadingGlyph.isEmpty() ? 0 : kLeading + kGap);
    // Left padding, plus icon, gap, text, right padding. A text 100 wide gives 150; paint starts
    // the text at 12 + 18 + 6 = 36, so these numbers must change together.
    const int width = 12 + 18 + 6 + metrics.horizontalAdvance(line.text) + 14;
    return QRect(left, box.top() + (box.height() - kButtonHeight) / 2, width, kButtonHeight);
}

Part partAt(const QRect &box, const MenuLine &line, const QPoint &point, int rightInset)
{
    if (!box.contains(point))
        return Part::none;
    if (line.look == MenuLine::Look::create)
        return buttonRect(box, line).contains(point) ? Part::button : Part::none;
    // Tested before the line itself, because the pencil lies inside the line's box and would
    // otherwise count as a press on the line. It answers even when the line is not pressable.
    if (line.editable && pencilRect(box, rightInset).contains(point))
        return Part::pencil;
    return line.pressable ? Part::line : Part::none;
}

void paint(QPainter &painter, const QRect &box, const MenuLine &line, const CorvaneTheme &theme, Part hovered,
           int rightInset)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (line.dimmed)
        painter.setOpacity(kDimmedOpacity);

    if (line.pressable && hovered == Part::line) {
        QPainterPath path;
        path.addRoundedRect(QRectF(box).adjusted(1, 1, -1 - rightInset, -1), 8, 8);
        painter.fillPath(path, faded(theme.alternate(), 0.45));
    }

    // From here x moves right past what is drawn at the start, and `right` below moves left past
    // what is drawn at the end. The text gets what remains between them.
    int x = box.left() + 8 + line.indent;
    if (!line.leadingGlyph.isEmpty()) {
        paintIcon(painter, CvIcon::fromGlyph(line.leadingGlyph, 18),
                  QRectF(x, box.top() + (box.height() - kLeading) / 2.0, kLeading, kLeading),
                  theme.secondaryText(), 18);
        x += kLeading + kGap;
    }

    if (line.look == MenuLine::Look::create) {
        const QRect button = buttonRect(box, line);
        QPainterPath outline;
        // The half-pixel inset puts the one-pixel pen on pixel centres, so the outline stays sharp
        // and inside the button's rectangle.
        outline.addRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter.fillPath(outline,
                         hovered == Part::button ? theme.primaryBackground() : theme.secondaryBackground());
        painter.setPen(QPen(theme.primary(), 1));
        painter.drawPath(outline);
        paintIcon(painter, CvIcon::fromGlyph(QStringLiteral("add"), 18),
                  QRectF(button.left() + 12, button.top() + (button.height() - 18) / 2.0, 18, 18),
                  theme.primary(), 18);
        painter.setFont(buttonFont(theme));
        painter.setPen(theme.primary());
        painter.drawText(QRect(button.left() + 36, button.top(), button.width() - 36, button.height()),
                         Qt::AlignVCenter | Qt::AlignLeft, line.text);
        // This early exit needs its own restore() to balance the save() above; otherwise the
        // opacity and pen would leak into the next line.
        painter.restore();
        return;
    }

    int right = box.right() - 8 - rightInset;
    if (line.editable) {
        const QRect pencil = pencilRect(box, rightInset);
        if (hovered == Part::pencil) {
            QPainterPath circle;
            circle.addEllipse(QRectF(pencil));
            painter.fillPath(circle, faded(theme.alternate(), 0.8));
        }
        paintIcon(painter, CvIcon::fromGlyph(QStringLiteral("edit"), 18), QRectF(pencil), theme.primaryText(),
                  18);
        right = pencil.left() - kGap;
    }

    const QFont font = textFont(theme, line.look);
    painter.setPen(theme.primaryText());
    if (!line.trailing.isEmpty()) {
        QFont priceFont = theme.bodyMedium().font();
        priceFont.setWeight(QFont::DemiBold);
        const int width = QFontMetrics(priceFont).horizontalAdvance(line.trailing);
        painter.setFont(priceFont);
        painter.drawText(QRect(right - width, box.top(), width, box.height()),
                         Qt::AlignVCenter | Qt::AlignRight, line.trailing);
        // With a 300 wide box at 0, no inset and a pencil, right goes from 291 to 264 - 8 = 256; a
        // price 50 wide then leaves 256 - 66 = 190 for the name.
        right -= width + 2 * kGap;
    }

    if (line.look == MenuLine::Look::variant) {
        QFont bold = font;
        bold.setWeight(QFont::Bold);
        // Measured in the bold font it is drawn with; the regular font's width would misplace the
        // dash and name that follow.
        const int numberWidth = QFontMetrics(bold).horizontalAdvance(line.prefix);
        painter.setFont(bold);
        painter.drawText(QRect(x, box.top(), numberWidth, box.height()), Qt::AlignVCenter | Qt::AlignLeft,
                         line.prefix);
        x += numberWidth;
        const QString dash = QStringLiteral(" - ");
        const int dashWidth = QFontMetrics(font).horizontalAdvance(dash);
        painter.setFont(font);
        painter.drawText(QRect(x, box.top(), dashWidth, box.height()), Qt::AlignVCenter | Qt::AlignLeft,
                         dash);
        x += dashWidth;
    }
    painter.setFont(font);
    // A narrow box can leave right below x, so the width is held at zero before it is used for
    // eliding.
    const int available = qMax(0, right - x);
    painter.drawText(QRect(x, box.top(), available, box.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font).elidedText(line.text, Qt::ElideRight, available));
    painter.restore();
}

void paintFocus(QPainter &painter, const QRect &part, bool round, const CorvaneTheme &theme)
{
    if (!part.isEmpty())
        appStyle::paintFocusRing(painter, QRectF(part), round ? part.height() / 2.0 : 8, theme);
}

int enteringStop(Qt::FocusReason reason, int current, int count)
{
    // Must come before qBound, whose upper limit would be -1 here. The returned 0 is then not a
    // valid stop. With stops present, current 5 of 3 gives 2 and current -1 gives 0.
    if (count <= 0)
        return 0;
    if (reason == Qt::TabFocusReason)
        return 0;
    if (reason == Qt::BacktabFocusReason)
        return count - 1;
    return qBound(0, current, count - 1);
}

} // namespace menuLine
