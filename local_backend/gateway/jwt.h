#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace gateway {

// HS256 tokens: signing, and verification of signature, algorithm and expiry.
class Jwt final
{
public:
    explicit Jwt(std::string secret) : m_secret(std::move(secret)) {}

    std::string sign(const nlohmann::ordered_json &claims) const;

    // The claims of a valid token; otherwise nullopt and a reason ("JWT expired", ...).
    std::optional<nlohmann::json> verify(const std::string &token, std::string &reason) const;

    static std::string base64UrlEncode(const std::string &bytes);
    static std::optional<std::string> base64UrlDecode(const std::string &text);
    static std::string randomToken(std::size_t bytes); // base64url of random bytes

private:
    std::string hmac(const std::string &data) const;

    std::string m_secret;
};

} // namespace gateway
