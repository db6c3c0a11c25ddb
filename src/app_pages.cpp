/*
 * Maps names and positions to the widgets that stand for them: a route name to the function that
 * builds its main page, and a grid position of the settings page to its card. The two meet in the
 * settings entry, whose builder hands the card function to the page. A lookup that finds nothing
 * answers with an empty value, which the caller has to check.
 */
#include "app_pages.h"

#include "screens/branch_setup/branches_card.h"
#include "screens/branch_setup/cash_registers_card.h"
#include "screens/branch_setup/payment_methods_card.h"
#include "screens/branch_setup/sectors_card.h"
#include "screens/branch_setup/shifts_card.h"
#include "screens/cash/cash_registers_widget.h"
#include "screens/clients/clients_widget.h"
#include "screens/developer/developer_widget.h"
#include "screens/home/home_widget.h"
#include "screens/orders/orders_widget.h"
#include "screens/users/roles_card.h"
#include "screens/users/users_card.h"
#include "session/route_names.h"

#include <utility>

namespace {

// Fits a page whose constructor takes just the session and the parent; a page that needs more gets
// a function of its own, as settingsPage.
template <typename Page> MainPageBuilder builds()
{
    return [](CvSession &session, QWidget *parent) -> QWidget * { return new Page(session, parent); };
}

QWidget *settingsPage(CvSession &session, QWidget *parent)
{
    return new SettingsWidget(session, otherAreaSettingsCard, parent);
}

} // namespace

MainPageBuilder mainPageBuilder(const QString &routeName)
{
    static const std::pair<QLatin1StringView, MainPageBuilder> builders[] = {
        {routeNames::home, builds<HomeWidget>()},
        {routeNames::clients, builds<ClientsWidget>()},
        {routeNames::orders, builds<OrdersWidget>()},
        {routeNames::cashRegisters, builds<CashRegistersWidget>()},
        {routeNames::settings, settingsPage},
        {routeNames::developer, builds<DeveloperWidget>()},
    };
    for (const auto &[name, builder] : builders)
        if (name == routeName)
            return builder;
    // An empty std::function throws std::bad_function_call when it is called.
    return {};
}

SettingsCard *otherAreaSettingsCard(SettingsWidget::Position position, const SettingsCardContext &context,
                                    QWidget *parent)
{
    switch (position) {
    case SettingsWidget::branchesCard:
        return new BranchesCard(context, parent);
    case SettingsWidget::rolesCard:
        return new RolesCard(context, parent);
    case SettingsWidget::usersCard:
        return new UsersCard(context, parent);
    case SettingsWidget::paymentMethodsCard:
        return new PaymentMethodsCard(context, parent);
    case SettingsWidget::shiftsCard:
        return new ShiftsCard(context, parent);
    case SettingsWidget::sectorsCard:
        return new SectorsCard(context, parent);
    case SettingsWidget::cashRegistersCard:
        return new CashRegistersCard(context, parent);
    // A position without a case yields null, so a new card of these areas needs its case here.
    default:
        return nullptr;
    }
}
