#include "pages/clients/clients_widget.h"

ClientsWidget::ClientsWidget(QWidget *parent) : PlaceholderPage(QStringLiteral("Clientes"), QStringLiteral("Próximamente."), parent)
{
    setObjectName(QStringLiteral("ClientsWidget"));
}
