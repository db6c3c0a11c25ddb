#include "pages/home/home_widget.h"

HomeWidget::HomeWidget(QWidget *parent) : FramedPlaceholderPage(0, QStringLiteral("Inicio"), QStringLiteral("Próximamente."), parent)
{
    setObjectName(QStringLiteral("HomeWidget"));
}
