/*
 * Draws a category and its subcategories as one foldable panel whose lines are painted rectangles,
 * not child widgets. Setting an entry turns it into line descriptions; lineRect then gives each
 * line its place, and painting, hit-testing and the pencils all build on that geometry. Index -1
 * is the header, 0 and up the subcategories, and the line count itself the create line. Mouse
 * releases and keyboard stops both end in act, which folds the panel or emits a signal. The height
 * is fixed, so whatever changes the lines or the fold state must set it again.
 */
#include "screens/menu/menu_category_item_widget.h"

#include "kit/icon_painter.h"
#include "kit/theme/corvane_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kIndent = 16;
constexpr int kFold = 36; // the chevron's room at the header's end
constexpr int kBottom = 4;
} // namespace

MenuCategoryItemWidget::MenuCategoryItemWidget(bool isEditing, QWidget *parent)
    : MenuStopsWidget(parent), m_isEditing(isEditing)
{
    // Without tracking, move events arrive only while a button is held, and the hover would not
    // follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(panelHeight());
}

MenuLine MenuCategoryItemWidget::createLine() const
{
    MenuLine line;
    line.look = MenuLine::Look::create;
    line.leadingGlyph = QStringLiteral("subdirectory_arrow_right");
    line.indent = kIndent;
    line.text = QStringLiteral("Crear Sub-Categoría");
    line.pressable = true;
    return line;
}

int MenuCategoryItemWidget::panelHeight() const
{
    // The sum must cover the same lines that lineRect places. Unfolded in editing mode with three
    // subcategories, it is the header, three items, the create line and kBottom; folded, it is the
    // header and kBottom.
    int height = menuLine::height(MenuLine::Look::header);
    if (m_unfolded) {
        height += int(m_lines.size()) * menuLine::height(MenuLine::Look::item);
        if (m_isEditing)
            height += menuLine::height(MenuLine::Look::create);
    }
    return height + kBottom;
}

void MenuCategoryItemWidget::setEntry(const MenuManagmentModel::CategoryEntry &entry)
{
    // m_shown lets the first entry through even if it equals the default m_entry; otherwise its
    // header would never be built.
    if (m_shown && entry == m_entry)
        return;
    m_shown = true;
    m_entry = entry;

    m_header = MenuLine();
    m_header.look = MenuLine::Look::header;
    m_header.text = entry.category.categoryName();
    m_header.dimmed = entry.dimmed;
    m_header.pressable = true;
    m_header.editable = m_isEditing;
    setAccessibleName(m_header.text);

    m_lines.clear();
    for (const auto &subcategory : entry.subcategories) {
        MenuLine line;
        line.look = MenuLine::Look::item;
        line.leadingGlyph = QStringLiteral("subdirectory_arrow_right");
        line.indent = kIndent;
        line.text = subcategory.subcategory.subcategoryName();
        line.dimmed = subcategory.dimmed;
        line.pressable = true;
        line.editable = m_isEditing;
        m_lines.append(line);
    }
    setFixedHeight(panelHeight());
    // This comes after the lines and the height are updated, because the stops and their
    // rectangles are worked out from them.
    showStop(stopIndex());
}

void MenuCategoryItemWidget::setUnfolded(bool unfolded)
{
    if (unfolded == m_unfolded)
        return;
    m_unfolded = unfolded;
    setFixedHeight(panelHeight());
    showStop(stopIndex());
}

QList<menuLine::Stop> MenuCategoryItemWidget::stops() const
{
    using menuLine::Part;
    // The order of this list is the Tab order. With two subcategories in editing mode it holds 3 +
    // 2 * 2 + 1 = 8 stops, outside editing mode 2 + 2 = 4; folded, 3 and 2 remain.
    QList<menuLine::Stop> all{{-1, Part::line, false}};
    if (m_isEditing)
        all.append({-1, Part::pencil, false});
    // The chevron shares index -1 with the header and is told apart by the fold flag alone, so
    // code that handles a stop tests the flag before the index.
    all.append({-1, Part::none, true});
    if (!m_unfolded)
        return all;
    for (int index = 0; index < m_lines.size(); ++index) {
        all.append({index, Part::line, false});
        if (m_isEditing)
            all.append({index, Part::pencil, false});
    }
    if (m_isEditing)
        all.append({int(m_lines.size()), Part::button, false});
    return all;
}

