// isNull() tests a guard either way.
#include <QCoroTask>
#include <QLabel>
#include <QPointer>

QCoro::Task<QString> fetchTitle();

class TitleView final : public QWidget
{
    QCoro::Task<> load();
    QCoro::Task<> loadIfShown();
    QLabel *m_title = nullptr;
};

QCoro::Task<> TitleView::load()
{
    const QPointer<TitleView> guard(this);
    const QString text = co_await fetchTitle();
    // Leaving here covers every line below, so any later use of a member needs no second test
    // until another wait.
    if (guard.isNull())
        co_return;
    m_title->setText(text);
}

QCoro::Task<> TitleView::loadIfShown()
{
    const QPointer<TitleView> guard(this);
    const QString text = co_await fetchTitle();
    // Only the guarded statement may touch members; a line added after it would run unguarded.
    if (!guard.isNull())
        m_title->setText(text);
}
