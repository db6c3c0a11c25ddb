// A lambda's guard: an init-capture made by QPointer, or the enclosing function's guard captured.
#include <QCoroTask>
#include <QLabel>
#include <QPointer>

#include <functional>

QCoro::Task<QString> fetchTitle();

class TitleView final : public QWidget
{
    void start();
    QLabel *m_title = nullptr;
    std::function<QCoro::Task<>()> m_load;
    std::function<QCoro::Task<>()> m_reload;
};

void TitleView::start()
{
    // Without a captured `this`, the label is reachable only through self, which turns null once
    // the view is destroyed.
    m_load = [self = QPointer(this)]() -> QCoro::Task<> {
        const QString text = co_await fetchTitle();
        if (!self)
            co_return;
        self->m_title->setText(text);
    };
    const QPointer<TitleView> guard(this);
    // The closure takes a copy of guard, since the local one ends with start() while m_reload may
    // be called later.
    m_reload = [this, guard]() -> QCoro::Task<> {
        const QString text = co_await fetchTitle();
        if (!guard)
            co_return;
        m_title->setText(text);
    };
}
