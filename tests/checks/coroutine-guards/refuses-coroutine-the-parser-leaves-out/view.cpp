// A coroutine the parser gives no body of (a part the preprocessor leaves out for this build) is
// refused, since the check cannot read it: the text alone would not know what it uses.
#include <QCoroTask>
#include <QLabel>

QCoro::Task<QString> fetchTitle();

class TitleView final : public QWidget
{
    QCoro::Task<> load();
    QLabel *m_title = nullptr;
};

#ifdef ON_ANOTHER_SYSTEM
QCoro::Task<> TitleView::load()
{
    co_await fetchTitle();
    m_title->clear();
}
#endif
