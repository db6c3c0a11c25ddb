/*
 * Builds the developer placeholder, which needs no session, unlike the framed pages.
 */
#include "pages/developer/developer_widget.h"

DeveloperWidget::DeveloperWidget(QWidget *parent) : PlaceholderPage(QStringLiteral("Desarrollador"), QStringLiteral("Próximamente."), parent)
{
    setObjectName(QStringLiteral("DeveloperWidget"));
}
