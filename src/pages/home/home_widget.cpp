#include "pages/home/home_widget.h"

#include "components/welcome_widget.h"
#include "custom_code/actions/keyboard_shortcuts.h"

#include <QPointer>
#include <QTimer>

HomeWidget::HomeWidget(CvSession &session, QWidget *parent)
    : FramedPlaceholderPage(session, 0, QStringLiteral("Inicio"), QStringLiteral("Próximamente."), parent)
{
    setObjectName(QStringLiteral("HomeWidget"));
    // After the first frame: the key shortcuts (the first registration stays) and the greeting,
    // which the page does not wait for. The order dialogs of Alt+M/T/S come with the order
    // screens; until then those keys do nothing.
    QTimer::singleShot(0, this, [this] {
        auto registering = shortcuts(this, {}, {}, {}, true);
        WelcomeWidget::openIfWanted(this->session(), this);
    });
}
