/*
 * Turns a control's role into the colours and sizes it paints with. Each colour function reads the
 * theme it is handed and returns a small struct by value, so nothing is remembered between calls
 * and a palette change shows once the caller asks again with the new theme. The switches name
 * every role without a default and leave the base look after the switch, which lets a compiler
 * warn when a role is added but not handled. An empty optional in a result means that part is not
 * drawn.
 */
#include "kit/theme/control_roles.h"

#include "kit/theme/corvane_theme.h"

namespace appStyle {

// The designated initialisers here and below must keep the order in which the header declares the
// members; reordering a struct means reordering these too.
FieldColors fieldColors(const CorvaneTheme &theme, FieldRole)
{
    // One look for both roles today; they differ in height.
    return {.fill = theme.secondaryBackground(),
            .text = theme.primaryText(),
            .border = theme.alternate(),
            .arrow = theme.primaryText()};
}

qreal fieldHeight(FieldRole role)
{
    return role == FieldRole::filter ? 40 : 50;
}

ButtonColors buttonColors(const CorvaneTheme &theme, ButtonRole role)
{
    switch (role) {
    // Label and border share one colour, and both change when disabled, so the frame fades
    // together with its text.
    case ButtonRole::outlined:
        return {.fill = theme.secondaryBackground(),
                .text = theme.primary(),
                .border = theme.primary(),
                .disabledFill = theme.secondaryBackground(),
                .disabledText = theme.secondaryText(),
                .disabledBorder = theme.alternate()};
    case ButtonRole::danger:
        // Taken through cancelledColor, as the danger icon is, so a button and an icon that cancel
        // cannot drift apart.
        return {.fill = cancelledColor(theme),
                .text = theme.white(),
                .border = std::nullopt,
                .disabledFill = theme.alternate(),
                .disabledText = theme.secondaryText(),
                .disabledBorder = std::nullopt};
    case ButtonRole::filled:
        break;
    }
    return {.fill = theme.primary(),
            .text = theme.white(),
            .border = std::nullopt,
            .disabledFill = theme.alternate(),
            .disabledText = theme.secondaryText(),
            .disabledBorder = std::nullopt};
}

IconColors iconColors(const CorvaneTheme &theme, IconRole role)
{
    switch (role) {
    case IconRole::soft:
        return {.icon = theme.primaryText(), .fill = theme.primaryBackground()};
    case IconRole::marked:
        return {.icon = theme.primary(), .fill = theme.primaryBackground()};
    case IconRole::quiet:
        return {.icon = theme.secondaryText(), .fill = std::nullopt};
    case IconRole::danger:
        return {.icon = cancelledColor(theme), .fill = theme.primaryBackground()};
    case IconRole::plain:
        break;
    }
    return {.icon = theme.primaryText(), .fill = std::nullopt};
}

TabsColors tabsColors(const CorvaneTheme &theme, TabsRole)
{
    // The selected border equals the selected background, so the chosen tab shows no separate
    // edge, while the others are outlined in the line colour.
    return {.selectedBackground = theme.primary(),
            .unselectedBackground = theme.secondaryBackground(),
            .selectedLabel = theme.white(),
            .unselectedLabel = theme.primaryText(),
            .selectedBorder = theme.primary(),
            .unselectedBorder = theme.alternate()};
}

TableColors tableColors(const CorvaneTheme &theme, TableRole role)
{
    switch (role) {
    case TableRole::shaded:
        return {.heading = theme.alternate(), .divider = theme.alternate()};
    case TableRole::accent:
        // The divider leaves the line colour here and takes the panel's, so it disappears on a
        // panel of that colour.
        return {.heading = theme.primary(), .divider = theme.secondaryBackground()};
    case TableRole::plain:
        break;
    }
    return {.heading = theme.primaryBackground(), .divider = theme.alternate()};
}

ChipColors chipColors(const CorvaneTheme &theme, ChipsRole role, bool chosen)
{
    // Tested before the role, so a chosen chip looks the same in both roles; the role only picks
    // the fill of the others.
    if (chosen)
        return {.fill = theme.primary(), .label = theme.white()};
    return {.fill = role == ChipsRole::raised ? theme.alternate() : theme.secondaryBackground(),
            .label = theme.secondaryText()};
}

qreal chipElevation(ChipsRole role, bool chosen)
{
    // Both conditions are needed for a shadow: raised and chosen gives 2, raised but not chosen
    // gives 0, plain gives 0 either way.
    return role == ChipsRole::raised && chosen ? 2 : 0;
}

QColor cancelledColor(const CorvaneTheme &theme)
{
    return theme.error();
}

} // namespace appStyle
