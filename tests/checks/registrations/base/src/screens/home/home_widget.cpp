// A page that names its own route and the pages it goes to by routeNames constants, whether
// through the router, a request or goNamedAuth.
HomeWidget::HomeWidget(CvSession &session, QWidget *parent)
    : PageFrame(
          session, routeNames::home, false, []() -> QCoro::Task<> { co_return; }, parent)
{
    router->pushNamed(routeNames::settings);
    GoToPageRequest settings{.name = routeNames::settings};
    goNamedAuth(router, routeNames::login, true);
}
