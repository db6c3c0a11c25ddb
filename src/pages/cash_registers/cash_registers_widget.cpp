/*
 * Builds the cash registers page as a framed placeholder that records navigation index 3.
 */
#include "pages/cash_registers/cash_registers_widget.h"

CashRegistersWidget::CashRegistersWidget(CvSession &session, QWidget *parent)
    : FramedPlaceholderPage(session, 3, QStringLiteral("Cajas"), QStringLiteral("Próximamente."), parent)
{
    setObjectName(QStringLiteral("CashRegistersWidget"));
}
