// What is no guard: `auto` of `this`, a member QPointer (it goes with the object), a QPointer
// parameter dereferenced before it is tested, a test that the guard is there which leaves.
#include <QCoroTask>
#include <QLabel>
#include <QPointer>

QCoro::Task<QString> fetchTitle();

class TitleView final : public QWidget
{
    QCoro::Task<> load();
    QCoro::Task<> reload();
    QCoro::Task<> refresh();
    QLabel *m_title = nullptr;
    QPointer<QLabel> m_guard;
};

QCoro::Task<> TitleView::load()
{
    auto self = this;
    co_await fetchTitle();
    self->m_title->clear();
}

QCoro::Task<> TitleView::reload()
{
    co_await fetchTitle();
    if (!m_guard)
        co_return;
    m_title->clear();
}

QCoro::Task<> showTitle(QPointer<QLabel> label)
{
    co_await fetchTitle();
    label->clear();
}

QCoro::Task<> TitleView::refresh()
{
    const QPointer<TitleView> self(this);
    co_await fetchTitle();
    if (!self.isNull())
        co_return;
    m_title->clear();
}
