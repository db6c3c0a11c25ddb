#pragma once

#include <QColor>

#include <optional>

class CorvaneTheme;

// What a painted control is. A control given a role asks the theme in effect for its colours
// each time it paints, and paints again when the theme changes, so a light/dark switch reaches
// it without the screen doing anything; the screen names the role and writes no colour.
namespace appStyle {

// A selection box (CorvaneDropDown): in a form or dialog, 50 high; or among the filters above a
// list, 40 high. Both on the panel colour with the line colour's border.
enum class FieldRole { form, filter };
// A text button (CvButtonWidget): filled with the primary colour, outlined in it on the panel,
// or filled with the error colour for what cancels or destroys.
enum class ButtonRole { filled, outlined, danger };
// A round icon button (CorvaneIconButton): the text colour on nothing (plain) or on the page's
// background (soft), the primary colour on the page's background for what is set (marked: a
// comment written), the secondary text colour on nothing (quiet), or the error colour on the
// page's background (danger: the cancel of a row).
enum class IconRole { plain, soft, marked, quiet, danger };
// A tab strip (CorvaneButtonTabBar): segmented tabs, the chosen one filled with the primary
// colour.
enum class TabsRole { segmented };
// A paged table (CorvaneDataTable): its heading row on the page's background (plain), in the line
// colour (shaded: the lists of a count's details) or in the primary colour (accent: the price
// history). A line in the line colour parts the rows; under an accent heading it is the panel's
// colour, so that on a card the rows stand apart without one.
enum class TableRole { plain, shaded, accent };
// A row of choice chips (CorvaneChoiceChips): the chosen chip filled with the primary colour and
// labelled in white; the others labelled in the secondary text colour on the panel colour
// (plain), or on the line colour with the chosen one raised by a shadow (raised: in a dialog).
enum class ChipsRole { plain, raised };

struct FieldColors {
    QColor fill;
    QColor text;
    QColor border;
    QColor arrow;
};
struct ButtonColors {
    QColor fill;
    QColor text;
    std::optional<QColor> border;
    QColor disabledFill;
    QColor disabledText;
    // The border of a disabled button that has one: it fades with the label, so an outlined
    // button that does nothing does not look pressable.
    std::optional<QColor> disabledBorder;
};
struct IconColors {
    QColor icon;
    std::optional<QColor> fill;
};
struct TabsColors {
    QColor selectedBackground;
    QColor unselectedBackground;
    QColor selectedLabel;
    QColor unselectedLabel;
    QColor selectedBorder;
    QColor unselectedBorder;
};

struct TableColors {
    QColor heading;
    QColor divider;
};
struct ChipColors {
    QColor fill;
    QColor label; // and its icon
};

FieldColors fieldColors(const CorvaneTheme &theme, FieldRole role);
qreal fieldHeight(FieldRole role);
ButtonColors buttonColors(const CorvaneTheme &theme, ButtonRole role);
IconColors iconColors(const CorvaneTheme &theme, IconRole role);
TabsColors tabsColors(const CorvaneTheme &theme, TabsRole role);
TableColors tableColors(const CorvaneTheme &theme, TableRole role);
ChipColors chipColors(const CorvaneTheme &theme, ChipsRole role, bool chosen);
// The height of the shadow under a chip; 0 for none.
qreal chipElevation(ChipsRole role, bool chosen);
// The colour that marks what is cancelled: a cancelled order's frame, the cancel of a row.
QColor cancelledColor(const CorvaneTheme &theme);

} // namespace appStyle
