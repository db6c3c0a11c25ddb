// The guard of every form, tested after each wait before what it guards.
#include <QCoroTask>
#include <QLabel>
#include <QPointer>

// Three coroutines wait for fetchTitle() and write to m_title only while a QPointer taken before
// the wait still points to the view.
QCoro::Task<QString> fetchTitle();

class TitleView final : public QWidget
{
    QCoro::Task<> load();
    QCoro::Task<> loadThenShow();
    QCoro::Task<> loadWhileShown();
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

QCoro::Task<> TitleView::loadThenShow()
{
    QPointer<TitleView> self(this);
    const QString text = co_await fetchTitle();
    if (self && !text.isEmpty())
        m_title->setText(text);
}

QCoro::Task<> TitleView::loadWhileShown()
{
    QPointer self(this);
    for (int round = 0; round < 3; ++round) {
        const QString text = co_await fetchTitle();
        // The test sits inside the loop because each of the three rounds waits again and the view
        // may go during any of them.
        if (self == nullptr)
            co_return;
        m_title->setText(text);
    }
}