QRect MenuCategoryItemWidget::stopRect(const menuLine::Stop &stop) const
{
    return stop.fold ? foldRect() : MenuStopsWidget::stopRect(stop);
}

QString MenuCategoryItemWidget::stopName(const menuLine::Stop &stop) const
{
    if (stop.fold)
        return (m_unfolded ? QStringLiteral("Plegar ") : QStringLiteral("Desplegar ")) + m_header.text;
    return MenuStopsWidget::stopName(stop);
}

QString MenuCategoryItemWidget::lineName(int index) const
{
    // QList::value gives a default line for an index out of range, so the create line's index is
    // harmless here; its name comes from createName.
    return index < 0 ? m_header.text : m_lines.value(index).text;
}

void MenuCategoryItemWidget::actOn(const menuLine::Stop &stop)
{
    act(Hit{stop.index, stop.part, stop.fold});
}

QRect MenuCategoryItemWidget::lineRect(int index) const
{
    const int headerHeight = menuLine::height(MenuLine::Look::header);
    if (index < 0)
        return QRect(0, 0, width(), headerHeight);
    // An index equal to the line count passes this test because it stands for the create line,
    // handled below.
    if (!m_unfolded || index > m_lines.size())
        return QRect();
    // Lines stack without gaps: index 2 starts at headerHeight + 2 * itemHeight, and the create
    // line follows the last subcategory by the same formula. An empty rectangle means that the
    // line is not on screen, which the callers test for.
    const int itemHeight = menuLine::height(MenuLine::Look::item);
    if (index == m_lines.size())
        return m_isEditing ? QRect(0, headerHeight + index * itemHeight, width(),
                                   menuLine::height(MenuLine::Look::create))
                           : QRect();
    return QRect(0, headerHeight + index * itemHeight, width(), itemHeight);
}

QRect MenuCategoryItemWidget::pencilRect(int index) const
{
    const QRect box = lineRect(index);
    // The create line has a rectangle but no pencil, so its index is excluded here as well.
    if (box.isEmpty() || !m_isEditing || index >= m_lines.size())
        return QRect();
    // The header's pencil moves inward by kFold to leave room for the chevron.
    return menuLine::pencilRect(box, index < 0 ? kFold : 0);
}

QRect MenuCategoryItemWidget::foldRect() const
{
    const int headerHeight = menuLine::height(MenuLine::Look::header);
    // The 32-pixel square is centred in the header's height and starts 36 pixels from the right
    // edge. At a width of 260 it covers x 224 to 255, leaving 4 pixels free.
    return QRect(width() - kFold, (headerHeight - 32) / 2, 32, 32);
}

QRect MenuCategoryItemWidget::createButtonRect() const
{
    const QRect box = lineRect(int(m_lines.size()));
    return box.isEmpty() ? QRect() : menuLine::buttonRect(box, createLine());
}

QSize MenuCategoryItemWidget::sizeHint() const
{
    return {260, panelHeight()};
}

QSize MenuCategoryItemWidget::minimumSizeHint() const
{
    return {120, panelHeight()};
}

MenuCategoryItemWidget::Hit MenuCategoryItemWidget::hitAt(const QPoint &point) const
{
    Hit hit;
    // The chevron lies inside the header's rectangle, so it is tested first; the loop would
    // otherwise report the header.
    if (foldRect().contains(point)) {
        hit.index = -1;
        hit.fold = true;
        return hit;
    }
    for (int index = -1; index <= int(m_lines.size()); ++index) {
        const QRect box = lineRect(index);
        if (box.isEmpty() || !box.contains(point))
            continue;
        const MenuLine line = index < 0                ? m_header
                              : index < m_lines.size() ? m_lines.at(index)
                                                       : createLine();
        hit.index = index;
        hit.part = menuLine::partAt(box, line, point, index < 0 ? kFold : 0);
        return hit;
    }
    // A point on no line, such as one in the bottom margin, keeps index -2, for which act does
    // nothing.
    return hit;
}

