// A guard made by QPointer(this), its type deduced.
#include <QCoroTask>
#include <QLabel>
#include <QPointer>

QCoro::Task<QString> fetchTitle();

class TitleView final : public QWidget
{
    QCoro::Task<> load();
    QLabel *m_title = nullptr;
};

QCoro::Task<> TitleView::load()
{
    const auto self = QPointer(this);
    const QString text = co_await fetchTitle();
    if (!self)
        co_return;
    m_title->setText(text);
}
