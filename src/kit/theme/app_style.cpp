#include "kit/theme/app_style.h"

#include "kit/theme/app_fonts.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/keyboard_focus_tracker.h"
#include "kit/theme/keyboard_rules.h"
#include "kit/theme/theme_notifier.h"
#include "kit/util/asset_paths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QWidget>

namespace appStyle {
namespace {

const char *const kTextProperty = "cvText";
const char *const kToneProperty = "cvTone";
const char *const kWeightProperty = "cvWeight";
const char *const kUnderlineProperty = "cvUnderline";
const char *const kSurfaceProperty = "cvSurface";
const char *const kBorderProperty = "cvBorder";
const char *const kRowProperty = "cvRow";
const char *const kSelectedProperty = "cvSelected";
const char *const kButtonProperty = "cvButton";
const char *const kErrorProperty = "cvError";
const char *const kBareProperty = "cvBare";
const char *const kTableProperty = "cvTable";
const char *const kChipsProperty = "cvChips";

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
    case Tone::secondary:
        return "secondary";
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
    case Tone::alternate:
        return "alternate";
    }
    return "primaryText";
}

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
    case Surface::softDivider:
        return "softDivider";
    case Surface::panel:
        return "panel";
    case Surface::popup:
        return "popup";
    case Surface::pageCard:
        return "pageCard";
    case Surface::dialog:
        return "dialog";
    case Surface::sideBar:
        return "sideBar";
    case Surface::bottomBar:
        return "bottomBar";
    case Surface::well:
        return "well";
    case Surface::keyCap:
        return "keyCap";
    case Surface::comment:
        return "comment";
    case Surface::warningNotice:
        return "warningNotice";
    case Surface::infoNotice:
        return "infoNotice";
    case Surface::betaTag:
        return "betaTag";
    case Surface::infoTag:
        return "infoTag";
    case Surface::tableHeader:
        return "tableHeader";
    case Surface::mediaSheet:
        return "mediaSheet";
    case Surface::outlinedBox:
        return "outlinedBox";
    case Surface::successBox:
        return "successBox";
    case Surface::errorBox:
        return "errorBox";
    }
    return "primaryBackground";
}

const char *rowName(Row row)
{
    switch (row) {
    case Row::menu:
        return "menu";
    case Row::sideNavigation:
        return "sideNavigation";
    case Row::bottomNavigation:
        return "bottomNavigation";
    case Row::choice:
        return "choice";
    case Row::plain:
        return "plain";
    }
    return "menu";
}

const char *buttonName(Button button)
{
    switch (button) {
    case Button::text:
        return "text";
    case Button::dot:
        return "dot";
    case Button::sheetEntry:
        return "sheetEntry";
    case Button::onPhoto:
        return "onPhoto";
    }
    return "text";
}

const char *tableName(TableRole table)
{
    switch (table) {
    case TableRole::plain:
        return "plain";
    case TableRole::shaded:
        return "shaded";
    case TableRole::accent:
        return "accent";
    }
    return "plain";
}

