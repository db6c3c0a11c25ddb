// A guard dereferenced before it is tested.
#include <QCoroTask>
#include <QLabel>
#include <QPointer>

// load() takes a QPointer to the view, waits for fetchTitle(), then reaches m_title through that
// pointer to set the text.
QCoro::Task<QString> fetchTitle();

class TitleView final : public QWidget
{
    QCoro::Task<> load();
    QLabel *m_title = nullptr;
};

QCoro::Task<> TitleView::load()
{
    const QPointer<TitleView> self(this);
    const QString text = co_await fetchTitle();
    self->m_title->setText(text);
}
