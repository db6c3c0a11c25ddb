// A static coroutine defined in its class's body has no `this` (also one whose declaration starts
// with an attribute); one that is not tests its guard.
#pragma once

#include <QCoroTask>
#include <QLabel>
#include <QPointer>

QCoro::Task<QString> fetchTitle();
QCoro::Task<QString> fetchTitleOf(QString branch);
void record(const QString &);

class TitleView final : public QWidget
{
public:
    static QCoro::Task<QString> fetchDefault(QString branch)
    {
        const QString m_title = co_await fetchTitleOf(branch);
        record(m_title);
        co_return m_title.trimmed();
    }

    [[nodiscard]] static QCoro::Task<> refreshAll(QString branch)
    {
        const QString text = co_await fetchTitleOf(branch);
        record(text);
    }

    QCoro::Task<> load()
    {
        const QPointer<TitleView> self(this);
        const QString text = co_await fetchTitle();
        if (!self)
            co_return;
        m_title->setText(text);
    }

private:
    QLabel *m_title = nullptr;
};
