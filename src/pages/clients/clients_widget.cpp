#include "pages/clients/clients_widget.h"

ClientsWidget::ClientsWidget(QWidget *parent)
    : FramedPlaceholderPage(1, QStringLiteral("Clientes"), QStringLiteral("Próximamente."), parent)
{
    setObjectName(QStringLiteral("ClientsWidget"));
}
