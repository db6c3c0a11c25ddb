#include "pages/orders/orders_widget.h"

OrdersWidget::OrdersWidget(QWidget *parent) : PlaceholderPage(QStringLiteral("Órdenes"), QStringLiteral("Próximamente."), parent)
{
    setObjectName(QStringLiteral("OrdersWidget"));
}
