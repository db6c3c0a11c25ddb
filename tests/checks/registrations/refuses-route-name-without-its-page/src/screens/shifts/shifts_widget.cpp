// A page that also looks up its own main page row by its route name.
ShiftsWidget::ShiftsWidget(CvSession &session, QWidget *parent)
    : PageFrame(session, routeNames::shifts, false, []() -> QCoro::Task<> { co_return; }, parent)
{
    const MainPage *row = mainPageNamed(routeNames::shifts);
}
