// A lambda coroutine that captures `this`, by name or by a default capture of either kind, uses
// the view after its wait: its members, a member of Qt's base class, a signal and `this` itself.
class TitleView final : public QWidget
{
    void start();
    QLabel *m_title = nullptr;
};

void TitleView::start()
{
    m_load = [this]() -> QCoro::Task<> {
        const QString text = co_await fetchTitle();
        m_title->setText(text);
    };
    m_reload = [&]() -> QCoro::Task<> {
        co_await fetchTitle();
        update();
    };
    m_refresh = [=]() -> QCoro::Task<> {
        co_await fetchTitle();
        emit refreshed();
    };
    m_forget = [this]() -> QCoro::Task<> {
        co_await fetchTitle();
        forgetView(this);
    };
}
