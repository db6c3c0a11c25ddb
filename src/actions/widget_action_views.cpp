#include "widget_action_views.h"

#include "app_state.h"
#include "corvane/cv_modal_overlay.h"
#include "corvane/theme/corvane_theme.h"
#include "ui/access_blocked_widget.h"
#include "ui/initial_config_widget.h"

#include <memory>

QCoro::Task<> WidgetActionViews::showAccessBlocked(QWidget *parent, QString newVersion)
{
    auto *view = new AccessBlockedWidget(true, newVersion);
    auto *overlay = new CvModalOverlay(parent, view, CvModalOverlay::Placement::Centered, false);
    // An opaque barrier over the whole window, however it grows: the page behind it can be
    // neither seen nor reached.
    overlay->setBarrierColor(CorvaneTheme::of(parent).secondaryBackground());
    co_await CvModalOverlay::openAndWait(overlay);
}

QCoro::Task<std::optional<UserRolesStruct>> WidgetActionViews::chooseUserRole(QWidget *parent)
{
    auto *card = new InitialConfigWidget(ActionContext::appState().cacheManager());
    auto *overlay = new CvModalOverlay(parent, card, CvModalOverlay::Placement::Centered, false);
    // The choice outlives the card, which goes with the overlay.
    auto choice = std::make_shared<std::optional<UserRolesStruct>>();
    QObject::connect(card, &InitialConfigWidget::chosen, overlay,
                     [overlay, choice](const UserRolesStruct &userRole) {
                         *choice = userRole;
                         overlay->finishWith(true);
                     });
    co_await CvModalOverlay::openAndWait(overlay);
    co_return *choice;
}
