// What a guard hands out (`guard.data()`) is a raw pointer: it does not become null
// when its object goes, so used after a wait it is no guard, whatever its type is written as.
#include <QCoroTask>
#include <QLabel>
#include <QPointer>

QCoro::Task<QString> fetchTitle();

class TitleView final : public QWidget
{
public:
    QCoro::Task<> load();
    QCoro::Task<> reload();

private:
    QLabel *m_title = nullptr;
};

QCoro::Task<> TitleView::load()
{
    const QPointer<TitleView> guard(this);
    auto view = guard.data();
    co_await fetchTitle();
    view->update();
}

QCoro::Task<> TitleView::reload()
{
    const QPointer<TitleView> guard(this);
    TitleView *view = guard.data();
    co_await fetchTitle();
    if (!guard)
        co_return;
    view->update();
}
