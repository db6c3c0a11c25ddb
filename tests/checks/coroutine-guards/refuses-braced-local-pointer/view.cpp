// A local pointer taken from a member with braces, in a member coroutine and in a lambda, is that
// member under another name: used after a wait it takes the guard.
#include <QCoroTask>
#include <QLabel>

QCoro::Task<QString> fetchTitle();

class TitleView final : public QWidget
{
public:
    QCoro::Task<> load();
    void start();

private:
    QLabel *m_title = nullptr;
};

QCoro::Task<> TitleView::load()
{
    QLabel *title{m_title};
    const QString text = co_await fetchTitle();
    title->setText(text);
}

void TitleView::start()
{
    connect(this, &QWidget::show, this, [this]() -> QCoro::Task<> {
        QLabel *const title{m_title};
        co_await fetchTitle();
        title->clear();
    });
}
