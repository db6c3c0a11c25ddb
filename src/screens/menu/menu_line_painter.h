#pragma once

#include <QRect>
#include <QString>

class CorvaneTheme;
class QPainter;

// One line of the menu dialog as it is drawn: a category or product header, a subcategory, a
// variant ("<number> - <name>" and the price), or a create control. The category and product
// items paint their lines with these functions instead of building a widget per line, so that a
// menu of hundreds of categories opens and redraws quickly.
struct MenuLine {
    enum class Look {
        header,  // a category or a product with variants: title style
        item,    // a subcategory
        variant, // "<number> - <name>", the number bold, and the price at the right
        create,  // an outlined button with a plus ("Crear Sub-Categoría", "Crear Variante")
    };

    Look look = Look::item;
    QString leadingGlyph; // an icon font glyph before the text, or empty
    QString prefix;       // variant: the number
    QString text;
    QString trailing; // variant: the price
    int indent = 0;
    bool dimmed = false;    // drawn at a quarter of its opacity
    bool pressable = false; // a press on the line is an action
    bool editable = false;  // a pencil at the right end

    // The text as a person reads it: "<number> - <name>" for a variant, the text otherwise.
    QString shownText() const;

    bool operator==(const MenuLine &) const = default;
};

namespace menuLine {

// Which part of a line the pointer is over.
enum class Part { none, line, pencil, button };

int height(MenuLine::Look look);
// The pencil of a line drawn in `box` (when it is editable); `rightInset` leaves room for a
// control drawn after it.
QRect pencilRect(const QRect &box, int rightInset = 0);
// The outlined button of a create line drawn in `box`.
QRect buttonRect(const QRect &box, const MenuLine &line);
// What lies under `point` in a line drawn in `box`.
Part partAt(const QRect &box, const MenuLine &line, const QPoint &point, int rightInset = 0);

void paint(QPainter &painter, const QRect &box, const MenuLine &line, const CorvaneTheme &theme, Part hovered,
           int rightInset = 0);

} // namespace menuLine
