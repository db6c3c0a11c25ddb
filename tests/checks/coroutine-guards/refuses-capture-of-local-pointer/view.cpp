// A copy of a local pointer taken from a member is still that pointer.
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
    QLabel *title = m_title;
    m_load = [title]() -> QCoro::Task<> {
        const QString text = co_await fetchTitle();
        title->setText(text);
    };
}
