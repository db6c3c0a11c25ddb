// A lambda that captures `this` tests a guard after its wait: its own init-capture, or the
// enclosing function's guard captured by a default capture of either kind; a lambda that does
// not capture `this` has no members, whatever its names.
#include <QCoroTask>
#include <QLabel>
#include <QPointer>

#include <functional>

QCoro::Task<QString> fetchTitle();
void record(const QString &, int);

class TitleView final : public QWidget
{
    Q_OBJECT

    void start();

signals:
    void refreshed();

private:
    QLabel *m_title = nullptr;
    std::function<QCoro::Task<>()> m_load;
    std::function<QCoro::Task<>()> m_reload;
    std::function<QCoro::Task<>()> m_refresh;
    std::function<QCoro::Task<>(QString)> m_count;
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
    m_count = [](QString m_title) -> QCoro::Task<> {
        co_await fetchTitle();
        const int width = 3;
        record(m_title, width);
    };
}
