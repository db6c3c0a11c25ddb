/*
 * Builds a card of fixed text and one button, which opens the menu catalogue in editing mode
 * through the session's screen requests. Nothing it shows comes from the application state, so it
 * has no refresh() of its own.
 */
#include "screens/settings/menu_card.h"

#include "kit/cv_button_widget.h"
#include "screens/menu/menu_management_request.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/shared/control_kit.h"

#include <QVBoxLayout>

namespace {

QCoro::Task<> openMenuCatalogue(CvSession &session)
{
    // Kept in the coroutine's frame, so the request lives until open() has finished.
    MenuManagementRequest request{.isEditing = true};
    co_await session.requests().open(request);
}

} // namespace

MenuCard::MenuCard(const SettingsCardContext &context, QWidget *parent)
    : SettingsCard(QStringLiteral("menuCard"), Frame::common, parent)
{
    addTitle(QStringLiteral("Configuración del Menú"));
    addText(
        QStringLiteral("Aquí podrás crear categorías, subcategorías, productos y variantes. Además podrás "
                       "modificar las propiedades de cada uno."),
        Qt::AlignHCenter);
    // The button outlives the context, so its lambda holds the session's address.
    CvSession *session = &context.session;
    auto *configure =
        controlKit::outlinedButton(this, QStringLiteral("Configurar Menú"),
                                   opensDialog([session] { return openMenuCatalogue(*session); }));
    configure->setObjectName(QStringLiteral("configureMenuButton"));
    column()->addWidget(configure);
}
