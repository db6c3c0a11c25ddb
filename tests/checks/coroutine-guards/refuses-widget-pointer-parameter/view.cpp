// A widget a coroutine is handed by pointer may go while it waits: a member coroutine's
// parameter, a free function's, and one whose pointer type is named through an alias, which the
// text of the parameter does not show.
#include <QCoroTask>
#include <QLabel>

QCoro::Task<QString> fetchTitle();

using LabelHandle = QLabel *;

class TitleView final : public QWidget
{
public:
    QCoro::Task<> fill(QLabel *label);
};

QCoro::Task<> TitleView::fill(QLabel *label)
{
    const QString text = co_await fetchTitle();
    label->setText(text);
}

QCoro::Task<> hideAfterTitle(QWidget *widget)
{
    co_await fetchTitle();
    widget->hide();
}

QCoro::Task<> clearAfterTitle(LabelHandle label)
{
    co_await fetchTitle();
    label->clear();
}
