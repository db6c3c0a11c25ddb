/*
 * Lays out, paints and handles input for one product as a stack of lines addressed by index: -1 is
 * the header, 0 to n-1 the variants and n the create line. The line, pencil and button rectangles
 * all start from lineRect, which painting and hit testing share, so a press lands on what is
 * drawn. Mouse releases and keyboard stops both end in act, which emits a signal or folds the
 * panel. setEntry rebuilds the lines from the entry, and both it and folding set the height again
 * before refreshing the keyboard stop.
 */
#include "screens/menu/menu_product_item_widget.h"

#include "kit/theme/corvane_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kIndent = 16;
constexpr int kBoxPadding = 6;
} // namespace

MenuProductItemWidget::MenuProductItemWidget(bool isEditing, QWidget *parent)
    : MenuStopsWidget(parent), m_isEditing(isEditing)
{
    // Without tracking, Qt sends move events only while a button is held, and the hover look would
    // not follow the pointer.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(panelHeight());
}

int MenuProductItemWidget::padding() const
{
    // Without variants no box is drawn, so the single line takes the full width.
    return m_entry.hasVariants ? kBoxPadding : 0;
}

MenuLine MenuProductItemWidget::createLine() const
{
    MenuLine line;
    line.look = MenuLine::Look::create;
    line.leadingGlyph = QStringLiteral("subdirectory_arrow_right");
    line.indent = kIndent;
    line.text = QStringLiteral("Crear Variante");
    line.pressable = true;
    return line;
}

// Must add up the same rows that lineRect places, or the last ones are cut off. Unfolded in
// editing mode with three variants, it is two paddings, a header, three variant lines and a create
// line; folded, only the paddings and the header remain.
int MenuProductItemWidget::panelHeight() const
{
    if (!m_entry.hasVariants)
        return m_lines.isEmpty() ? 0 : menuLine::height(MenuLine::Look::variant);
    int height = 2 * kBoxPadding + menuLine::height(MenuLine::Look::header);
    if (m_unfolded) {
        height += int(m_lines.size()) * menuLine::height(MenuLine::Look::variant);
        if (hasCreateLine())
            height += menuLine::height(MenuLine::Look::create);
    }
    return height;
}

void MenuProductItemWidget::setEntry(const MenuManagmentModel::ProductEntry &entry)
{
    // The flag lets the first call through even if the entry equals the default one, since the
    // header and lines have not been built yet.
    if (m_shown && entry == m_entry)
        return;
    m_shown = true;
    m_entry = entry;

    m_header = MenuLine();
    m_header.look = MenuLine::Look::header;
    m_header.text = entry.product.productName();
    m_header.dimmed = entry.dimmed;
    m_header.pressable = true;
    m_header.editable = m_isEditing;

    // Each line keeps the index of its entry in m_entry.lines; stops and act use one index for
    // both lists.
    m_lines.clear();
    for (const MenuManagmentModel::VariantEntry &shown : entry.lines) {
        MenuLine line;
        line.look = MenuLine::Look::variant;
        line.indent = entry.hasVariants ? kIndent : 0;
        line.prefix = shown.numberText;
        line.text = shown.name;
        line.trailing = shown.priceText;
        line.dimmed = shown.dimmed;
        // In editing mode the lines sell nothing; in picker mode only a cached variant sells.
        line.pressable = !m_isEditing && shown.variant.has_value();
        line.editable = m_isEditing;
        m_lines.append(line);
    }
    // value(0) yields a default line when there are none, so an empty entry does not read past the
    // list.
    setAccessibleName(entry.hasVariants ? m_header.text : m_lines.value(0).shownText());
    setFixedHeight(panelHeight());
    // Comes after the entry and lines are filled, because the stops are worked out from them.
    showStop(stopIndex());
}

