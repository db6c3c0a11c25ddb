#pragma once

#include <QString>

class CorvaneTheme;
class QApplication;
class QWidget;

// The one style of the application, generated from the theme: text styles, colours, fields,
// cards, dividers and the keyboard focus. A view does not write style sheets; it names what a
// widget is with the functions below and the style draws it, in the light or dark palette,
// redrawn when the theme changes. Only a widget that draws something a style cannot express
// (a chart, a photograph's frame, a painted control) styles itself, with a line saying why.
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

// The theme's colours a text may take.
enum class Tone {
    primaryText,
    secondaryText,
    primary,
    error,
    success,
    warning,
    info,
    white,
};

// The surfaces a container may be.
enum class Surface {
    primaryBackground,   // the page
    secondaryBackground, // a card or a panel on the page
    card,                // a card: secondary background, the theme's border and rounded corners
    divider,             // a one-pixel line in the theme's alternate colour
};

// A label (or any text widget) in a text style and a colour.
void setText(QWidget *widget, Text text, Tone tone = Tone::primaryText);
void setTone(QWidget *widget, Tone tone);
void setSurface(QWidget *widget, Surface surface);
// A field that failed its validation: its border turns the theme's error colour.
void setFieldError(QWidget *field, bool error);

// The style sheet of the application for a theme.
QString styleSheet(const CorvaneTheme &theme);

// Applies the style to the application now and again whenever the theme changes.
void install(QApplication &application);

} // namespace appStyle
