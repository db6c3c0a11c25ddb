/*
 * Serves repeated checks of one token from a map that threads share under a mutex, and passes a
 * token it does not hold to the signature check.
 */
#include "verified_tokens.h"

#include <chrono>

namespace gateway {

namespace {

bool expired(const nlohmann::json &claims)
{
    const auto exp = claims.find("exp");
    if (exp == claims.end() || !exp->is_number())
        return false;
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // The second named by exp already counts as expired: with exp 1000, the token is refused from
    // 1000 on, not from 1001.
    return exp->get<double>() <= static_cast<double>(now);
}

} // namespace

std::shared_ptr<const VerifiedTokens::Verified> VerifiedTokens::verify(const std::string &token,
                                                                       std::string &reason)
{
    {
        std::lock_guard lock(m_mutex);
        const auto known = m_tokens.find(token);
        if (known != m_tokens.end()) {
            if (!expired(known->second->claims))
                return known->second;
            m_tokens.erase(known);
            reason = "JWT expired";
            return nullptr;
        }
    }
    // Runs without the lock, so a slow check holds up no lookup. Two threads may therefore both
    // check one new token; emplace then keeps the entry that came first.
    auto claims = m_jwt.verify(token, reason);
    if (!claims)
        return nullptr;
    auto verified = std::make_shared<Verified>();
    verified->claimsText = claims->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    verified->claims = std::move(*claims);
    std::lock_guard lock(m_mutex);
    if (m_tokens.size() >= kCapacity)
        m_tokens.clear();
    m_tokens.emplace(token, verified);
    return verified;
}

} // namespace gateway