void MenuCategoryItemWidget::paintEvent(QPaintEvent *)
{
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    QPainter painter(this);
    const auto hovered = [this](int index) {
        return m_hover.index == index && !m_hover.fold ? m_hover.part : menuLine::Part::none;
    };
    // The kFold passed here must match the one used in hitAt and pencilRect, or the header's parts
    // would react in a different place from where they are drawn.
    menuLine::paint(painter, lineRect(-1), m_header, theme, hovered(-1), kFold);

    // The chevron of the panel.
    const QRect fold = foldRect();
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hover.fold) {
        QPainterPath circle;
        circle.addEllipse(QRectF(fold));
        QColor hover = theme.alternate();
        hover.setAlphaF(0.8);
        painter.fillPath(circle, hover);
    }
    paintIcon(
        painter,
        CvIcon::fromGlyph(m_unfolded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 22),
        QRectF(fold), theme.secondaryText(), 22);
    if (m_unfolded) {
        for (int index = 0; index < m_lines.size(); ++index)
            menuLine::paint(painter, lineRect(index), m_lines.at(index), theme, hovered(index));
        if (m_isEditing)
            menuLine::paint(painter, lineRect(int(m_lines.size())), createLine(), theme,
                            hovered(int(m_lines.size())));
    }
    // The focus ring is painted last so that no line covers it.
    paintFocusRing(painter, theme);
}

void MenuCategoryItemWidget::mouseMoveEvent(QMouseEvent *event)
{
    const Hit hit = hitAt(event->position().toPoint());
    // Moves within the same part change nothing, so they cause no repaint.
    if (!(hit == m_hover)) {
        m_hover = hit;
        // A hit on the chevron has no part, so the fold flag is needed for it to get the hand
        // cursor.
        const bool pointing = hit.fold || hit.part != menuLine::Part::none;
        setCursor(pointing ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void MenuCategoryItemWidget::leaveEvent(QEvent *event)
{
    // No more moves arrive once the pointer has left, so the last highlight would stay without
    // this reset.
    m_hover = Hit();
    update();
    QWidget::leaveEvent(event);
}

void MenuCategoryItemWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // The place of the release picks the target. Qt keeps sending mouse events to the pressed
    // widget during a drag, so the point may lie outside the panel; it is then in no rectangle and
    // nothing happens.
    act(hitAt(event->position().toPoint()));
}

void MenuCategoryItemWidget::act(const Hit &hit)
{
    // This test comes first because a chevron hit also carries the header's index.
    if (hit.fold) {
        setUnfolded(!m_unfolded);
        return;
    }
    if (hit.index == -1) {
        if (hit.part == menuLine::Part::pencil)
            emit categoryEditPressed(m_entry.category);
        else if (hit.part == menuLine::Part::line)
            emit categoryPressed(m_entry.category);
    } else if (hit.index >= 0 && hit.index < m_lines.size()) {
        // setEntry builds exactly one line for each subcategory in the same order, so an index
        // valid in m_lines is valid in the entry too.
        const SubcategoriesStruct &subcategory = m_entry.subcategories.at(hit.index).subcategory;
        if (hit.part == menuLine::Part::pencil)
            emit subcategoryEditPressed(subcategory, m_entry.category.categoryId());
        else if (hit.part == menuLine::Part::line)
            emit subcategoryPressed(subcategory);
    } else if (hit.index == m_lines.size() && hit.part == menuLine::Part::button) {
        // Only the button itself reacts; a press elsewhere on the create line does nothing.
        emit createSubcategoryPressed(m_entry.category.categoryId());
    }
}

void MenuCategoryItemWidget::mousePressEvent(QMouseEvent *event)
{
    // A press inside is this view's: it never reaches the overlay behind, which would take it
    // for a press outside the dialog.
    event->accept();
}
