#include "pages/cash_registers/cash_registers_widget.h"

CashRegistersWidget::CashRegistersWidget(QWidget *parent)
    : FramedPlaceholderPage(3, QStringLiteral("Cajas"), QStringLiteral("Próximamente."), parent)
{
    setObjectName(QStringLiteral("CashRegistersWidget"));
}
