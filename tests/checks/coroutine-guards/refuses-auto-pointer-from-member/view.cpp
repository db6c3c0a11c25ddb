// `auto` of a pointer member is a pointer too.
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
    auto title = m_title;
    const QString text = co_await fetchTitle();
    title->setText(text);
}
