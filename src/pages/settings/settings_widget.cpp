#include "pages/settings/settings_widget.h"

SettingsWidget::SettingsWidget(CvSession &session, QWidget *parent)
    : FramedPlaceholderPage(session, -1, QStringLiteral("Configuración"), QStringLiteral("Próximamente."),
                            parent)
{
    setObjectName(QStringLiteral("SettingsWidget"));
}
