// An init-capture of `this` is `this` under another name.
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
    m_load = [self = this]() -> QCoro::Task<> {
        const QString text = co_await fetchTitle();
        self->m_title->setText(text);
    };
}
