// A local pointer taken from a member is as gone as the member when the view goes.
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
    QLabel *title = m_title;
    const QString text = co_await fetchTitle();
    title->setText(text);
}