const char *chipsName(ChipsRole chips)
{
    switch (chips) {
    case ChipsRole::plain:
        return "plain";
    case ChipsRole::raised:
        return "raised";
    }
    return "plain";
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// A property changed after the widget was polished takes effect only when it is polished again;
// a widget not polished yet (still being built) reads it when it first is, and its first polish
// drops whatever rules the style looked up for it before. It is not unpolished here: that looks
// its rules up once more at once, for each property a widget being built is given.
void setProperty(QWidget *widget, const char *name, const QString &value)
{
    if (!widget || widget->property(name).toString() == value)
        return;
    widget->setProperty(name, value);
    if (!widget->testAttribute(Qt::WA_WState_Polished))
        return;
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

QString rgba(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

QString fontRule(const TextStyle &style)
{
    return QStringLiteral("font-family: \"%1\"; font-size: %2px; font-weight: %3; font-style: %4;")
        .arg(style.family)
        .arg(qRound(style.fontSize))
        .arg(style.fontWeight)
        .arg(style.italic ? QStringLiteral("italic") : QStringLiteral("normal"));
}

QString selector(const char *property, const char *value)
{
    return QStringLiteral("*[%1=\"%2\"]").arg(QLatin1String(property), QLatin1String(value));
}

// The colours of the media source sheet, the same in both palettes.
const QColor kSheetBackground(0xF5, 0xF5, 0xF5);
const QColor kSheetText(0x11, 0x14, 0x17);
const QColor kSheetDivider(0xE0, 0xE0, 0xE0);

} // namespace

void setText(QWidget *widget, Text text, Tone tone)
{
    setProperty(widget, kTextProperty, QString::fromLatin1(textName(text)));
    setTone(widget, tone);
}

void setTone(QWidget *widget, Tone tone)
{
    setProperty(widget, kToneProperty, QString::fromLatin1(toneName(tone)));
}

void setWeight(QWidget *widget, int weight)
{
    setProperty(widget, kWeightProperty, QString::number(weight));
}

void setUnderline(QWidget *widget, bool underline)
{
    setProperty(widget, kUnderlineProperty, boolText(underline));
}

void setSurface(QWidget *widget, Surface surface)
{
    if (!widget)
        return;
    // A widget class of our own draws a style sheet background only when asked to.
    widget->setAttribute(Qt::WA_StyledBackground);
    setProperty(widget, kSurfaceProperty, QString::fromLatin1(surfaceName(surface)));
}

void setBorder(QWidget *widget, Tone tone)
{
    setProperty(widget, kBorderProperty, QString::fromLatin1(toneName(tone)));
}

void setRow(QWidget *widget, Row row)
{
    if (!widget)
        return;
    widget->setAttribute(Qt::WA_StyledBackground);
    widget->setAttribute(Qt::WA_Hover);
    setProperty(widget, kRowProperty, QString::fromLatin1(rowName(row)));
}

void setSelected(QWidget *widget, bool selected)
{
    setProperty(widget, kSelectedProperty, boolText(selected));
}

void setButton(QAbstractButton *button, Button look)
{
    setProperty(button, kButtonProperty, QString::fromLatin1(buttonName(look)));
}

void setFieldError(QWidget *field, bool error)
{
    setProperty(field, kErrorProperty, boolText(error));
}

void setBare(QWidget *field)
{
    setProperty(field, kBareProperty, QStringLiteral("true"));
}

void setTable(QWidget *view, TableRole role)
{
    setProperty(view, kTableProperty, QString::fromLatin1(tableName(role)));
}

void setChip(QAbstractButton *chip, ChipsRole role)
{
    setProperty(chip, kChipsProperty, QString::fromLatin1(chipsName(role)));
}

QLabel *iconLabel(const QString &glyph, int pixelSize, Tone tone, QWidget *parent)
{
    auto *label = new QLabel(glyph, parent);
    QFont font(QString::fromLatin1(kMaterialIconsRoundFamily));
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setFixedSize(pixelSize + 4, pixelSize + 4);
    label->setAlignment(Qt::AlignCenter);
    setTone(label, tone);
    return label;
}

CvButtonOptions filledButton(const CorvaneTheme &theme, const QColor &fill)
{
    CvButtonOptions look;
    look.textStyle = theme.titleSmall();
    look.textStyle.color = theme.white();
    look.height = 44;
    look.width = CvButtonOptions::infinity;
    look.padding = QMargins(12, 0, 12, 0);
    look.color = fill;
    // A button that will do nothing looks it, in either palette: the filled roles' disabled look.
    look.disabledColor = theme.alternate();
    look.disabledTextColor = theme.secondaryText();
    return look;
}

CvButtonOptions outlinedButton(const CorvaneTheme &theme)
{
    CvButtonOptions look;
    look.textStyle = theme.bodyMedium();
    look.height = 44;
    look.width = CvButtonOptions::infinity;
    look.padding = QMargins(12, 0, 12, 0);
    look.color = theme.secondaryBackground();
    look.borderSide = CvBorderSide{theme.alternate(), 1};
    look.borderRadius = 10;
    look.disabledTextColor = theme.secondaryText();
    return look;
}

CvButtonOptions quietButton(const CorvaneTheme &theme)
{
    CvButtonOptions look;
    look.textStyle = theme.labelLarge().override(theme.labelLarge().family, {.fontWeight = 400});
    look.height = 44;
    look.width = CvButtonOptions::infinity;
    look.padding = QMargins(12, 0, 12, 0);
    look.color = theme.primaryBackground();
    return look;
}

void follow(QObject *context, std::function<void(const CorvaneTheme &)> apply)
{
    if (!context || !apply)
        return;
    apply(CorvaneTheme::of());
    QObject::connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, context,
                     [apply = std::move(apply)] { apply(CorvaneTheme::of()); });
}

bool showsFocusRing(const QWidget *widget)
{
    return KeyboardFocusTracker::showsFocusRing(widget);
}

void paintFocusRing(QPainter &painter, const QRectF &shape, qreal radius, const CorvaneTheme &theme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(theme.focusRing(), 2));
    painter.drawRoundedRect(shape.adjusted(1, 1, -1, -1), radius, radius);
    painter.setPen(QPen(theme.secondaryBackground(), 1));
    const qreal inner = qMax<qreal>(0, radius - 2.5);
    painter.drawRoundedRect(shape.adjusted(2.5, 2.5, -2.5, -2.5), inner, inner);
    painter.restore();
}

