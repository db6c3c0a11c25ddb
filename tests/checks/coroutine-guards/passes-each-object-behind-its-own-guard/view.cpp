// Each object a coroutine uses after a wait behind a guard made from it: the view's and a widget
// it was handed tested together, a local pointer taken from that widget behind the widget's
// guard, a guard of the widget captured by a lambda, and the session behind its own guard.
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
    QCoro::Task<> fillParent(QLabel *label);
    void start(QLabel *label);

private:
    QLabel *m_title = nullptr;
    QPushButton *m_button = nullptr;
};

QCoro::Task<> TitleView::fill(QLabel *label)
{
    const QPointer<TitleView> self(this);
    const QPointer<QLabel> shown(label);
    const QString text = co_await fetchTitle();
    if (!self || !shown)
        co_return;
    m_title->setText(text);
    label->setText(text);
}

QCoro::Task<> TitleView::fillParent(QLabel *label)
{
    QWidget *parent = label->parentWidget();
    const QPointer<QLabel> shown(label);
    co_await fetchTitle();
    if (shown)
        parent->update();
}

void TitleView::start(QLabel *label)
{
    connect(m_button, &QPushButton::clicked, this, [shown = QPointer(label), label]() -> QCoro::Task<> {
        co_await fetchTitle();
        if (!shown)
            co_return;
        label->clear();
    });
}

QCoro::Task<> signOut(CvSession &session)
{
    const QPointer<CvSession> alive(&session);
    co_await fetchTitle();
    if (alive)
        session.auth().forget();
}
