#include "pages/home/home_widget.h"

HomeWidget::HomeWidget(QWidget *parent) : PlaceholderPage(QStringLiteral("Inicio"), QStringLiteral("Próximamente."), parent)
{
    setObjectName(QStringLiteral("HomeWidget"));
}
