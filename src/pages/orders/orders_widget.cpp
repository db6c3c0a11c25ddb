/*
 * Shows the orders page as a framed placeholder with a fixed title and text.
 */
#include "pages/orders/orders_widget.h"

OrdersWidget::OrdersWidget(CvSession &session, QWidget *parent)
    : FramedPlaceholderPage(session, 2, QStringLiteral("Órdenes"), QStringLiteral("Próximamente."), parent)
{
    setObjectName(QStringLiteral("OrdersWidget"));
}
