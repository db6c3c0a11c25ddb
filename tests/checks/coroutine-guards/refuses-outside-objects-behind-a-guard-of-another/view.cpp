// A guard covers what it was made from: the view's guard tested after a wait does not cover a
// widget or a session the coroutine was handed (by pointer, by reference, captured by a lambda),
// and the session's guard does not cover the view.
#include "session/cv_session.h"

#include <QCoroTask>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

QCoro::Task<QString> fetchTitle();

class TitleView final : public QWidget
{
public:
    QCoro::Task<> fill(QLabel *label);
    QCoro::Task<> forget(CvSession &session);
    QCoro::Task<> signOut(CvSession &session);
    void start(QLabel *label);

private:
    QLabel *m_title = nullptr;
    QPushButton *m_button = nullptr;
};

QCoro::Task<> TitleView::fill(QLabel *label)
{
    const QPointer<TitleView> self(this);
    const QString text = co_await fetchTitle();
    if (!self)
        co_return;
    m_title->setText(text);
    label->setText(text);
}

QCoro::Task<> TitleView::forget(CvSession &session)
{
    const QPointer<TitleView> self(this);
    co_await fetchTitle();
    if (self)
        session.auth().forget();
}

QCoro::Task<> TitleView::signOut(CvSession &session)
{
    const QPointer<CvSession> alive(&session);
    co_await fetchTitle();
    if (!alive)
        co_return;
    session.auth().forget();
    m_title->clear();
}

void TitleView::start(QLabel *label)
{
    connect(m_button, &QPushButton::clicked, this, [this, self = QPointer(this), label]() -> QCoro::Task<> {
        co_await fetchTitle();
        if (!self)
            co_return;
        m_title->clear();
        label->clear();
    });
}
