/*
 * Gathers the routes in order: "/" showing the home page, one for each main page, then login and
 * onboarding. Requests to go to a page are answered through the router.
 */
#include "app_routes.h"

CvRouter *createRouter(CvSession &session, QWidget *parent)
{
    std::vector<CvRoute> routes;
    // The home builder is looked up once, here, and kept in the closure. The session is held by
    // reference, so it must outlive the route. The inner `parent` hides the function's: the page
    // gets the one passed when it is built.
    CvRoute initialize{QStringLiteral("_initialize"), QStringLiteral("/"), false,
                       [&session, home = mainPageBuilder(routeNames::home)](const CvParameters &, QWidget *parent) {
                           return home(session, parent);
                       }};
    routes.push_back(std::move(initialize));
    for (const MainPage &page : mainPages())
        routes.push_back({page.routeName, page.path, true, builderOf(page)});
    routes.push_back({routeNames::login, QStringLiteral("/login"), false,
                      [&session](const CvParameters &parameters, QWidget *parent) -> QWidget * {
                          return new LoginWidget(session, parent);
                      }});
    routes.push_back(simpleRoute<OnboardingWidget>(session, routeNames::onboarding, "/onboarding", false));
    // The router pointer is captured by copy, since the handler runs after this function has
    // returned.
    session.requests().handle<GoToPageRequest>(router, [router](GoToPageRequest request) { return showPage(router, request.name); });
    return router;
}
