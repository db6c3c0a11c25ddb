/*
 * Builds the table of routes, hands it to a new router and opens "/". A route joins a name, a path
 * and a sign-in flag with a function that creates its page. Login and Register take an optional
 * email from the route's parameters, while the page of "/" depends on the notifier.
 */
#include "corvane/router/create_router.h"

#include "corvane/nav/app_state_notifier.h"
#include "corvane/router/cv_router.h"
#include "pages/auth/login_widget.h"
#include "pages/auth/register_widget.h"
#include "pages/cash_registers/cash_registers_widget.h"
#include "pages/clients/clients_widget.h"
#include "pages/developer/developer_widget.h"
#include "pages/home/home_widget.h"
#include "pages/onboarding/onboarding_widget.h"
#include "pages/orders/orders_widget.h"
#include "pages/settings/settings_widget.h"

namespace {
// Turns a missing parameter into no value instead of an empty text, so that a page can tell the
// two apart.
std::optional<QString> textParam(const CvParameters &parameters, const QString &name)
{
    const QVariant value = parameters.getParam(name);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

// Serves pages that need no parameters: the page type is fixed at compile time, and the page is
// created when the route's function runs.
template <typename Page> CvRoute simpleRoute(const char *name, const char *path, bool requiresSignIn)
{
    return {QString::fromLatin1(name), QString::fromLatin1(path), requiresSignIn,
            [](const CvParameters &) -> QWidget * { return new Page; }};
}
} // namespace

CvRouter *createRouter(AppStateNotifier &notifier, QWidget *parent)
{
    std::vector<CvRoute> routes;
    // Open without sign-in, since it serves both cases: home when signed in, onboarding otherwise.
    // The function holds the notifier by reference, so the notifier must outlive the routes.
    CvRoute initialize{QStringLiteral("_initialize"), QStringLiteral("/"), false,
                       [&notifier](const CvParameters &) -> QWidget * {
                           if (notifier.loggedIn())
                               return new HomeWidget;
                           return new OnboardingWidget;
                       }};
    initialize.dependsOnSignIn = true;
    routes.push_back(std::move(initialize));
    routes.push_back(simpleRoute<HomeWidget>("Home", "/home", true));
    routes.push_back({QStringLiteral("Login"), QStringLiteral("/login"), false,
                      [](const CvParameters &parameters) -> QWidget * {
                          return new LoginWidget(textParam(parameters, QStringLiteral("email")));
                      }});
    routes.push_back({QStringLiteral("Register"), QStringLiteral("/register"), false,
                      [](const CvParameters &parameters) -> QWidget * {
                          return new RegisterWidget(textParam(parameters, QStringLiteral("email")));
                      }});
    routes.push_back(simpleRoute<DeveloperWidget>("Developer", "/developer", true));
    routes.push_back(simpleRoute<OrdersWidget>("orders", "/orders", true));
    routes.push_back(simpleRoute<SettingsWidget>("Settings", "/settings", true));
    routes.push_back(simpleRoute<ClientsWidget>("Clients", "/clients", true));
    routes.push_back(simpleRoute<CashRegistersWidget>("cashRegisters", "/cashRegisters", true));
    routes.push_back(simpleRoute<OnboardingWidget>("Onboarding", "/onboarding", false));

    // The table is moved into the router, so routes have to be added before this line. The name
    // passed here must match that of the "/" route above.
    auto *router = new CvRouter(notifier, std::move(routes), QStringLiteral("_initialize"), parent);
    router->go(QStringLiteral("/"));
    return router;
}
