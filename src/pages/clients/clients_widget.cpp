/*
 * Builds the clients page as a framed placeholder that records navigation index 1.
 */
#include "pages/clients/clients_widget.h"

ClientsWidget::ClientsWidget(CvSession &session, QWidget *parent)
    : FramedPlaceholderPage(session, 1, QStringLiteral("Clientes"), QStringLiteral("Próximamente."), parent)
{
    setObjectName(QStringLiteral("ClientsWidget"));
}
