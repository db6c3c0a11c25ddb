/*
 * Builds and checks compact HS256 tokens, three base64url parts joined by dots. Signing and
 * verifying meet in one keyed digest, computed over the first two parts as encoded in the token.
 * Verification goes through shape, decoding, algorithm, signature and then claims, so the claims
 * are parsed only after the signature has matched. The secret is set at construction and the
 * methods leave it unchanged.
 */
#include "jwt.h"

#include "json_body.h"

#include <chrono>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace gateway {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
}

std::string Jwt::base64UrlEncode(const std::string &bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // The last one or two bytes give two or three characters and no = padding: the single byte
    // 0x41 becomes QQ.
    if (i + 1 == bytes.size()) {
        const unsigned v = at(i) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
    } else if (i + 2 == bytes.size()) {
        const unsigned v = (at(i) << 16) | (at(i + 1) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
    }
    return out;
}

std::optional<std::string> Jwt::base64UrlDecode(const std::string &text)
{
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '-')
            return 62;
        if (c == '_')
            return 63;
        return -1;
    };
    // A lone leftover character carries 6 bits, too few for a byte, so no encoding has this
    // length.
    if (text.size() % 4 == 1)
        return std::nullopt;
    std::string out;
    unsigned acc = 0;
    int bits = 0;
    for (const char c : text) {
        const int v = value(c);
        if (v < 0)
            return std::nullopt;
        acc = (acc << 6) | static_cast<unsigned>(v);
        bits += 6;
        // bits counts the low bits of acc not yet written out; older ones above them are masked
        // off. After two characters it is 12, so one byte leaves and 4 bits remain.
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    return out;
}

std::string Jwt::randomToken(std::size_t bytes)
{
    std::string raw(bytes, '\0');
    // RAND_bytes returns 1 only on success; otherwise raw may still be all zeros, so no token is
    // made from it.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(raw.data()), static_cast<int>(bytes)) != 1)
        throw std::runtime_error("no random bytes");
    return base64UrlEncode(raw);
}

std::string Jwt::hmac(const std::string &data) const
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), m_secret.data(), static_cast<int>(m_secret.size()),
         reinterpret_cast<const unsigned char *>(data.data()), data.size(), digest, &length);
    // The digest is 32 raw bytes, not hex, and may hold zero bytes, hence the explicit length.
    return std::string(reinterpret_cast<char *>(digest), length);
}

std::string Jwt::sign(const nlohmann::ordered_json &claims) const
{
    const std::string head = base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})");
    // An ordered_json keeps the claims in the order they were added; dump throws on a string that
    // is not valid UTF-8.
    const std::string body = base64UrlEncode(claims.dump());
    const std::string input = head + "." + body;
    return input + "." + base64UrlEncode(hmac(input));
}

std::optional<nlohmann::json> Jwt::verify(const std::string &token, std::string &reason) const
{
    const auto dot1 = token.find('.');
    const auto dot2 = dot1 == std::string::npos ? std::string::npos : token.find('.', dot1 + 1);
    if (dot2 == std::string::npos || token.find('.', dot2 + 1) != std::string::npos) {
        reason = "Expected 3 parts in JWT";
        return std::nullopt;
    }
    const auto header = base64UrlDecode(token.substr(0, dot1));
    const auto payload = base64UrlDecode(token.substr(dot1 + 1, dot2 - dot1 - 1));
    const auto signature = base64UrlDecode(token.substr(dot2 + 1));
    if (!header || !payload || !signature) {
        reason = "JWT cryptographic operation failed";
        return std::nullopt;
    }
    // The header is read before the signature is checked: it is anybody's text.
    const JsonBody headerJson = parseJsonBody(*header, 4);
    // contains comes before the lookup because [] on a const object requires the key to exist.
    if (!headerJson.ok() || !headerJson.value.is_object() || !headerJson.value.contains("alg") ||
        headerJson.value["alg"] != "HS256") {
        reason = "JWT algorithm not supported";
        return std::nullopt;
    }
    const std::string expected = hmac(token.substr(0, dot2));
    // The lengths are compared first since CRYPTO_memcmp reads the same number of bytes from both
    // sides; its time does not depend on where they differ.
    if (expected.size() != signature->size() ||
        CRYPTO_memcmp(expected.data(), signature->data(), expected.size()) != 0) {
        reason = "JWSError JWSInvalidSignature";
        return std::nullopt;
    }
    JsonBody parsedClaims = parseJsonBody(*payload);
    // Only the value is moved out, so ok(), which looks at the fault, still answers below.
    nlohmann::json claims = std::move(parsedClaims.value);
    if (!parsedClaims.ok() || !claims.is_object()) {
        reason = "JWT claims are not an object";
        return std::nullopt;
    }
    if (claims.contains("exp")) {
        if (!claims["exp"].is_number()) {
            reason = "JWT claims are malformed";
            return std::nullopt;
        }
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        // A token is expired from the very second in exp: with exp 1000 it passes at 999 and fails
        // at 1000.
        if (claims["exp"].get<double>() <= static_cast<double>(now)) {
            reason = "JWT expired";
            return std::nullopt;
        }
    }
    return claims;
}

} // namespace gateway
