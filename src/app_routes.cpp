/*
 * Builds the route table and the router that works on it. Each route pairs a name and a path with
 * a function that creates the page on the session, which is captured by reference and so has to
 * outlive the router. The main pages come from mainPages(), while the sign-in pages and the start
 * route are written out here. The first navigation comes last, once the routes and the page
 * request handler are in place.
 */
#include "app_routes.h"

#include "app_pages.h"

#include "kit/nav/app_state_notifier.h"
#include "kit/router/cv_router.h"
#include "screens/auth/login_widget.h"
#include "screens/auth/onboarding_widget.h"
#include "screens/auth/register_widget.h"
#include "session/cv_session.h"
#include "session/page_request.h"
#include "session/route_names.h"
#include "session/screen_requests.h"
#include "ui/navigation/main_pages.h"

#include <QPointer>

namespace {
// A missing or null parameter gives none; other types go through QVariant::toString, so the number
// 5 becomes the text 5.
std::optional<QString> textParam(const CvParameters &parameters, const QString &name)
{
    const QVariant value = parameters.getParam(name);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

template <typename Page>
CvRoute simpleRoute(CvSession &session, QLatin1StringView name, const char *path, bool requiresSignIn)
{
    return {
        name, QString::fromLatin1(path), requiresSignIn,
        [&session](const CvParameters &, QWidget *parent) -> QWidget * { return new Page(session, parent); }};
}

// QCoro starts a task at once, so the navigation happens during the call; the co_return only makes
// this a coroutine with a task to return.
QCoro::Task<> showPage(QPointer<CvRouter> router, QString name)
{
    if (router)
        router->goNamed(name);
    co_return;
}

} // namespace

CvRouter *createRouter(CvSession &session, QWidget *parent)
{
    AppStateNotifier &notifier = session.routeState();
    std::vector<CvRoute> routes;
    // The start route is open without sign-in because it serves both states: its builder asks
    // loggedIn() each time it runs and picks the home page or the onboarding.
    CvRoute initialize{QStringLiteral("_initialize"), QStringLiteral("/"), false,
                       [&session, home = mainPageBuilder(routeNames::home)](const CvParameters &,
                                                                            QWidget *parent) -> QWidget * {
                           if (session.routeState().loggedIn())
                               return home(session, parent);
                           return new OnboardingWidget(session, parent);
                       }};
    // The same location stands for a different page after signing in or out, so the route is
    // marked as depending on that state.
    initialize.dependsOnSignIn = true;
    routes.push_back(std::move(initialize));
    // The main pages come from their table, with their entries in the navigation.
    for (const MainPage &page : mainPages()) {
        MainPageBuilder build = mainPageBuilder(page.routeName);
        // Every row of the page table needs an entry in mainPageBuilder; a debug build stops here
        // when one is missing.
        Q_ASSERT(build);
        routes.push_back({page.routeName, page.path, true,
                          [&session, build = std::move(build)](const CvParameters &, QWidget *parent) {
                              return build(session, parent);
                          }});
    }
    routes.push_back({routeNames::login, QStringLiteral("/login"), false,
                      [&session](const CvParameters &parameters, QWidget *parent) -> QWidget * {
                          return new LoginWidget(session, textParam(parameters, QStringLiteral("email")),
                                                 parent);
                      }});
    routes.push_back({routeNames::registration, QStringLiteral("/register"), false,
                      [&session](const CvParameters &parameters, QWidget *parent) -> QWidget * {
                          return new RegisterWidget(session, textParam(parameters, QStringLiteral("email")),
                                                    parent);
                      }});
    routes.push_back(simpleRoute<OnboardingWidget>(session, routeNames::onboarding, "/onboarding", false));

    auto *router = new CvRouter(notifier, std::move(routes), QStringLiteral("_initialize"), parent);
    // A page asked for by name from anywhere below the window (a role chosen in a card over it,
    // a link to the settings) is shown by this router while it lives.
    session.requests().handle<GoToPageRequest>(
        router, [router](GoToPageRequest request) { return showPage(router, std::move(request.name)); });
    router->go(QStringLiteral("/"));
    return router;
}
