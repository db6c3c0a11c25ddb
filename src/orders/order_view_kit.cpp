/*
 * Builds the labels, buttons, dividers and counters of the order views in the theme's look, so
 * that callers pass only content and actions. The buttons read their colours from the parent's
 * theme once, while they are built; the other pieces name a tone or surface and leave the colour
 * to appStyle. Each function returns a widget made with the given parent, which deletes it along
 * with itself.
 */
#include "orders/order_view_kit.h"

#include "corvane/controls/corvane_count_controller.h"
#include "corvane/corvane_icon_button.h"
#include "corvane/cv_button_widget.h"
#include "corvane/theme/corvane_theme.h"
#include "ui/shared/icon_button_options.h"

#include <QFrame>
#include <QLabel>

namespace orderViewKit {

QLabel *label(QWidget *parent, appStyle::Text text, appStyle::Tone tone, const QString &content)
{
    auto *shown = new QLabel(content, parent);
    appStyle::setText(shown, text, tone);
    return shown;
}

CorvaneIconButton *iconButton(QWidget *parent, const QString &glyph, CvAsyncAction action, qreal size)
{
    const CorvaneTheme &theme = CorvaneTheme::of(parent);
    // The glyph takes 55 % of the button's size: a button of 40 gets a glyph of 22.
    CvIcon icon = CvIcon::fromGlyph(glyph, size * 0.55, theme.primaryText());
    return new CorvaneIconButton(icon, std::move(action), roundIconButton(size, theme.primaryBackground()),
                                 parent);
}

CvButtonWidget *filledButton(QWidget *parent, const QString &text, CvAsyncAction action, const QColor &fill)
{
    const CorvaneTheme &theme = CorvaneTheme::of(parent);
    // An invalid colour, such as a default QColor, selects the theme's primary colour.
    CvButtonOptions look = appStyle::filledButton(theme, fill.isValid() ? fill : theme.primary());
    look.disabledColor = theme.alternate();
    look.disabledTextColor = theme.secondaryText();
    return new CvButtonWidget(text, std::nullopt, std::move(action), look, parent);
}

CvButtonWidget *outlinedButton(QWidget *parent, const QString &text, CvAsyncAction action,
                               const QString &glyph)
{
    const CorvaneTheme &theme = CorvaneTheme::of(parent);
    CvButtonOptions look = appStyle::filledButton(theme, theme.secondaryBackground());
    // Starts from the filled look on the secondary background; the primary text colour and the
    // border are what make it an outlined button.
    look.textStyle.color = theme.primary();
    look.borderSide = CvBorderSide{theme.primary(), 1};
    std::optional<CvIcon> icon;
    if (!glyph.isEmpty())
        icon = CvIcon::fromGlyph(glyph, 18, theme.primary());
    return new CvButtonWidget(text, icon, std::move(action), look, parent);
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    appStyle::setSurface(line, appStyle::Surface::divider);
    return line;
}

CorvaneCountController *counter(QWidget *parent, int count, std::function<void(int)> onCountChanged)
{
    CorvaneCountController::Options options;
    options.count = count;
    options.onCountChanged = std::move(onCountChanged);
    // Binds a glyph and returns the builder that the counter calls later with the button's state.
    // The glyph is captured by value because the builder outlives this function.
    const auto symbol = [](const QString &glyph) {
        return [glyph](bool usable) -> QWidget * {
            return appStyle::iconLabel(glyph, 22,
                                       usable ? appStyle::Tone::primary : appStyle::Tone::alternate);
        };
    };
    options.minusBuilder = symbol(QStringLiteral("remove_circle"));
    options.plusBuilder = symbol(QStringLiteral("add_circle"));
    options.valueBuilder = [](int value) -> QWidget * {
        auto *shown = new QLabel(QString::number(value));
        appStyle::setText(shown, appStyle::Text::titleMedium);
        shown->setAlignment(Qt::AlignCenter);
        // A lower bound on the width, so that a one-digit count does not make the label narrower
        // than this.
        shown->setMinimumWidth(28);
        return shown;
    };
    return new CorvaneCountController(options, parent);
}

} // namespace orderViewKit
