// A raw pointer to `this` is no guard: it does not become null when the view goes, so testing
// it tests nothing.
#include <QCoroTask>
#include <QLabel>

QCoro::Task<QString> fetchTitle();

class TitleView final : public QWidget
{
    QCoro::Task<> load();
    QLabel *m_title = nullptr;
};

QCoro::Task<> TitleView::load()
{
    auto *self = this;
    const QString text = co_await fetchTitle();
    if (!self)
        co_return;
    self->m_title->setText(text);
}
