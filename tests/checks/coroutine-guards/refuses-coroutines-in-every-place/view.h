// A coroutine defined in its class's body or outside it (also const or noexcept ones), a lambda
// returned, one handed to a call and one awaited where it is made: each uses the view after its
// wait.
#pragma once

#include <QCoroTask>
#include <QLabel>
#include <QPushButton>

#include <functional>

QCoro::Task<QString> fetchTitle();
void run(QPushButton *, const std::function<QCoro::Task<>()> &);

class TitleView final : public QWidget
{
public:
    QCoro::Task<> load()
    {
        const QString text = co_await fetchTitle();
        m_title->setText(text);
    }

    std::function<QCoro::Task<>()> loader()
    {
        return [this]() -> QCoro::Task<> {
            co_await fetchTitle();
            m_title->clear();
        };
    }

    void start()
    {
        run(m_button, [this]() -> QCoro::Task<> {
            co_await fetchTitle();
            m_title->clear();
        });
    }

    QCoro::Task<> reload()
    {
        co_await [this]() -> QCoro::Task<> {
            co_await fetchTitle();
            m_title->clear();
        }();
    }

    QCoro::Task<> showTitle() const
    {
        co_await fetchTitle();
        m_title->show();
    }

    QCoro::Task<> hideTitle() noexcept(true)
    {
        co_await fetchTitle();
        m_title->hide();
    }

    QCoro::Task<> clearLater() noexcept(true);

private:
    QLabel *m_title = nullptr;
    QPushButton *m_button = nullptr;
};

QCoro::Task<> TitleView::clearLater() noexcept(true)
{
    co_await fetchTitle();
    m_title->clear();
}
