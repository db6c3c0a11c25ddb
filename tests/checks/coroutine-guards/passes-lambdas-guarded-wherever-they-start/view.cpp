// A lambda is read as one wherever it starts: handed first or later to a call, assigned, as a
// statement of its own, returned, awaited where it is made, its guard an init-capture of the
// enclosing function's guard.
#include <QCoroTask>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <functional>

QCoro::Task<QString> fetchTitle();
void run(const std::function<QCoro::Task<>()> &);
void run(QPushButton *, const std::function<QCoro::Task<>()> &);

class TitleView final : public QWidget
{
    void start();
    std::function<QCoro::Task<>()> loader();
    QCoro::Task<> reload();
    QLabel *m_title = nullptr;
    QPushButton *m_button = nullptr;
    std::function<QCoro::Task<>()> m_load;
};

void TitleView::start()
{
    run([this, self = QPointer(this)]() -> QCoro::Task<> {
        co_await fetchTitle();
        if (self)
            m_title->clear();
    });
    run(m_button, [this, self = QPointer(this)]() -> QCoro::Task<> {
        co_await fetchTitle();
        if (self)
            m_title->clear();
    });
    const QPointer<TitleView> guard(this);
    m_load = [this, alive = guard]() -> QCoro::Task<> {
        co_await fetchTitle();
        if (alive)
            m_title->clear();
    };
    {
        [this, self = QPointer(this)]() -> QCoro::Task<> {
            co_await fetchTitle();
            if (self)
                m_title->clear();
        }();
    }
    m_title->show();
    [this, self = QPointer(this)]() -> QCoro::Task<> {
        co_await fetchTitle();
        if (self)
            m_title->clear();
    }();
}

std::function<QCoro::Task<>()> TitleView::loader()
{
    return [this, self = QPointer(this)]() -> QCoro::Task<> {
        co_await fetchTitle();
        if (self)
            m_title->clear();
    };
}

QCoro::Task<> TitleView::reload()
{
    co_await [this, alive = QPointer(this)]() -> QCoro::Task<> {
        co_await fetchTitle();
        if (alive)
            m_title->clear();
    }();
}
