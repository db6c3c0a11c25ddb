// A lambda that captures `this` tests a guard after its wait: its own init-capture, or the
// enclosing function's guard captured by a default capture of either kind; a lambda that does
// not capture `this` has no members, whatever its names.
class TitleView final : public QWidget
{
    void start();
    QLabel *m_title = nullptr;
};

void TitleView::start()
{
    m_load = [this, self = QPointer(this)]() -> QCoro::Task<> {
        const QString text = co_await fetchTitle();
        if (!self)
            co_return;
        m_title->setText(text);
    };
    const QPointer<TitleView> guard(this);
    m_reload = [&]() -> QCoro::Task<> {
        co_await fetchTitle();
        if (!guard)
            co_return;
        update();
    };
    m_refresh = [=]() -> QCoro::Task<> {
        co_await fetchTitle();
        if (guard)
            emit refreshed();
    };
    m_count = [](QString text) -> QCoro::Task<> {
        co_await fetchTitle();
        update(text);
        const int width = text.size();
        resize(width);
    };
}
