// What a coroutine is handed and does not own: a pointer parameter, a const reference to one of
// the sources' QObjects, a reference capture by name, the reference parameter a default `&`
// capture reaches, a pointer parameter copied by a default `=` capture, a reference init-capture.
#include "session/cv_session.h"

#include <QCoroTask>
#include <QLabel>

QCoro::Task<QString> fetchTitle();

class TitleView final : public QWidget
{
    QLabel *m_title = nullptr;
};

QCoro::Task<> fillLabel(QLabel *label)
{
    const QString text = co_await fetchTitle();
    label->setText(text);
}

QCoro::Task<> readView(const TitleView &view)
{
    co_await fetchTitle();
    view.isVisible();
}

void start(CvSession &session, QLabel *label)
{
    auto byName = [&session]() -> QCoro::Task<> {
        co_await fetchTitle();
        session.auth().forget();
    };
    auto byDefault = [&]() -> QCoro::Task<> {
        co_await fetchTitle();
        session.auth().forget();
    };
    auto copied = [=]() -> QCoro::Task<> {
        co_await fetchTitle();
        label->clear();
    };
    auto initialised = [&auth = session.auth()]() -> QCoro::Task<> {
        co_await fetchTitle();
        auth.forget();
    };
}
