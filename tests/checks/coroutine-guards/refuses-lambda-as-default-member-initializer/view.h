// A lambda written as a member's default initializer belongs to its class: one that captures
// `this` uses the view after its wait, unless a guard of its own is tested.
#pragma once

#include <QCoroTask>
#include <QLabel>
#include <QPointer>

#include <functional>

QCoro::Task<QString> fetchTitle();

class TitleView final : public QWidget
{
    QLabel *m_title = nullptr;
    std::function<QCoro::Task<>()> m_reload = [this]() -> QCoro::Task<> {
        co_await fetchTitle();
        m_title->clear();
    };
    std::function<QCoro::Task<>()> m_load = [this, self = QPointer(this)]() -> QCoro::Task<> {
        co_await fetchTitle();
        if (!self)
            co_return;
        m_title->clear();
    };
};
