#pragma once

#include "kit/cv_button_options.h"
#include "kit/theme/control_roles.h"

#include <QString>

#include <functional>

class CorvaneTheme;
class QAbstractButton;
class QApplication;
class QLabel;
class QObject;
class QPainter;
class QRectF;
class QWidget;

// The one style of the application, generated from the theme: text styles, colours, fields,
// cards, dividers, rows, buttons and the keyboard focus. A view does not write style sheets; it
// names what a widget is with the functions below and the style draws it, in the light or dark
// palette, redrawn when the theme changes. Only a widget that draws something a style cannot
// express (a chart, a photograph's frame, colours a screen hands to a control) styles itself,
// with a line saying why. The painted controls take their looks from here too.
namespace appStyle {

// The theme's text styles, by their names.
enum class Text {
    displaySmall,
    headlineLarge,
    headlineMedium,
    headlineSmall,
    titleLarge,
    titleMedium,
    titleSmall,
    labelLarge,
    labelMedium,
    labelSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
};

// The theme's colours a text, an icon or a border may take.
enum class Tone {
    primaryText,
    secondaryText,
    primary,
    secondary, // the turquoise of rising figures
    error,
    success,
    warning,
    info,
    white,
    alternate,
};

// The surfaces a container may be.
enum class Surface {
    primaryBackground,   // the page
    secondaryBackground, // a panel on the page
    card,                // secondary background, the theme's border and rounded corners
    divider,             // a one-pixel line in the theme's alternate colour
    softDivider,         // a one-pixel line in the page's background colour (the common dialogs)
    panel,               // secondary background with rounded corners, no border: the page header
    popup,               // secondary background, the theme's border, rounded: menus, cards over the page
    pageCard,  // the page's background, the theme's border, rounded: a card over a panel-coloured barrier
    dialog,    // secondary background, rounded: the content of a dialog
    sideBar,   // the side navigation: the page's background with a line at its end
    bottomBar, // the bottom navigation: the panel background with a line at its top
    well,      // the page's background, rounded: a place inside a card (a picture, a track)
    keyCap,    // a key of a keyboard shortcut
    comment,   // a comment in a box
    warningNotice,
    infoNotice,
    betaTag,
    infoTag,
    tableHeader, // the column-header bar of a table
    mediaSheet,  // the media source sheet, light grey in both palettes
    // A figure's box, outlined in the line colour and rounded: on nothing (outlinedBox), or
    // filled with the success or the error colour for a figure over or short (a cash count's
    // difference).
    outlinedBox,
    successBox,
    errorBox,
};

// Rows the keyboard reaches: their background under the pointer, when selected, and their
// focus ring. The widget takes the focus with Tab and acts on Enter and Space itself.
enum class Row {
    menu, // a row of a menu
    sideNavigation,
    bottomNavigation,
    choice, // one of a few choices side by side (the theme switch's halves)
    plain,  // a control that shows only its content: the account button, the logo
};

// Looks of the toolkit's push buttons (CvButtonWidget paints its own, from buttonLook below).
enum class Button {
    text,       // a label-only button: secondary text, no box
    dot,        // a page indicator dot, in the primary colour when selected
    sheetEntry, // an entry of the media source sheet
    onPhoto,    // a close button over a photograph
};

// A label (or any text widget) in a text style and a colour.
void setText(QWidget *widget, Text text, Tone tone = Tone::primaryText);
void setTone(QWidget *widget, Tone tone);
// Another weight for the text style (the theme's override): 400, 500, 600 or 700.
void setWeight(QWidget *widget, int weight);
void setUnderline(QWidget *widget, bool underline);
void setSurface(QWidget *widget, Surface surface);
// The border of a card in one of the theme's colours (a dialog's accent).
void setBorder(QWidget *widget, Tone tone);
void setRow(QWidget *widget, Row row);
void setSelected(QWidget *widget, bool selected);
void setButton(QAbstractButton *button, Button look);
// A field that failed its validation: its border turns the theme's error colour.
void setFieldError(QWidget *field, bool error);
// A box inside a control that draws the field itself: no border and no background of its own.
void setBare(QWidget *field);
// The view of a paged table in its role: the heading row and the line under each row.
void setTable(QWidget *view, TableRole role);
// A chip of a row of choice chips in its role; the chip's "chosen" property says which look.
void setChip(QAbstractButton *chip, ChipsRole role);

// A label showing one glyph of the icon font, `pixelSize` high, in a colour of the theme.
QLabel *iconLabel(const QString &glyph, int pixelSize, Tone tone, QWidget *parent = nullptr);

// The looks of CvButtonWidget, made from a theme.
CvButtonOptions filledButton(const CorvaneTheme &theme, const QColor &fill); // white title on a fill
CvButtonOptions outlinedButton(const CorvaneTheme &theme); // body text on the panel, the theme's border
CvButtonOptions quietButton(const CorvaneTheme &theme);    // secondary label on the page background

// Runs `apply` with the theme in effect now and again after every theme change, for as long as
// `context` lives. The painted controls (CvButtonWidget, CorvaneIconButton) take their looks
// from the theme this way.
void follow(QObject *context, std::function<void(const CorvaneTheme &)> apply);

// Whether a control should show its focus ring: it has the focus and the keyboard brought it.
bool showsFocusRing(const QWidget *widget);
// The focus ring of a painted control: a ring in the theme's focus colour with a thin line of the
// panel colour inside it, so that it shows on any fill. `shape` is the control's outline.
void paintFocusRing(QPainter &painter, const QRectF &shape, qreal radius, const CorvaneTheme &theme);

// The style sheet of the application for a theme.
QString styleSheet(const CorvaneTheme &theme);

// Applies the style to the application now and again whenever the theme changes.
void install(QApplication &application);

} // namespace appStyle
