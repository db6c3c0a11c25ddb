// A member used after a wait, with no guard at all, by a coroutine of a view whose class is in
// its header, as every view's is.
#include "view.h"

QCoro::Task<QString> fetchTitle();

QCoro::Task<> TitleView::load()
{
    const QString text = co_await fetchTitle();
    m_title->setText(text);
}
