#pragma once

#include <QRect>
#include <QString>
#include <Qt>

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

// A place the keyboard stands on in a painted menu item: a line (index -1: the header, the line
// count: the create line), the line's pencil, the create line's button, or the header's fold
// control. Tab goes from one to the next in the item's reading order.
struct Stop {
    int index = -1;
    Part part = Part::line;
    bool fold = false;

    bool operator==(const Stop &) const = default;
};

// Where the keyboard goes among an item's `count` stops as it comes in for `reason`: the first
// from Tab, the last from Backtab, else the one it stood on (`current`), within the count.
int enteringStop(Qt::FocusReason reason, int current, int count);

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

// The keyboard's ring around the part it stands on: a line, a pencil or fold control (round), a
// create button.
void paintFocus(QPainter &painter, const QRect &part, bool round, const CorvaneTheme &theme);

} // namespace menuLine