QString styleSheet(const CorvaneTheme &theme)
{
    QString sheet;
    const auto rule = [&sheet](const QString &selectors, const QString &body) {
        sheet += selectors + QStringLiteral(" { ") + body + QStringLiteral(" }\n");
    };

    // Text styles: the family, size, weight and slant of each named style, then the weights and
    // decorations a view asks for on top (later rules of the same weight win).
    const std::pair<Text, TextStyle> texts[] = {
        {Text::displaySmall, theme.displaySmall()},     {Text::headlineLarge, theme.headlineLarge()},
        {Text::headlineMedium, theme.headlineMedium()}, {Text::headlineSmall, theme.headlineSmall()},
        {Text::titleLarge, theme.titleLarge()},         {Text::titleMedium, theme.titleMedium()},
        {Text::titleSmall, theme.titleSmall()},         {Text::labelLarge, theme.labelLarge()},
        {Text::labelMedium, theme.labelMedium()},       {Text::labelSmall, theme.labelSmall()},
        {Text::bodyLarge, theme.bodyLarge()},           {Text::bodyMedium, theme.bodyMedium()},
        {Text::bodySmall, theme.bodySmall()},
    };
    for (const auto &[text, style] : texts)
        rule(selector(kTextProperty, textName(text)), fontRule(style));
    for (const int weight : {400, 500, 600, 700})
        rule(QStringLiteral("*[cvWeight=\"%1\"]").arg(weight),
             QStringLiteral("font-weight: %1;").arg(weight));
    rule(selector(kUnderlineProperty, "true"), QStringLiteral("text-decoration: underline;"));

    // Colours of text and icons.
    const std::pair<Tone, QColor> tones[] = {
        {Tone::primaryText, theme.primaryText()},
        {Tone::secondaryText, theme.secondaryText()},
        {Tone::primary, theme.primary()},
        {Tone::secondary, theme.secondary()},
        {Tone::error, theme.error()},
        {Tone::success, theme.success()},
        {Tone::warning, theme.warning()},
        {Tone::info, theme.info()},
        {Tone::white, theme.white()},
        {Tone::alternate, theme.alternate()},
    };
    for (const auto &[tone, color] : tones)
        rule(selector(kToneProperty, toneName(tone)), QStringLiteral("color: %1;").arg(rgba(color)));

    // Surfaces.
    const auto surface = [&rule](Surface which, const QString &body) {
        rule(selector(kSurfaceProperty, surfaceName(which)), body);
    };
    const QString page = rgba(theme.primaryBackground());
    const QString panel = rgba(theme.secondaryBackground());
    const QString line = rgba(theme.alternate());
    surface(Surface::primaryBackground, QStringLiteral("background: %1;").arg(page));
    surface(Surface::secondaryBackground, QStringLiteral("background: %1;").arg(panel));
    surface(Surface::card,
            QStringLiteral("background: %1; border: 1px solid %2; border-radius: 16px;").arg(panel, line));
    surface(Surface::divider,
            QStringLiteral("background: %1; border: none; min-height: 1px; max-height: 1px;").arg(line));
    surface(Surface::softDivider,
            QStringLiteral("background: %1; border: none; min-height: 1px; max-height: 1px;").arg(page));
    surface(Surface::panel, QStringLiteral("background: %1; border-radius: 12px;").arg(panel));
    surface(Surface::popup,
            QStringLiteral("background: %1; border: 1px solid %2; border-radius: 12px;").arg(panel, line));
    surface(Surface::pageCard,
            QStringLiteral("background: %1; border: 1px solid %2; border-radius: 12px;").arg(page, line));
    surface(Surface::dialog, QStringLiteral("background: %1; border-radius: 16px;").arg(panel));
    surface(Surface::sideBar,
            QStringLiteral("background: %1; border: none; border-right: 1px solid %2;").arg(page, line));
    surface(Surface::bottomBar,
            QStringLiteral("background: %1; border: none; border-top: 1px solid %2;").arg(panel, line));
    surface(Surface::well, QStringLiteral("background: %1; border-radius: 8px;").arg(page));
    surface(Surface::keyCap,
            QStringLiteral("%1 color: %2; background: %3; border: 1px solid %4; border-radius: 6px; "
                           "padding: 4px 8px;")
                .arg(fontRule(theme.labelMedium()), rgba(theme.primaryText()), page, line));
    surface(Surface::comment, QStringLiteral("background: %1; border-radius: 8px;").arg(line));
    surface(Surface::warningNotice,
            QStringLiteral("background: %1; border-radius: 8px;").arg(rgba(theme.warning())));
    surface(Surface::infoNotice,
            QStringLiteral("background: %1; border-radius: 8px;").arg(rgba(theme.accentInfo())));
    surface(Surface::betaTag, QStringLiteral("background: %1; border: 1px solid %2; border-radius: 8px;")
                                  .arg(rgba(theme.accent1()), rgba(theme.accent3())));
    surface(Surface::infoTag, QStringLiteral("background: %1; border: 1px solid %2; border-radius: 8px;")
                                  .arg(rgba(theme.accentInfo()), rgba(theme.info())));
    // A tag that the keyboard reaches shows its focus in its border.
    rule(QStringLiteral("*[cvSurface=\"betaTag\"][cvFocusVisible=\"true\"]:focus, "
                        "*[cvSurface=\"infoTag\"][cvFocusVisible=\"true\"]:focus"),
         QStringLiteral("border: 2px solid %1;").arg(rgba(theme.focusRing())));
    surface(Surface::tableHeader, QStringLiteral("background: %1;").arg(line));
    surface(Surface::mediaSheet, QStringLiteral("background: %1;").arg(rgba(kSheetBackground)));
    const QString box = QStringLiteral("background: %1; border: 1px solid %2; border-radius: 8px;");
    surface(Surface::outlinedBox, box.arg(QStringLiteral("transparent"), line));
    surface(Surface::successBox, box.arg(rgba(theme.success()), line));
    surface(Surface::errorBox, box.arg(rgba(theme.error()), line));
    // A divider on the media source sheet keeps the sheet's own grey.
    rule(QStringLiteral("*[cvSurface=\"mediaSheet\"] *[cvSurface=\"divider\"]"),
         QStringLiteral("background: %1;").arg(rgba(kSheetDivider)));
    // Its heading: the sheet's text colour at 65 %, not tappable.
    QColor sheetHeading = kSheetText;
    sheetHeading.setAlphaF(0.65);
    rule(QStringLiteral("*[cvSurface=\"mediaSheet\"] QLabel"),
         QStringLiteral(
             "font-family: \"Roboto\"; font-size: 20px; font-weight: 500; color: %1; padding: 12px;")
             .arg(rgba(sheetHeading)));
    // Borders in an accent colour, on the surfaces that have a border.
    for (const auto &[tone, color] : tones)
        rule(selector(kBorderProperty, toneName(tone)), QStringLiteral("border-color: %1;").arg(rgba(color)));

    // Rows the keyboard reaches: hover, selection, and last the focus ring, which wins.
    const auto row = [&rule](Row which, const QString &state, const QString &body) {
        rule(selector(kRowProperty, rowName(which)) + state, body);
    };
    const QString selected = QStringLiteral("[cvSelected=\"true\"]");
    row(Row::menu, {},
        QStringLiteral("background: %1; border: 2px solid transparent; border-radius: 8px;").arg(panel));
    row(Row::menu, QStringLiteral(":hover"), QStringLiteral("background: %1;").arg(page));
    row(Row::sideNavigation, {},
        QStringLiteral("background: %1; border: 2px solid transparent; border-radius: 10px;").arg(page));
    row(Row::sideNavigation, QStringLiteral(":hover"), QStringLiteral("background: %1;").arg(panel));
    row(Row::sideNavigation, selected, QStringLiteral("background: %1;").arg(rgba(theme.accent1())));
    row(Row::bottomNavigation, {},
        QStringLiteral("background: transparent; border: 2px solid transparent; border-radius: 10px;"));
    row(Row::bottomNavigation, selected, QStringLiteral("background: %1;").arg(rgba(theme.accent1())));
    row(Row::choice, {},
        QStringLiteral("background: transparent; border: 2px solid transparent; border-radius: 8px;"));
    row(Row::choice, selected, QStringLiteral("background: %1; border-color: %2;").arg(panel, line));
    row(Row::plain, {},
        QStringLiteral("background: transparent; border: 2px solid transparent; border-radius: 12px;"));
    // The focus ring shows when the keyboard brought the focus (see KeyboardFocusTracker).
    const QString keyboardFocus = QStringLiteral("[cvFocusVisible=\"true\"]:focus");
    for (const Row each : {Row::menu, Row::sideNavigation, Row::bottomNavigation, Row::choice, Row::plain})
        row(each, keyboardFocus, QStringLiteral("border-color: %1;").arg(rgba(theme.focusRing())));

    // Fields: one look for every text input and choice box, a clear focus and an error state. The
    // text is in the application's font (the body style), which a control may replace with its own.
    const QString fields = QStringLiteral("QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, "
                                          "QDateEdit, QTimeEdit, QDateTimeEdit, QComboBox");
    rule(fields, QStringLiteral("color: %1; background: %2; border: 1px solid %3; border-radius: 10px; "
                                "padding: 6px 10px; selection-background-color: %4;")
                     .arg(rgba(theme.primaryText()), panel, line, rgba(theme.primary())));
    rule(QStringLiteral("QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus, "
                        "QDoubleSpinBox:focus, QDateEdit:focus, QTimeEdit:focus, QDateTimeEdit:focus, "
                        "QComboBox:focus"),
         QStringLiteral("border: 2px solid %1; padding: 5px 9px;").arg(rgba(theme.focusRing())));
    rule(QStringLiteral("QLineEdit[cvError=\"true\"], QPlainTextEdit[cvError=\"true\"], "
                        "QTextEdit[cvError=\"true\"], QComboBox[cvError=\"true\"]"),
         QStringLiteral("border: 2px solid %1; padding: 5px 9px;").arg(rgba(theme.error())));
    rule(
        QStringLiteral("QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled, QComboBox:disabled"),
        QStringLiteral("color: %1;").arg(rgba(theme.secondaryText())));
    // A box inside a control that draws the field (and its focus) itself.
    rule(QStringLiteral("QComboBox[cvBare=\"true\"], QComboBox[cvBare=\"true\"]:focus, "
                        "QLineEdit[cvBare=\"true\"], QLineEdit[cvBare=\"true\"]:focus"),
         QStringLiteral("background: transparent; border: none; padding: 0;"));
    // Its own arrow too: the control paints one. The arrow's picture goes with its button, as it
    // would otherwise still be drawn, cut, at the box's end beside the control's own.
    rule(QStringLiteral("QComboBox[cvBare=\"true\"]::drop-down"),
         QStringLiteral("border: none; width: 0px;"));
    rule(QStringLiteral("QComboBox[cvBare=\"true\"]::down-arrow"),
         QStringLiteral("image: none; width: 0px; height: 0px;"));
    // The choice box's arrow, without the toolkit's button frame, which drew a dark edge along the
    // field's rounded right side.
    rule(QStringLiteral("QComboBox::drop-down"),
         QStringLiteral(
             "border: none; width: 28px; subcontrol-origin: padding; subcontrol-position: center right;"));
    rule(QStringLiteral("QComboBox::down-arrow"),
         QStringLiteral("image: url(\"%1\"); width: 10px; height: 10px;")
             .arg(assetPath(QStringLiteral("images/arrow_drop_down.svg"))));
    // Choice boxes open their list below the box, as the drawn drop-downs do, rather than over it
    // with the current entry where the box was (which scrolls and hides entries in short lists).
    rule(QStringLiteral("QComboBox"), QStringLiteral("combobox-popup: 0;"));
    rule(QStringLiteral("QComboBox QAbstractItemView::item"),
         QStringLiteral("min-height: 32px; padding: 0 8px;"));
    // The lists that open from a choice box, and menus.
    rule(QStringLiteral("QComboBox QAbstractItemView"),
         QStringLiteral("color: %1; background: %2; border: 1px solid %3; selection-background-color: %4; "
                        "selection-color: %1; outline: none;")
             .arg(rgba(theme.primaryText()), panel, line, rgba(theme.accent1())));
    rule(QStringLiteral("QMenu"),
         QStringLiteral("%1 color: %2; background: %3; border: 1px solid %4; "
                        "border-radius: 8px; padding: 4px;")
             .arg(fontRule(theme.bodyMedium()), rgba(theme.primaryText()), panel, line));
    rule(QStringLiteral("QMenu::item"), QStringLiteral("padding: 6px 16px; border-radius: 6px;"));
    rule(QStringLiteral("QMenu::item:selected"), QStringLiteral("background: %1;").arg(page));

    // Tabs: the label in a body style, the current tab underlined in the primary colour.
    rule(QStringLiteral("QTabWidget::pane"), QStringLiteral("border: none;"));
    rule(QStringLiteral("QTabWidget::tab-bar"), QStringLiteral("alignment: center;"));
    rule(QStringLiteral("QTabBar::tab"),
         QStringLiteral("%1 color: %2; background: transparent; border: none; border-bottom: 2px solid %3; "
                        "padding: 8px 16px;")
             .arg(fontRule(theme.bodyMedium()), rgba(theme.secondaryText()), line));
    rule(QStringLiteral("QTabBar::tab:hover"), QStringLiteral("color: %1;").arg(rgba(theme.primaryText())));
    rule(QStringLiteral("QTabBar::tab:selected"), QStringLiteral("color: %1; border-bottom-color: %2;")
                                                      .arg(rgba(theme.primaryText()), rgba(theme.primary())));
    rule(QStringLiteral("QTabBar:focus"), QStringLiteral("outline: none;"));
    // The keyboard's ring around the chosen tab while the bar has the keyboard.
    rule(QStringLiteral("QTabBar::tab"),
         QStringLiteral("border-top: 2px solid transparent; border-left: 2px solid "
                        "transparent; border-right: 2px solid transparent;"));
    rule(QStringLiteral("QTabBar[cvFocusVisible=\"true\"]::tab:selected:focus"),
         QStringLiteral("border: 2px solid %1; border-radius: 8px;").arg(rgba(theme.focusRing())));

    // The focus of the toolkit's buttons. Check boxes and radio buttons keep the application's font
    // and palette, so that a control may give them its own.
    rule(QStringLiteral(
             "QPushButton[cvFocusVisible=\"true\"]:focus, QToolButton[cvFocusVisible=\"true\"]:focus, "
             "QCheckBox[cvFocusVisible=\"true\"]:focus, QRadioButton[cvFocusVisible=\"true\"]:focus"),
         QStringLiteral("border: 2px solid %1; border-radius: 8px;").arg(rgba(theme.focusRing())));
    // A slider keeps room for its ring, so that the ring does not move the groove.
    rule(QStringLiteral("QSlider"), QStringLiteral("border: 2px solid transparent; border-radius: 8px;"));
    rule(QStringLiteral("QSlider[cvFocusVisible=\"true\"]:focus"),
         QStringLiteral("border-color: %1;").arg(rgba(theme.focusRing())));

    // The toolkit's push buttons by their looks.
    const auto button = [&rule](Button which, const QString &state, const QString &body) {
        rule(QStringLiteral("QPushButton[cvButton=\"%1\"]%2").arg(QLatin1String(buttonName(which)), state),
             body);
    };
    button(Button::text, {},
           QStringLiteral("%1 color: %2; background: transparent; border: 2px solid transparent; "
                          "border-radius: 8px; padding: 6px 10px;")
               .arg(fontRule(theme.bodyMedium()), rgba(theme.secondaryText())));
    button(Button::text, QStringLiteral(":hover"),
           QStringLiteral("color: %1;").arg(rgba(theme.primaryText())));
    button(Button::text, keyboardFocus,
           QStringLiteral("color: %1; border-color: %2;")
               .arg(rgba(theme.primaryText()), rgba(theme.focusRing())));
    button(Button::dot, {}, QStringLiteral("background: %1; border: none; border-radius: 4px;").arg(line));
    button(Button::dot, selected, QStringLiteral("background: %1;").arg(rgba(theme.primary())));
    button(Button::dot, keyboardFocus, QStringLiteral("border: 2px solid %1;").arg(rgba(theme.focusRing())));
    button(Button::sheetEntry, {},
           QStringLiteral("font-family: \"Roboto\"; font-size: 20px; font-weight: 600; color: %1; "
                          "background: transparent; border: 2px solid transparent; border-radius: 8px; "
                          "padding: 10px;")
               .arg(rgba(kSheetText)));
    button(
        Button::sheetEntry, keyboardFocus,
        QStringLiteral("background: rgba(17, 20, 23, 20); border-color: %1;").arg(rgba(theme.focusRing())));
    button(Button::onPhoto, {},
           QStringLiteral("color: white; font-size: 32px; background: transparent; "
                          "border: 2px solid transparent; border-radius: 24px;"));
    button(Button::onPhoto, keyboardFocus, QStringLiteral("border-color: %1;").arg(rgba(theme.focusRing())));

    // Paged tables by role: the heading row and the line under each row.
    QColor keyboardCell = theme.focusRing();
    keyboardCell.setAlpha(48);
    for (const TableRole which : {TableRole::plain, TableRole::shaded, TableRole::accent}) {
        const TableColors colors = tableColors(theme, which);
        const QString view =
            QStringLiteral("QTableView[cvTable=\"%1\"]").arg(QLatin1String(tableName(which)));
        rule(view + QStringLiteral(" QHeaderView::section"),
             QStringLiteral("background: %1; border: none; padding: 0 10px;").arg(rgba(colors.heading)));
        rule(view + QStringLiteral("::item"),
             QStringLiteral("border-bottom: 1px solid %1; padding: 0 10px;").arg(rgba(colors.divider)));
        // The ring around the rows, and the cell the keyboard is on, when the keyboard came.
        rule(view, QStringLiteral("border: 2px solid transparent;"));
        rule(view + keyboardFocus, QStringLiteral("border-color: %1;").arg(rgba(theme.focusRing())));
        // The cell's own focus says the table has the keyboard: a pseudo-state of the table
        // itself before "::item" would take the colour for the whole table and keep it.
        rule(view + QStringLiteral("[cvFocusVisible=\"true\"]::item:focus"),
             QStringLiteral("background: %1;").arg(rgba(keyboardCell)));
    }

    // Choice chips by role, labelled in the body style: the others, the chosen one, and the focus
    // ring, which keeps the chip's round ends.
    for (const ChipsRole which : {ChipsRole::plain, ChipsRole::raised}) {
        const QString chip =
            QStringLiteral("QPushButton[cvChips=\"%1\"]").arg(QLatin1String(chipsName(which)));
        const ChipColors other = chipColors(theme, which, false);
        const ChipColors chosen = chipColors(theme, which, true);
        rule(chip, QStringLiteral("%1 background: %2; color: %3; border: 2px solid transparent; "
                                  "border-radius: 16px; padding: 2px 10px;")
                       .arg(fontRule(theme.bodyMedium()), rgba(other.fill), rgba(other.label)));
        rule(chip + QStringLiteral("[chosen=\"true\"]"),
             QStringLiteral("background: %1; color: %2;").arg(rgba(chosen.fill), rgba(chosen.label)));
        rule(chip + keyboardFocus,
             QStringLiteral("border-color: %1; border-radius: 16px;").arg(rgba(theme.focusRing())));
    }

    // Scroll areas show the surface they sit on; their bars are thin handles in the line colour.
    rule(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget"),
         QStringLiteral("background: transparent;"));
    rule(QStringLiteral("QScrollBar:vertical"),
         QStringLiteral("background: transparent; width: 10px; margin: 0; border: none;"));
    rule(QStringLiteral("QScrollBar:horizontal"),
         QStringLiteral("background: transparent; height: 10px; margin: 0; border: none;"));
    rule(QStringLiteral("QScrollBar::handle"),
         QStringLiteral("background: %1; border-radius: 3px; margin: 2px;").arg(line));
    rule(QStringLiteral("QScrollBar::handle:hover"),
         QStringLiteral("background: %1;").arg(rgba(theme.secondaryText())));
    rule(QStringLiteral("QScrollBar::handle:vertical"), QStringLiteral("min-height: 24px;"));
    rule(QStringLiteral("QScrollBar::handle:horizontal"), QStringLiteral("min-width: 24px;"));
    rule(QStringLiteral("QScrollBar::add-line, QScrollBar::sub-line"),
         QStringLiteral("width: 0; height: 0; border: none; background: none;"));
    rule(QStringLiteral("QScrollBar::add-page, QScrollBar::sub-page"), QStringLiteral("background: none;"));
    // Calendars: the month bar in the primary colour, the days on the card's surface, the chosen
    // day filled with the primary colour and the days out of bounds in the secondary text.
    rule(QStringLiteral("QCalendarWidget QWidget#qt_calendar_navigationbar"),
         QStringLiteral("background: %1;").arg(rgba(theme.primary())));
    rule(QStringLiteral("QCalendarWidget QToolButton"),
         QStringLiteral("%1 color: %2; background: transparent; border: none; padding: 4px 8px;")
             .arg(fontRule(theme.titleSmall()), rgba(theme.white())));
    rule(QStringLiteral("QCalendarWidget QAbstractItemView"),
         QStringLiteral("%1 color: %2; background: %3; selection-background-color: %4; selection-color: %5;")
             .arg(fontRule(theme.bodyMedium()), rgba(theme.primaryText()), rgba(theme.secondaryBackground()),
                  rgba(theme.primary()), rgba(theme.white())));
    rule(QStringLiteral("QCalendarWidget QAbstractItemView:disabled"),
         QStringLiteral("color: %1;").arg(rgba(theme.secondaryText())));

    rule(QStringLiteral("QToolTip"),
         QStringLiteral("%1 color: %2; background: %3; border: 1px solid %4;")
             .arg(fontRule(theme.bodySmall()), rgba(theme.primaryText()), panel, line));
    return sheet;
}

void install(QApplication &application)
{
    const auto apply = [&application] {
        // Setting the sheet, even unchanged, drops the parsed one and restyles every widget.
        const QString sheet = styleSheet(CorvaneTheme::of());
        if (application.styleSheet() != sheet)
            // Style sheet: the application's one style, generated from the theme in effect.
            application.setStyleSheet(sheet);
    };
    apply();
    // Once per application, however often start-up runs (tests start it several times).
    if (application.property("cvStyleInstalled").toBool())
        return;
    application.setProperty("cvStyleInstalled", true);
    QObject::connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, &application, apply);
    application.installEventFilter(new KeyboardFocusTracker(&application));
    KeyboardRules::install(application);
}

} // namespace appStyle