void MenuProductItemWidget::setUnfolded(bool unfolded)
{
    if (unfolded == m_unfolded)
        return;
    m_unfolded = unfolded;
    setFixedHeight(panelHeight());
    // Folding takes away the stops below the header and unfolding brings them back, so the current
    // stop is shown anew.
    showStop(stopIndex());
}

QList<menuLine::Stop> MenuProductItemWidget::stops() const
{
    using menuLine::Part;
    QList<menuLine::Stop> all;
    if (m_entry.hasVariants) {
        all.append({-1, Part::line, false});
        if (m_isEditing)
            all.append({-1, Part::pencil, false});
        if (!m_unfolded)
            return all;
    }
    for (int index = 0; index < m_lines.size(); ++index) {
        const bool hasVariant = m_entry.lines.value(index).variant.has_value();
        if (m_lines.at(index).pressable && hasVariant)
            all.append({index, Part::line, false});
        // A variant's pencil edits that variant; the line of a product without variants edits
        // the product.
        if (m_isEditing && (hasVariant || !m_entry.hasVariants))
            all.append({index, Part::pencil, false});
    }
    if (hasCreateLine())
        all.append({int(m_lines.size()), Part::button, false});
    return all;
}

QString MenuProductItemWidget::lineName(int index) const
{
    return index < 0 ? m_header.text : m_lines.value(index).shownText();
}

void MenuProductItemWidget::actOn(const menuLine::Stop &stop)
{
    act(Hit{stop.index, stop.part});
}

// An empty rectangle means that the index is not on display, and callers test for that instead of
// repeating the folding and mode conditions.
QRect MenuProductItemWidget::lineRect(int index) const
{
    const int inner = width() - 2 * padding();
    // Only the first line has a place here; any further ones are neither painted nor hit.
    if (!m_entry.hasVariants)
        return index == 0 && !m_lines.isEmpty()
                   ? QRect(0, 0, width(), menuLine::height(MenuLine::Look::variant))
                   : QRect();
    const int headerHeight = menuLine::height(MenuLine::Look::header);
    if (index < 0)
        return QRect(kBoxPadding, kBoxPadding, inner, headerHeight);
    // An index equal to the line count is let through, because it stands for the create line.
    if (!m_unfolded || index > m_lines.size())
        return QRect();
    const int lineHeight = menuLine::height(MenuLine::Look::variant);
    // Only variant lines come before any index, so their height alone sets the offset, even for
    // the create line: with two variants it starts two variant heights below the header.
    const int top = kBoxPadding + headerHeight + index * lineHeight;
    if (index == m_lines.size())
        return hasCreateLine() ? QRect(kBoxPadding, top, inner, menuLine::height(MenuLine::Look::create))
                               : QRect();
    return QRect(kBoxPadding, top, inner, lineHeight);
}

QRect MenuProductItemWidget::pencilRect(int index) const
{
    const QRect box = lineRect(index);
    // The last test leaves out the create line, which has a rectangle but no pencil.
    if (box.isEmpty() || !m_isEditing || index >= m_lines.size())
        return QRect();
    return menuLine::pencilRect(box);
}

QRect MenuProductItemWidget::createButtonRect() const
{
    const QRect box = hasCreateLine() ? lineRect(int(m_lines.size())) : QRect();
    return box.isEmpty() ? QRect() : menuLine::buttonRect(box, createLine());
}

QSize MenuProductItemWidget::sizeHint() const
{
    return {320, panelHeight()};
}

QSize MenuProductItemWidget::minimumSizeHint() const
{
    return {160, panelHeight()};
}

MenuProductItemWidget::Hit MenuProductItemWidget::hitAt(const QPoint &point) const
{
    Hit hit;
    const int first = m_entry.hasVariants ? -1 : 0;
    // The loop goes one past the last variant to cover the create line; when that is not on
    // display, its empty rectangle is skipped.
    for (int index = first; index <= int(m_lines.size()); ++index) {
        const QRect box = lineRect(index);
        if (box.isEmpty() || !box.contains(point))
            continue;
        const MenuLine line = index < 0                ? m_header
                              : index < m_lines.size() ? m_lines.at(index)
                                                       : createLine();
        hit.index = index;
        hit.part = menuLine::partAt(box, line, point);
        return hit;
    }
    // Outside every line the hit keeps its index of -2, which act matches to nothing.
    return hit;
}

