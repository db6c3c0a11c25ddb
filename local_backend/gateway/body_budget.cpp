#include "body_budget.h"

#include <algorithm>

namespace gateway {

namespace {

// A large body's handling holds it three times: the body, its copy for the database and the
// database connection's buffer. Its parse takes besides up to some 25 bytes a byte of body (a body
// of many small values), within the bound on a body's values.
constexpr std::uint64_t kCopies = 3;
constexpr std::uint64_t kParsePerByte = 32;
constexpr std::uint64_t kParseAtMost = 10 * 1024 * 1024;

} // namespace

BodyBudget::Room::~Room()
{
    m_budget.giveBack(m_charge, m_large);
}

BodyBudget::BodyBudget(std::uint64_t capacity, std::uint64_t keptForSmall, std::uint64_t smallBody)
    : m_capacity(capacity), m_keptForSmall(std::min(keptForSmall, capacity)), m_smallBody(smallBody)
{
}

std::uint64_t BodyBudget::chargeOf(std::uint64_t length) const
{
    if (!isLarge(length))
        return length;
    return kCopies * length + std::min(kParseAtMost, kParsePerByte * length);
}

bool BodyBudget::fits(std::uint64_t charge, bool large) const
{
    if (m_held + charge > m_capacity)
        return false;
    return !large || m_heldLarge + charge <= m_capacity - m_keptForSmall;
}

bool BodyBudget::waiting(bool large) const
{
    return std::any_of(m_waiting.begin(), m_waiting.end(),
                       [large](const Waiter &w) { return w.large == large; });
}

BodyBudget::Taken BodyBudget::take(std::uint64_t length, Ready ready)
{
    const bool large = isLarge(length);
    const std::uint64_t charge = chargeOf(length);
    std::lock_guard lock(m_mutex);
    if (charge > (large ? m_capacity - m_keptForSmall : m_capacity))
        return {};
    if (!waiting(large) && fits(charge, large)) {
        m_held += charge;
        m_heldLarge += large ? charge : 0;
        return {std::shared_ptr<Room>(new Room(*this, charge, large)), 0};
    }
    const std::uint64_t ticket = ++m_nextTicket;
    m_waiting.push_back({ticket, charge, large, std::move(ready)});
    return {nullptr, ticket};
}

bool BodyBudget::withdraw(std::uint64_t ticket)
{
    Granted granted;
    bool found = false;
    {
        std::lock_guard lock(m_mutex);
        const auto at = std::find_if(m_waiting.begin(), m_waiting.end(),
                                     [ticket](const Waiter &w) { return w.ticket == ticket; });
        if (at != m_waiting.end()) {
            found = true;
            m_waiting.erase(at);
            // The first of its kind that waited no longer holds up those behind it.
            granted = serveWaiting();
        }
    }
    for (auto &[room, ready] : granted)
        if (ready)
            ready(std::move(room));
    return found;
}

bool BodyBudget::grow(Room &room, std::uint64_t length)
{
    const bool large = isLarge(length);
    const std::uint64_t charge = chargeOf(length);
    if (charge <= room.m_charge)
        return true;
    std::lock_guard lock(m_mutex);
    if (waiting(large))
        return false;
    // Fits in place of what the room holds now.
    m_held -= room.m_charge;
    m_heldLarge -= room.m_large ? room.m_charge : 0;
    const bool fit = fits(charge, large);
    if (fit) {
        room.m_charge = charge;
        room.m_large = large;
    }
    m_held += room.m_charge;
    m_heldLarge += room.m_large ? room.m_charge : 0;
    return fit;
}

std::uint64_t BodyBudget::held() const
{
    std::lock_guard lock(m_mutex);
    return m_held;
}

BodyBudget::Granted BodyBudget::serveWaiting()
{
    // In order, each kind behind the first of it that does not fit.
    Granted granted;
    bool blocked[2] = {false, false};
    for (auto at = m_waiting.begin(); at != m_waiting.end() && !(blocked[0] && blocked[1]);) {
        bool &kindBlocked = blocked[at->large ? 1 : 0];
        if (kindBlocked || !fits(at->charge, at->large)) {
            kindBlocked = true;
            ++at;
            continue;
        }
        m_held += at->charge;
        m_heldLarge += at->large ? at->charge : 0;
        granted.emplace_back(std::shared_ptr<Room>(new Room(*this, at->charge, at->large)),
                             std::move(at->ready));
        at = m_waiting.erase(at);
    }
    return granted;
}

void BodyBudget::giveBack(std::uint64_t charge, bool large)
{
    Granted granted;
    {
        std::lock_guard lock(m_mutex);
        m_held -= charge;
        m_heldLarge -= large ? charge : 0;
        granted = serveWaiting();
    }
    for (auto &[room, ready] : granted)
        if (ready)
            ready(std::move(room));
}

void BodyBudget::stop()
{
    std::deque<Waiter> dropped;
    {
        std::lock_guard lock(m_mutex);
        dropped.swap(m_waiting);
    }
}

} // namespace gateway
