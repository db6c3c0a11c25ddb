#include "permission_denied_widget.h"

#include "corvane/cv_button_widget.h"

#include <QLabel>
#include <QVBoxLayout>

PermissionDeniedWidget::PermissionDeniedWidget(QWidget *parent)
    : AlertDialogCard(QStringLiteral("Permiso denegado"),
                      QStringLiteral("No tienes acceso a esta sección. Si consideras que es un error, comunícate "
                                     "con soporte."),
                      widgetTheme::Color::error, parent)
{
    using widgetTheme::Color;
    using widgetTheme::Style;
    descriptionLabel()->setAlignment(Qt::AlignHCenter);

    CvButtonOptions look;
    QFont font = widgetTheme::font(Style::labelLarge);
    font.setWeight(QFont::Normal);
    look.textStyle = CvTextStyle::fromFont(font, widgetTheme::styleColor(this, Style::labelLarge));
    look.height = 44;
    look.width = CvButtonOptions::infinity;
    look.padding = QMargins(12, 0, 12, 0);
    look.color = widgetTheme::color(this, Color::primaryBackground);
    auto *accept = new CvButtonWidget(
        QStringLiteral("Aceptar"), std::nullopt,
        [this]() -> QCoro::Task<> {
            emit closeRequested();
            co_return;
        },
        look, this);
    accept->setObjectName(QStringLiteral("acceptButton"));
    bodyLayout()->addWidget(accept);
}