void MenuProductItemWidget::paintEvent(QPaintEvent *)
{
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    QPainter painter(this);
    // Only the line under the pointer gets a hovered part; the others are painted with none.
    const auto hovered = [this](int index) {
        return m_hover.index == index ? m_hover.part : menuLine::Part::none;
    };
    if (!m_entry.hasVariants) {
        if (!m_lines.isEmpty())
            menuLine::paint(painter, lineRect(0), m_lines.first(), theme, hovered(0));
        paintFocusRing(painter, theme);
        return;
    }
    // Painted: a rounded box in the theme's border colour, as the style's cards are drawn.
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // The half-pixel inset puts the 1-wide pen on whole pixels; on the bare edge, half of the
    // stroke would fall outside the widget.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(box, theme.secondaryBackground());
    painter.setPen(QPen(theme.alternate(), 1));
    painter.drawPath(box);

    menuLine::paint(painter, lineRect(-1), m_header, theme, hovered(-1));
    if (m_unfolded) {
        for (int index = 0; index < m_lines.size(); ++index)
            menuLine::paint(painter, lineRect(index), m_lines.at(index), theme, hovered(index));
        if (hasCreateLine())
            menuLine::paint(painter, lineRect(int(m_lines.size())), createLine(), theme,
                            hovered(int(m_lines.size())));
    }
    // Painted last, so that the lines do not cover the ring.
    paintFocusRing(painter, theme);
}

void MenuProductItemWidget::mouseMoveEvent(QMouseEvent *event)
{
    const Hit hit = hitAt(event->position().toPoint());
    // Moves within the same part change nothing, so the cursor and the painting are left alone.
    if (!(hit == m_hover)) {
        m_hover = hit;
        setCursor(hit.part != menuLine::Part::none ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void MenuProductItemWidget::leaveEvent(QEvent *event)
{
    // No move event follows once the pointer has left, so the highlight has to be cleared here.
    m_hover = Hit();
    update();
    QWidget::leaveEvent(event);
}

void MenuProductItemWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // The release point decides, not the press point: dragging off the item before letting go does
    // nothing.
    act(hitAt(event->position().toPoint()));
}

void MenuProductItemWidget::act(const Hit &hit)
{
    if (hit.index == -1) {
        if (hit.part == menuLine::Part::pencil)
            emit productEditPressed(m_entry.product, std::nullopt);
        else if (hit.part == menuLine::Part::line)
            setUnfolded(!m_unfolded);
        return;
    }
    if (hit.index >= 0 && hit.index < m_lines.size()) {
        // The line may have no cached variant. Then a press on it picks nothing, and its pencil
        // works only for a product without variants, which is sent with an empty variant.
        const std::optional<ProductVariantsStruct> &variant = m_entry.lines.at(hit.index).variant;
        if (hit.part == menuLine::Part::pencil) {
            if (!m_entry.hasVariants)
                emit productEditPressed(m_entry.product, variant);
            else if (variant)
                emit variantEditPressed(*variant, m_entry.product.productId());
        } else if (hit.part == menuLine::Part::line && variant) {
            emit variantPicked(*variant);
        }
        return;
    }
    // The index alone is not enough: a press on the create line beside its button does nothing.
    if (hit.index == m_lines.size() && hit.part == menuLine::Part::button)
        emit createVariantPressed(m_entry.product.productId());
}

void MenuProductItemWidget::mousePressEvent(QMouseEvent *event)
{
    // A press inside is this view's: it never reaches the overlay behind, which would take it
    // for a press outside the dialog.
    event->accept();
}
