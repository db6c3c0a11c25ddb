/*
 * Builds an error card on the shared alert card: the base takes the title, the description and the
 * warning tone, and the constructor appends the buttons to the body layout. The optional button
 * runs the action handed in, while the accept button just emits closeRequested, so whoever shows
 * the card has to connect that signal to close it. The looks are set through stylers that are
 * handed the theme.
 */
#include "error_dialog_widget.h"

#include "kit/cv_button_widget.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"

#include <QVBoxLayout>

ErrorDialogWidget::ErrorDialogWidget(const QString &title, const QString &description,
                                     bool showSecondaryButton, const QString &secondaryButtonText,
                                     CvAsyncAction secondaryButtonAction, QWidget *parent)
    : AlertDialogCard(title, description, appStyle::Tone::warning, parent)
{
    if (showSecondaryButton) {
        auto *secondary = new CvButtonWidget(secondaryButtonText, std::nullopt,
                                             std::move(secondaryButtonAction), CvButtonOptions{}, this);
        secondary->setObjectName(QStringLiteral("secondaryButton"));
        bodyLayout()->addWidget(secondary);
        // The button starts with default options and gets its look here. The captured pointer is a
        // child of this card.
        addStyler([secondary](const CorvaneTheme &theme) {
            CvButtonOptions look;
            look.textStyle = theme.titleSmall(); // in primaryText
            look.height = 44;
            look.width = CvButtonOptions::infinity;
            look.padding = QMargins(12, 0, 12, 0);
            // No fill and a one-pixel border in the primary colour give the outlined look.
            look.color = Qt::transparent;
            look.borderSide = CvBorderSide{theme.primary(), 1};
            secondary->setOptions(look);
        });
    }

    auto *accept = new CvButtonWidget(
        QStringLiteral("Aceptar"), std::nullopt,
        [this]() -> QCoro::Task<> {
            emit closeRequested();
            co_return;
        },
        CvButtonOptions{}, this);
    accept->setObjectName(QStringLiteral("acceptButton"));
    bodyLayout()->addWidget(accept);
    addStyler([accept](const CorvaneTheme &theme) {
        accept->setOptions(appStyle::filledButton(theme, theme.primary()));
    });
    // Kept so that setAcceptText can relabel the button later; the card owns it as its parent.
    m_accept = accept;
}

void ErrorDialogWidget::setAcceptText(const QString &text)
{
    m_accept->setLabel(text);
}
