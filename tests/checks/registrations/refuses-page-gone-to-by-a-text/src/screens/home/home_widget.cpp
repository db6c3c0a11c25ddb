// Each way of going to a page by a text where its name's constant belongs.
HomeWidget::HomeWidget(CvSession &session, QWidget *parent)
    : PageFrame(
          session, routeNames::home, false, []() -> QCoro::Task<> { co_return; }, parent)
{
    router->pushNamed(QStringLiteral("Settings"));
    router->goNamed(u"Settings"_s);
    GoToPageRequest settings{.name = QStringLiteral("Settings")};
    goNamedAuth(router, QLatin1StringView("Login"), true);
}
