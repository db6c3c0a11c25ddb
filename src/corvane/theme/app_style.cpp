/*
 * Marks widgets with named styles and builds the application's style sheet, whose selectors match
 * those names. The setters write a name into a dynamic property of the widget; styleSheet() writes
 * the rules for these names with the fonts and colours of a theme; install() applies the sheet and
 * builds it anew when the theme changes. Widgets carry names and not colours, so a theme change
 * does not have to visit them one by one. Property names and values must therefore stay the same
 * in the setters and the selectors.
 */
#include "corvane/theme/app_style.h"

#include "corvane/theme/corvane_theme.h"
#include "corvane/theme/theme_notifier.h"

#include <QApplication>
#include <QColor>
#include <QStyle>
#include <QWidget>

namespace appStyle {
namespace {

// The selectors in styleSheet() spell these property names out, so a name changed here has to be
// changed there too, or its rules silently stop matching.
const char *const kTextProperty = "cvText";
const char *const kToneProperty = "cvTone";
const char *const kSurfaceProperty = "cvSurface";
const char *const kErrorProperty = "cvError";

// Used both to mark a widget and to write the matching selector, so the two cannot drift apart.
// The switch has no default, which lets a compiler warn about an enumerator left out; the return
// after it covers values outside the enumeration.
const char *textName(Text text)
{
    switch (text) {
    case Text::displaySmall:
        return "displaySmall";
    case Text::headlineLarge:
        return "headlineLarge";
    case Text::headlineMedium:
        return "headlineMedium";
    case Text::headlineSmall:
        return "headlineSmall";
    case Text::titleLarge:
        return "titleLarge";
    case Text::titleMedium:
        return "titleMedium";
    case Text::titleSmall:
        return "titleSmall";
    case Text::labelLarge:
        return "labelLarge";
    case Text::labelMedium:
        return "labelMedium";
    case Text::labelSmall:
        return "labelSmall";
    case Text::bodyLarge:
        return "bodyLarge";
    case Text::bodyMedium:
        return "bodyMedium";
    case Text::bodySmall:
        return "bodySmall";
    }
    return "bodyMedium";
}

const char *toneName(Tone tone)
{
    switch (tone) {
    case Tone::primaryText:
        return "primaryText";
    case Tone::secondaryText:
        return "secondaryText";
    case Tone::primary:
        return "primary";
    case Tone::error:
        return "error";
    case Tone::success:
        return "success";
    case Tone::warning:
        return "warning";
    case Tone::info:
        return "info";
    case Tone::white:
        return "white";
    }
    return "primaryText";
}

// The surface rules in styleSheet() write these names by hand instead of calling this function, so
// a change here needs the same change there.
const char *surfaceName(Surface surface)
{
    switch (surface) {
    case Surface::primaryBackground:
        return "primaryBackground";
    case Surface::secondaryBackground:
        return "secondaryBackground";
    case Surface::card:
        return "card";
    case Surface::divider:
        return "divider";
    }
    return "primaryBackground";
}

// A property changed after the widget was polished takes effect only when it is polished again.
void setProperty(QWidget *widget, const char *name, const QString &value)
{
    // An unchanged value skips the costly polishing. A property that was never set reads as an
    // empty text, so the first setFieldError(field, false) still writes "false" and polishes once.
    if (!widget || widget->property(name).toString() == value)
        return;
    widget->setProperty(name, value);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// Writes the alpha as 0 to 255, a form Qt style sheets accept, unlike the 0 to 1 of web CSS: black
// with alpha 138 gives "rgba(0, 0, 0, 138)".
QString rgba(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// Gives declarations without a selector, closed by a semicolon so that callers can append more.
// The size is rounded to whole pixels: 14.6 becomes 15.
QString fontRule(const TextStyle &style)
{
    return QStringLiteral("font-family: \"%1\"; font-size: %2px; font-weight: %3; font-style: %4;")
        .arg(style.family)
        .arg(qRound(style.fontSize))
        .arg(style.fontWeight)
        .arg(style.italic ? QStringLiteral("italic") : QStringLiteral("normal"));
}

} // namespace

// Writes the tone as well as the text style, so a different tone set earlier is lost; call
// setTone() after this, not before.
void setText(QWidget *widget, Text text, Tone tone)
{
    setProperty(widget, kTextProperty, QString::fromLatin1(textName(text)));
    setTone(widget, tone);
}

void setTone(QWidget *widget, Tone tone)
{
    setProperty(widget, kToneProperty, QString::fromLatin1(toneName(tone)));
}

void setSurface(QWidget *widget, Surface surface)
{
    setProperty(widget, kSurfaceProperty, QString::fromLatin1(surfaceName(surface)));
}

// The selectors match "true" alone; writing "false" takes the widget out of the error rules and
// brings back its normal look.
void setFieldError(QWidget *field, bool error)
{
    setProperty(field, kErrorProperty, error ? QStringLiteral("true") : QStringLiteral("false"));
}

// Builds the complete sheet as text, one rule per line. The order of the rules matters: between
// selectors of equal specificity the later one wins.
QString styleSheet(const CorvaneTheme &theme)
{
    QString sheet;
    const auto rule = [&sheet](const QString &selector, const QString &body) {
        sheet += selector + QStringLiteral(" { ") + body + QStringLiteral(" }\n");
    };

    // Text styles: the family, size, weight and slant of each named style.
    const std::pair<Text, TextStyle> texts[] = {
        {Text::displaySmall, theme.displaySmall()},     {Text::headlineLarge, theme.headlineLarge()},
        {Text::headlineMedium, theme.headlineMedium()}, {Text::headlineSmall, theme.headlineSmall()},
        {Text::titleLarge, theme.titleLarge()},         {Text::titleMedium, theme.titleMedium()},
        {Text::titleSmall, theme.titleSmall()},         {Text::labelLarge, theme.labelLarge()},
        {Text::labelMedium, theme.labelMedium()},       {Text::labelSmall, theme.labelSmall()},
        {Text::bodyLarge, theme.bodyLarge()},           {Text::bodyMedium, theme.bodyMedium()},
        {Text::bodySmall, theme.bodySmall()},
    };
    // These rules leave the colour to the tone rules, so a text style and a tone combine freely on
    // one widget. The transparent background lets the surface behind a label show; a widget that
    // also has a surface keeps that surface's background, because those rules come later with
    // equal specificity.
    for (const auto &[text, style] : texts)
        rule(QStringLiteral("*[cvText=\"%1\"]").arg(QString::fromLatin1(textName(text))),
             fontRule(style) + QStringLiteral(" background: transparent;"));

    // Colours of text.
    const std::pair<Tone, QColor> tones[] = {
        {Tone::primaryText, theme.primaryText()},
        {Tone::secondaryText, theme.secondaryText()},
        {Tone::primary, theme.primary()},
        {Tone::error, theme.error()},
        {Tone::success, theme.success()},
        {Tone::warning, theme.warning()},
        {Tone::info, theme.info()},
        {Tone::white, theme.white()},
    };
    for (const auto &[tone, color] : tones)
        rule(QStringLiteral("*[cvTone=\"%1\"]").arg(QString::fromLatin1(toneName(tone))),
             QStringLiteral("color: %1;").arg(rgba(color)));

    // Surfaces.
    rule(QStringLiteral("*[cvSurface=\"primaryBackground\"]"),
         QStringLiteral("background: %1;").arg(rgba(theme.primaryBackground())));
    rule(QStringLiteral("*[cvSurface=\"secondaryBackground\"]"),
         QStringLiteral("background: %1;").arg(rgba(theme.secondaryBackground())));
    rule(QStringLiteral("*[cvSurface=\"card\"]"),
         QStringLiteral("background: %1; border: 1px solid %2; border-radius: 16px;")
             .arg(rgba(theme.secondaryBackground()), rgba(theme.alternate())));
    // Equal minimum and maximum heights hold the line at one pixel, whatever height the layout
    // offers.
    rule(QStringLiteral("*[cvSurface=\"divider\"]"),
         QStringLiteral("background: %1; border: none; min-height: 1px; max-height: 1px;")
             .arg(rgba(theme.alternate())));

    // Fields: one look for every text input and choice box, a clear focus and an error state.
    const QString fields = QStringLiteral("QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, "
                                          "QDateEdit, QTimeEdit, QDateTimeEdit, QComboBox");
    // Plain type selectors weigh less than the attribute selectors above, so a text style, tone or
    // surface set on a field overrides this common look.
    rule(fields, QStringLiteral("%1 color: %2; background: %3; border: 1px solid %4; border-radius: 10px; "
                                "padding: 6px 10px; selection-background-color: %5;")
                     .arg(fontRule(theme.bodyMedium()), rgba(theme.primaryText()),
                          rgba(theme.secondaryBackground()), rgba(theme.alternate()), rgba(theme.primary())));
    // The border grows from 1 to 2 pixels while the padding shrinks by 1, so the sums stay 7
    // pixels vertically and 11 horizontally and the text does not jump when focus arrives.
    rule(QStringLiteral("QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus, "
                        "QDoubleSpinBox:focus, QDateEdit:focus, QTimeEdit:focus, QDateTimeEdit:focus, "
                        "QComboBox:focus"),
         QStringLiteral("border: 2px solid %1; padding: 5px 9px;").arg(rgba(theme.primary())));
    // Has the same specificity as the focus rule and comes after it, so a field with an error
    // keeps the error colour while it is focused. The padding makes up for the thicker border in
    // the same way.
    rule(QStringLiteral("QLineEdit[cvError=\"true\"], QPlainTextEdit[cvError=\"true\"], "
                        "QTextEdit[cvError=\"true\"], QComboBox[cvError=\"true\"]"),
         QStringLiteral("border: 2px solid %1; padding: 5px 9px;").arg(rgba(theme.error())));
    // Changes just the text colour; border, background and padding still come from the common
    // field rule.
    rule(
        QStringLiteral("QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled, QComboBox:disabled"),
        QStringLiteral("color: %1;").arg(rgba(theme.secondaryText())));

    // Standard buttons and check boxes show where the keyboard is.
    rule(QStringLiteral("QPushButton:focus, QToolButton:focus, QCheckBox:focus, QRadioButton:focus"),
         QStringLiteral("outline: none; border: 2px solid %1; border-radius: 8px;")
             .arg(rgba(theme.primary())));
    rule(QStringLiteral("QCheckBox, QRadioButton"),
         fontRule(theme.bodyMedium()) + QStringLiteral(" color: %1;").arg(rgba(theme.primaryText())));

    // Scroll areas show the surface they sit on.
    rule(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget"),
         QStringLiteral("background: transparent;"));
    // Scroll bars: a slim rounded handle on no track and no arrows. The rule above reaches the
    // scroll bars of every scroll area too, and a scroll bar styled in part falls back to a bare
    // line with arrows.
    rule(QStringLiteral("QScrollBar:vertical"),
         QStringLiteral("background: transparent; border: none; width: 8px; margin: 2px 0;"));
    rule(QStringLiteral("QScrollBar:horizontal"),
         QStringLiteral("background: transparent; border: none; height: 8px; margin: 0 2px;"));
    // The radius is half the bar's width of 8 pixels, which rounds the ends fully. The minimum
    // length keeps the handle easy to grab when the content is very long.
    rule(
        QStringLiteral("QScrollBar::handle:vertical"),
        QStringLiteral("background: %1; border-radius: 4px; min-height: 32px;").arg(rgba(theme.alternate())));
    rule(QStringLiteral("QScrollBar::handle:horizontal"),
         QStringLiteral("background: %1; border-radius: 4px; min-width: 32px;").arg(rgba(theme.alternate())));
    // Replaces the colour alone, for both directions; radius and minimum length still come from
    // the two handle rules above.
    rule(QStringLiteral("QScrollBar::handle:hover"),
         QStringLiteral("background: %1;").arg(rgba(theme.secondaryText())));
    // Removing the picture is not enough: the zero size also gives the arrows' room back to the
    // track.
    rule(QStringLiteral("QScrollBar::add-line, QScrollBar::sub-line"),
         QStringLiteral("border: none; background: none; width: 0; height: 0;"));
    rule(QStringLiteral("QScrollBar::add-page, QScrollBar::sub-page"), QStringLiteral("background: none;"));
    // Calendars: the month bar in the primary colour, the days on the card's surface, the chosen
    // day filled with the primary colour and the days out of bounds in the secondary text.
    rule(QStringLiteral("QCalendarWidget QWidget#qt_calendar_navigationbar"),
         QStringLiteral("background: %1;").arg(rgba(theme.primary())));
    // The focus rule for tool buttons has a pseudo-class and so outweighs this one: the border set
    // to none here still gives way to the focus frame when a calendar button has the keyboard.
    rule(QStringLiteral("QCalendarWidget QToolButton"),
         QStringLiteral("%1 color: %2; background: transparent; border: none; padding: 4px 8px;")
             .arg(fontRule(theme.titleSmall()), rgba(theme.white())));
    rule(QStringLiteral("QCalendarWidget QAbstractItemView"),
         QStringLiteral("%1 color: %2; background: %3; selection-background-color: %4; selection-color: %5;")
             .arg(fontRule(theme.bodyMedium()), rgba(theme.primaryText()), rgba(theme.secondaryBackground()),
                  rgba(theme.primary()), rgba(theme.white())));
    rule(QStringLiteral("QCalendarWidget QAbstractItemView:disabled"),
         QStringLiteral("color: %1;").arg(rgba(theme.secondaryText())));

    rule(QStringLiteral("QToolTip"), QStringLiteral("%1 color: %2; background: %3; border: 1px solid %4;")
                                         .arg(fontRule(theme.bodySmall()), rgba(theme.primaryText()),
                                              rgba(theme.secondaryBackground()), rgba(theme.alternate())));
    return sheet;
}

void install(QApplication &application)
{
    const auto apply = [&application] { application.setStyleSheet(styleSheet(CorvaneTheme::of())); };
    // Runs before the check below, so a repeated call still refreshes the sheet but adds no second
    // connection.
    apply();
    // Once per application, however often start-up runs (tests start it several times).
    if (application.property("cvStyleInstalled").toBool())
        return;
    // The mark is kept on the application object and not in a static variable, so a new
    // application in the same process starts unmarked and gets its own connection.
    application.setProperty("cvStyleInstalled", true);
    // With the application as the connection's context, Qt drops the connection when the
    // application is destroyed, and the reference held by the lambda is not used after that.
    QObject::connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, &application, apply);
}

} // namespace appStyle
