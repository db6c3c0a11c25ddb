// Each text a page's name may be written as, where its name's constant belongs.
HomeWidget::HomeWidget(CvSession &session, QWidget *parent)
    : PageFrame(
          session, routeNames::home, false, []() -> QCoro::Task<> { co_return; }, parent)
{
    router->goNamed(QString::fromLatin1("Settings"));
    router->goNamed(QString::fromUtf8("Settings"));
    router->pushNamed(QString("Settings"));
    router->pushNamed(QLatin1String("Settings"));
    router->pushNamed("Settings");
    router->pushNamed(u8"Settings");
    router->pushNamed(U"Settings");
    router->pushNamed(L"Settings");
    router->goNamed(QStringLiteral("Settings"));
    GoToPageRequest settings{.name = "Settings"};
    goNamedAuth(router, "Login", true);
}
