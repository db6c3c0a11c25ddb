#include "error_dialog_widget.h"

#include "corvane/cv_button_widget.h"

#include <QVBoxLayout>

ErrorDialogWidget::ErrorDialogWidget(const QString &title, const QString &description, bool showSecondaryButton,
                                     const QString &secondaryButtonText, CvAsyncAction secondaryButtonAction,
                                     QWidget *parent)
    : AlertDialogCard(title, description, widgetTheme::Color::warning, parent)
{
    using widgetTheme::Color;
    using widgetTheme::Style;

    if (showSecondaryButton) {
        CvButtonOptions look;
        look.textStyle =
            CvTextStyle::fromFont(widgetTheme::font(Style::titleSmall), widgetTheme::color(this, Color::primaryText));
        look.height = 44;
        look.width = CvButtonOptions::infinity;
        look.padding = QMargins(12, 0, 12, 0);
        look.color = Qt::transparent;
        look.borderSide = CvBorderSide{widgetTheme::color(this, Color::primary), 1};
        auto *secondary = new CvButtonWidget(secondaryButtonText, std::nullopt, std::move(secondaryButtonAction),
                                             look, this);
        secondary->setObjectName(QStringLiteral("secondaryButton"));
        bodyLayout()->addWidget(secondary);
    }

    CvButtonOptions acceptLook;
    acceptLook.textStyle = CvTextStyle::fromFont(widgetTheme::font(Style::titleSmall), QColor(Qt::white));
    acceptLook.height = 44;
    acceptLook.width = CvButtonOptions::infinity;
    acceptLook.padding = QMargins(12, 0, 12, 0);
    acceptLook.color = widgetTheme::color(this, Color::primary);
    auto *accept = new CvButtonWidget(
        QStringLiteral("Aceptar"), std::nullopt,
        [this]() -> QCoro::Task<> {
            emit closeRequested();
            co_return;
        },
        acceptLook, this);
    accept->setObjectName(QStringLiteral("acceptButton"));
    bodyLayout()->addWidget(accept);
}
