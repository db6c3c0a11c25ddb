#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace gateway {

// The memory that the request bodies read into memory may take, one budget for the whole gateway
// whatever the number of clients: a body is given its room before its first byte is read and
// gives it back once its request has been answered, or has failed, or its connection has ended.
//
// A body of at most `smallBody` bytes is charged its length: the application's bodies are all
// such, and `keptForSmall` of the budget is for them alone, which the connections' bound keeps
// them within (1,000 connections of 64 KiB each fit 64 MiB), so that they never wait behind large
// ones. Their handling, on the workers, takes at most a few times as much again, for as many as
// there are workers. A larger body is charged what it holds at most from its first byte to its
// answer: three times its length (the body, its copy for the database and the database
// connection's buffer, which holds it while it is sent) and what its parse may take besides, 32
// bytes a byte of body (a body of small values) and 10 MiB at most (the bound on a body's values).
//
// A body that finds no room waits for it, in the order the bodies came; a small one passes the
// large ones waiting, whose room it does not take. A body that grows as it arrives (chunked) takes
// room as it grows, at once or not at all: it holds what it has read, so it does not wait.
class BodyBudget final
{
public:
    // Room held for one body; given back when the last copy goes.
    class Room final
    {
    public:
        ~Room();
        Room(const Room &) = delete;
        Room &operator=(const Room &) = delete;

        std::uint64_t charge() const { return m_charge; }

    private:
        friend class BodyBudget;
        Room(BodyBudget &budget, std::uint64_t charge, bool large)
            : m_budget(budget), m_charge(charge), m_large(large)
        {
        }

        BodyBudget &m_budget;
        std::uint64_t m_charge;
        bool m_large;
    };
    using Ready = std::function<void(std::shared_ptr<Room>)>;

    // What take() did: room given at once, a place in the queue (its ticket), or neither when
    // the body could never fit, not even alone.
    struct Taken {
        std::shared_ptr<Room> room;
        std::uint64_t ticket = 0;
    };

    BodyBudget(std::uint64_t capacity, std::uint64_t keptForSmall, std::uint64_t smallBody);
    BodyBudget(const BodyBudget &) = delete;
    BodyBudget &operator=(const BodyBudget &) = delete;

    // What a body of `length` bytes is charged.
    std::uint64_t chargeOf(std::uint64_t length) const;

    // Room for a body of `length` bytes: given at once when it fits and no body that came earlier
    // waits for room of its kind; otherwise `ready` is queued, and called with the room once there
    // is, on the thread that gave room back (outside the budget's lock).
    Taken take(std::uint64_t length, Ready ready);
    // A waiting body gives up its place; false when it has none (its room is on its way to ready).
    bool withdraw(std::uint64_t ticket);
    // More room for a body that grows as it arrives, to cover `length` bytes: true once `room`
    // does; false, with nothing changed, when it does not fit now or bodies of its kind wait.
    bool grow(Room &room, std::uint64_t length);
    // The charges of the rooms held.
    std::uint64_t held() const;
    // The waiting bodies are dropped; their ready is never called.
    void stop();

private:
    struct Waiter {
        std::uint64_t ticket;
        std::uint64_t charge;
        bool large;
        Ready ready;
    };
    using Granted = std::deque<std::pair<std::shared_ptr<Room>, Ready>>;

    bool isLarge(std::uint64_t length) const { return length > m_smallBody; }
    // Under the lock.
    bool fits(std::uint64_t charge, bool large) const;
    bool waiting(bool large) const;
    Granted serveWaiting();
    void giveBack(std::uint64_t charge, bool large);

    const std::uint64_t m_capacity;
    const std::uint64_t m_keptForSmall;
    const std::uint64_t m_smallBody;
    mutable std::mutex m_mutex;
    std::uint64_t m_held = 0;
    std::uint64_t m_heldLarge = 0;
    std::uint64_t m_nextTicket = 0;
    std::deque<Waiter> m_waiting;
};

} // namespace gateway
