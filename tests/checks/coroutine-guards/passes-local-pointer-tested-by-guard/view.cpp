// A local pointer taken from a member is used after the guard of its owner is tested.
#include <QCoroTask>
#include <QLabel>
#include <QPointer>

QCoro::Task<QString> fetchTitle();

class TitleView final : public QWidget
{
    QCoro::Task<> load();
    QLabel *m_title = nullptr;
};

QCoro::Task<> TitleView::load()
{
    const QPointer<TitleView> self(this);
    QLabel *title = m_title;
    const QString text = co_await fetchTitle();
    if (!self)
        co_return;
    title->setText(text);
}
