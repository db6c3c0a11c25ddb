// A name is a guard only in the function that declares it as one: `self` is a QPointer in
// load() and a raw pointer in reload().
#include <QCoroTask>
#include <QLabel>
#include <QPointer>

QCoro::Task<QString> fetchTitle();

class TitleView final : public QWidget
{
    QCoro::Task<> load();
    QCoro::Task<> reload();
    QLabel *m_title = nullptr;
};

QCoro::Task<> TitleView::load()
{
    const QPointer<TitleView> self(this);
    const QString text = co_await fetchTitle();
    if (!self)
        co_return;
    m_title->setText(text);
}

QCoro::Task<> TitleView::reload()
{
    TitleView *self = this;
    const QString text = co_await fetchTitle();
    if (!self)
        co_return;
    self->m_title->setText(text);
}
