#include "pages/orders/orders_widget.h"

OrdersWidget::OrdersWidget(QWidget *parent)
    : FramedPlaceholderPage(2, QStringLiteral("Órdenes"), QStringLiteral("Próximamente."), parent)
{
    setObjectName(QStringLiteral("OrdersWidget"));
}
