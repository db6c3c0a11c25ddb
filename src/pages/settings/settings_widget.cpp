#include "pages/settings/settings_widget.h"

SettingsWidget::SettingsWidget(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Configuración"), QStringLiteral("Próximamente."), parent)
{
    setObjectName(QStringLiteral("SettingsWidget"));
}
