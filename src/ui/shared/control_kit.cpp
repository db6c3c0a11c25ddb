/*
 * Free functions that build ready-styled controls, hand them the given parent and return them for
 * the caller to place. They are layered: title() starts from label(), the help, close and pencil
 * buttons from iconButton(), and the filled, outlined and danger buttons from button(), so a
 * change to one of these bases reaches all that build on it. Actions are taken by value and moved
 * down to the control that keeps them.
 */
#include "ui/shared/control_kit.h"

#include "kit/controls/corvane_count_controller.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_modal_overlay.h"
#include "kit/theme/corvane_theme.h"
#include "ui/help/help_requests.h"
#include "ui/shared/icon_button_options.h"

#include <QFrame>
#include <QLabel>

namespace controlKit {

QLabel *label(QWidget *parent, appStyle::Text text, appStyle::Tone tone, const QString &content)
{
    auto *shown = new QLabel(content, parent);
    appStyle::setText(shown, text, tone);
    return shown;
}

QLabel *title(QWidget *parent, appStyle::Text text, const QString &content)
{
    QLabel *shown = label(parent, text, appStyle::Tone::primaryText, content);
    // QLabel would otherwise guess the format, and content that looks like markup would be
    // rendered instead of shown as written.
    shown->setTextFormat(Qt::PlainText);
    shown->setWordWrap(true);
    shown->setMinimumWidth(1);
    // With the width hint ignored and a minimum of 1, a long title does not force its row or
    // dialog wider; it wraps in the width the layout gives it. In return, the layout has to give
    // it that width, for example by a stretch.
    shown->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return shown;
}

CorvaneIconButton *iconButton(QWidget *parent, const QString &glyph, CvAsyncAction action, qreal size,
                              appStyle::IconRole role)
{
    CorvaneIconButton::Options look = roundIconButton(size);
    look.role = role;
    // The glyph scales with the button: a size of 40 gives a glyph of 22.
    return new CorvaneIconButton(CvIcon::fromGlyph(glyph, size * 0.55), std::move(action), look, parent);
}

CorvaneIconButton *helpButton(QWidget *parent, const AppSettings &settings, CvAsyncAction open, qreal size,
                              appStyle::IconRole role)
{
    CorvaneIconButton *button =
        iconButton(parent, QStringLiteral("help_outline"), std::move(open), size, role);
    button->setObjectName(QStringLiteral("helpButton"));
    // The button is made even without a manual, so callers get a valid pointer; it is just hidden.
    // This is decided once, here, and a later change of the settings does not show it.
    button->setHidden(!manualIsSet(settings));
    CvModalOverlay::markAsTitleControl(button);
    return button;
}

CorvaneIconButton *closeButton(QWidget *parent, CvAsyncAction close, qreal size)
{
    CorvaneIconButton *button = iconButton(parent, QStringLiteral("close"), std::move(close), size);
    button->setObjectName(QStringLiteral("closeButton"));
    button->setAccessibleName(QStringLiteral("Cerrar"));
    CvModalOverlay::markAsTitleControl(button);
    return button;
}

CorvaneIconButton *pencilButton(QWidget *parent, CvAsyncAction edit, const QString &label)
{
    CorvaneIconButton *button =
        iconButton(parent, QStringLiteral("edit"), std::move(edit), 36, appStyle::IconRole::plain);
    // The button has only a glyph, so the label serves as its name for assistive technology and as
    // its tooltip.
    button->setAccessibleName(label);
    button->setToolTip(label);
    // The border colour depends on the theme, so the options are set in a callback that receives
    // one. They start from the defaults, not from what iconButton() chose, which is why size and
    // role are repeated. The radius of 18 is half the size of 36 and makes the button round.
    appStyle::follow(button, [button](const CorvaneTheme &theme) {
        CorvaneIconButton::Options look;
        look.size = 36;
        look.borderRadius = 18;
        look.borderColor = theme.alternate();
        look.borderWidth = 1;
        look.role = appStyle::IconRole::plain;
        button->setOptions(look);
    });
    return button;
}

CvButtonWidget *button(QWidget *parent, appStyle::ButtonRole role, const QString &text, CvAsyncAction action,
                       const QString &glyph)
{
    // The sizes and the label's font are the filled button's; the colours are the role's.
    CvButtonOptions look = appStyle::filledButton(CorvaneTheme::of(parent), QColor());
    look.role = role;
    // Stays unset for an empty glyph, which gives a button with text only.
    std::optional<CvIcon> icon;
    if (!glyph.isEmpty())
        icon = CvIcon::fromGlyph(glyph, 18);
    return new CvButtonWidget(text, icon, std::move(action), look, parent);
}

CvButtonWidget *filledButton(QWidget *parent, const QString &text, CvAsyncAction action)
{
    return button(parent, appStyle::ButtonRole::filled, text, std::move(action));
}

CvButtonWidget *outlinedButton(QWidget *parent, const QString &text, CvAsyncAction action,
                               const QString &glyph)
{
    return button(parent, appStyle::ButtonRole::outlined, text, std::move(action), glyph);
}

CvButtonWidget *dangerButton(QWidget *parent, const QString &text, CvAsyncAction action)
{
    return button(parent, appStyle::ButtonRole::danger, text, std::move(action));
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    // Only the surface is set here; the thickness is left to the caller and its layout.
    appStyle::setSurface(line, appStyle::Surface::divider);
    return line;
}

CorvaneCountController *counter(QWidget *parent, int count, std::function<void(int)> onCountChanged, int step,
                                std::optional<int> maximum)
{
    CorvaneCountController::Options options;
    options.count = count;
    options.step = step;
    options.maximum = maximum;
    options.onCountChanged = std::move(onCountChanged);
    // A function that makes builders: the outer call fixes the glyph, and the inner one picks the
    // tone by whether the button is usable at that moment. The glyph is captured by value because
    // the builder is kept in the options after this call has returned.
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
        // Keeps the plus and minus symbols from shifting when the number gains a digit, as from 9
        // to 10, while it still fits in 28 pixels.
        shown->setMinimumWidth(28);
        return shown;
    };
    return new CorvaneCountController(options, parent);
}

} // namespace controlKit
