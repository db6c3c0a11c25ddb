#pragma once

#include <memory>

// What a coroutine of an object that is not a QObject checks after each co_await, as a QPointer
// to `this` is for a QObject: a task's coroutine outlives the object that started it (destroying
// the task does not end a coroutine that waits), so it takes a watch before it first waits and
// ends once the watch says the object has gone.
//
//   const LifetimeGuard::Watch alive = m_lifetime.watch();
//   co_await step();
//   if (!alive)
//       co_return;
//
// Declare it as the object's last member: it goes first, so that a watch reads gone while the
// other members are being destroyed. A copy of the object is another object, with a guard of
// its own.
class LifetimeGuard final
{
public:
    class Watch final
    {
    public:
        explicit operator bool() const { return !m_alive.expired(); }

    private:
        friend class LifetimeGuard;
        explicit Watch(std::weak_ptr<const bool> alive) : m_alive(std::move(alive)) {}

        std::weak_ptr<const bool> m_alive;
    };

    LifetimeGuard() = default;
    LifetimeGuard(const LifetimeGuard &) : LifetimeGuard() {}
    LifetimeGuard &operator=(const LifetimeGuard &) { return *this; }

    Watch watch() const { return Watch(m_alive); }

private:
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};
