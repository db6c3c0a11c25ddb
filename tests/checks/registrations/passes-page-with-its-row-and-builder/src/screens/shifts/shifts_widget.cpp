// A page that goes to others by a route constant or by the routeName of a page's row, never by a
// literal text.
ShiftsWidget::ShiftsWidget(CvSession &session, QWidget *parent)
    : PageFrame(session, routeNames::shifts, false, []() -> QCoro::Task<> { co_return; }, parent)
{
    router->pushNamed(routeNames::registration);
    router->pushNamed(QString(page->routeName));
    GoToPageRequest next{.name = nextPage->routeName};
}
