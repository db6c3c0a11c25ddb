// A lambda coroutine that captures `this`, by name or by a default capture of either kind, uses
// the view after its wait: its members, a member of Qt's base class, a signal and `this` itself.
#include <QCoroTask>
#include <QLabel>

#include <functional>

QCoro::Task<QString> fetchTitle();
void forgetView(QWidget *);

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
    std::function<QCoro::Task<>()> m_forget;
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
