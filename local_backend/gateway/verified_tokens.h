#pragma once

#include "jwt.h"

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>

namespace gateway {

// The tokens whose signature has been checked, with their claims. A client sends the same token
// with every request until it is refreshed, so the signature (a keyed hash, the costliest part of
// a small request) is checked once per token; its expiry is checked every time.
class VerifiedTokens final
{
public:
    struct Verified {
        nlohmann::json claims;
        std::string claimsText; // the claims as one JSON text
    };

    explicit VerifiedTokens(const Jwt &jwt) : m_jwt(jwt) {}

    // The same answers as Jwt::verify, reason included.
    std::shared_ptr<const Verified> verify(const std::string &token, std::string &reason);

private:
    static constexpr std::size_t kCapacity = 4096; // then the cache starts over

    const Jwt &m_jwt;
    std::mutex m_mutex;
    std::unordered_map<std::string, std::shared_ptr<const Verified>> m_tokens;
};

} // namespace gateway
