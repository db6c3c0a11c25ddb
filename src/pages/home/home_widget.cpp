#include "pages/home/home_widget.h"

#include "components/welcome_widget.h"

#include <QPointer>
#include <QTimer>

HomeWidget::HomeWidget(QWidget *parent) : FramedPlaceholderPage(0, QStringLiteral("Inicio"), QStringLiteral("Próximamente."), parent)
{
    setObjectName(QStringLiteral("HomeWidget"));
    // After the first frame: the greeting, which the page does not wait for.
    QTimer::singleShot(0, this, [this] { WelcomeWidget::openIfWanted(this); });
}
