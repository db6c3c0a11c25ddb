// What a coroutine is handed and does not own, by its type: a const reference to one of the
// sources' QObjects, a reference, a sign-in scope by reference that hands out its session; a local
// reference to a member; a reference to a value the caller keeps.
#include "session/sign_in_scope.h"

#include <QCoroTask>
#include <QLabel>

QCoro::Task<QString> fetchTitle();

class TitleView final : public QWidget
{
public:
    QCoro::Task<> reload();

private:
    QLabel *m_title = nullptr;
};

QCoro::Task<> readSession(const CvSession &session)
{
    co_await fetchTitle();
    session.signedIn();
}

QCoro::Task<> forgetSession(CvSession &session)
{
    co_await fetchTitle();
    session.auth().forget();
}

QCoro::Task<> synchronise(const SignInScope &scope)
{
    co_await fetchTitle();
    scope.session().auth().forget();
}

QCoro::Task<> TitleView::reload()
{
    auto &title = m_title;
    co_await fetchTitle();
    title->clear();
}

struct Rows
{
    void clear();
};

QCoro::Task<> clearRows(Rows &rows)
{
    co_await fetchTitle();
    rows.clear();
}
