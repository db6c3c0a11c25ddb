// An init-capture of a member holds what the member held, and goes with the view.
#include <QCoroTask>
#include <QLabel>

#include <functional>

QCoro::Task<QString> fetchTitle();

class TitleView final : public QWidget
{
    void start();
    QLabel *m_title = nullptr;
    std::function<QCoro::Task<>()> m_load;
};

void TitleView::start()
{
    m_load = [t = m_title]() -> QCoro::Task<> {
        const QString text = co_await fetchTitle();
        t->setText(text);
    };
}
