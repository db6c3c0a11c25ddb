/*
 * Answers sign-in, token refresh and sign-up requests with a session: a signed access token, a
 * refresh token and the user as JSON. Each handler checks the body first, then takes a pooled
 * connection and does its work in one transaction. All three successful paths meet in
 * answerSession(), which writes the refresh token and the answer but leaves the COMMIT to its
 * caller. Failures go out through authError(), which replaces whatever the answer held by then.
 */
#include "auth_service.h"

#include "gateway_context.h"
#include "json_body.h"
#include "refusal_words.h"

#include <libpq-fe.h>

namespace gateway {

namespace {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

// Writes the one form that errors have here: code, error_code and msg, with the members of extra
// added behind them. A weak password, for example, brings its list of reasons this way.
void authError(HttpResponse &res, int status, const std::string &code, const std::string &message,
               const json &extra = json::object())
{
    ojson body = {{"code", status}, {"error_code", code}, {"msg", message}};
    for (const auto &item : extra.items())
        body[item.key()] = item.value();
    // Drops headers set for an earlier answer, such as a 200 whose COMMIT then failed. The error
    // code header has to be set after this or it would be lost too.
    res.headers.clear();
    res.json(status, body.dump());
    res.setHeader("x-sb-error-code", code);
}

void unavailable(HttpResponse &res)
{
    authError(res, 503, "unexpected_failure", kUnreachableWords);
}

// A statement that failed: an outage (the database went away under the request) or a fault.
void serverError(HttpResponse &res, PgConnection &conn, const PgError &error)
{
    // The connection is asked as well as the error, because a lost connection means 503 even where
    // the error itself does not report an outage. Anything else is a 500 with general words, which
    // keep the database's message out of the answer.
    if (error.outage() || !conn.connected())
        return authError(res, 503, "unexpected_failure",
                         error.outage() ? outageWords(error.sqlState) : std::string(kUnreachableWords));
    authError(res, 500, "unexpected_failure",
              "Unexpected failure, please check server logs for more information");
}

// The body as a JSON object, or the answer for one that is not. A NUL character in any text is
// refused: a C string would silently cut an e-mail or a password short at it.
std::optional<json> objectBody(const HttpRequest &req, HttpResponse &res)
{
    const JsonBody body = parseJsonBody(req.body);
    if (body.fault == JsonBody::Fault::NulText) {
        authError(res, 400, "validation_failed", "Texts may not contain NUL characters");
        return std::nullopt;
    }
    // Too many values in the body gets the same 413 as too many bytes, not the 400 for unreadable
    // JSON.
    if (body.fault == JsonBody::Fault::TooMany) {
        authError(res, 413, "request_too_large", "Request body too large");
        return std::nullopt;
    }
    // Valid JSON that is no object, such as [1], is refused here too, so the handlers can look up
    // fields without checking the type.
    if (!body.ok() || !body.value.is_object()) {
        authError(res, 400, "bad_json", "Could not parse request body as JSON");
        return std::nullopt;
    }
    return body.value;
}

// A missing field and one of another type both read as empty: {"email": 5} is answered as if no
// address had been given.
std::string textField(const json &body, const char *key)
{
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// An address is at most 255 bytes long, as typed and as kept.
constexpr std::size_t kMaxEmailBytes = 255;

// local@domain.tld with no blank, no second "@", and a dot inside the domain. Checked by hand
// and only after the length, so that a long text costs no more than one pass over it.
bool plausibleEmail(const std::string &email)
{
    if (email.size() > kMaxEmailBytes)
        return false;
    const auto at = email.find('@');
    if (at == std::string::npos || at == 0 || email.find('@', at + 1) != std::string::npos)
        return false;
    // The bytes are taken as unsigned: as signed values, those of a UTF-8 letter would be negative
    // and count as blanks.
    for (const unsigned char c : email)
        if (c <= 0x20 || c == 0x7f)
            return false;
    const std::string domain = email.substr(at + 1);
    const auto dot = domain.find('.');
    return dot != std::string::npos && dot > 0 && domain.back() != '.';
}

// bcrypt reads at most 72 bytes of a password: a longer one would be cut without a word.
constexpr std::size_t kMaxPasswordBytes = 72;

} // namespace

// Gives code outside this file the same error form.
void AuthService::sendError(HttpResponse &res, int status, const std::string &code,
                            const std::string &message)
{
    authError(res, status, code, message);
}

namespace {

// The user object as the answers carry it, built by the database so timestamps keep its format.
const char *kUserJsonSql = R"(
SELECT json_build_object(
    'id', u.id, 'aud', 'authenticated', 'role', 'authenticated', 'email', u.email,
    'email_confirmed_at', u.email_confirmed_at, 'phone', '', 'confirmed_at', u.email_confirmed_at,
    'last_sign_in_at', u.last_sign_in_at, 'app_metadata', u.raw_app_meta_data,
    'user_metadata', u.raw_user_meta_data,
    'identities', json_build_array(json_build_object(
        'identity_id', u.id, 'id', u.id, 'user_id', u.id,
        'identity_data', json_build_object('email', u.email, 'email_verified', true, 'phone_verified', false,
                                           'sub', u.id),
        'provider', 'email', 'last_sign_in_at', u.last_sign_in_at, 'created_at', u.created_at,
        'updated_at', u.updated_at, 'email', u.email)),
    'created_at', u.created_at, 'updated_at', u.updated_at, 'is_anonymous', false)::text
FROM auth.users u WHERE u.id = $1)";

} // namespace

void AuthService::handleToken(const HttpRequest &req, HttpResponse &res)
{
    // Compared before parsing, so that a body over the limit costs no parse.
    if (req.body.size() > m_context.config.maxJsonBody)
        return authError(res, 413, "request_too_large", "Request body too large");
    const auto parsed = objectBody(req, res);
    if (!parsed)
        return;
    const json &body = *parsed;
    std::string grant;
    // If grant_type is given more than once, the last one counts. Without any, grant stays empty
    // and the request ends at the 400 below.
    for (const auto &[key, value] : req.query)
        if (key == "grant_type")
            grant = value;
    if (grant == "password")
        return passwordGrant(body, res);
    if (grant == "refresh_token")
        return refreshGrant(body, res);
    authError(res, 400, "unsupported_grant_type", "unsupported_grant_type");
}

void AuthService::passwordGrant(const json &body, HttpResponse &res)
{
    const std::string email = textField(body, "email");
    const std::string password = textField(body, "password");
    if (email.empty())
        return authError(res, 400, "validation_failed", "missing email or phone");
    auto lease = m_context.pool.acquire();
    if (!lease)
        return unavailable(res);
    PgError error;
    if (!lease->begin(error))
        return serverError(res, *lease, error);
    // Checks the password and notes the sign-in in one statement. crypt() hashes the typed
    // password with the salt held in the stored hash, so the result equals that hash only for the
    // right password. Both sides go through auth.email_key, so the address is compared in the form
    // that accounts are kept in.
    auto user = lease->exec("UPDATE auth.users SET last_sign_in_at = now(), updated_at = now() "
                            "WHERE auth.email_key(email) = auth.email_key($1) "
                            "AND encrypted_password = extensions.crypt($2, encrypted_password) "
                            "RETURNING id",
                            {email, password}, error);
    if (!user) {
        lease->execSimple("ROLLBACK");
        return serverError(res, *lease, error);
    }
    // An unknown address and a wrong password both give no row and so the same answer, which does
    // not tell which of the two it was.
    if (PQntuples(user.get()) != 1) {
        lease->execSimple("ROLLBACK");
        return authError(res, 400, "invalid_credentials", "Invalid login credentials");
    }
    const std::string userId = PQgetvalue(user.get(), 0, 0);
    auto session =
        lease->exec("INSERT INTO auth.sessions (user_id) VALUES ($1) RETURNING id", {userId}, error);
    // The order matters: the session row must exist before a token refers to it, and COMMIT comes
    // last. The 200 is already written by then, so when COMMIT fails serverError() writes over it
    // and the client gets no tokens that the database does not know.
    if (!session || !answerSession(*lease, userId, PQgetvalue(session.get(), 0, 0), {}, res) ||
        !lease->execSimple("COMMIT")) {
        lease->execSimple("ROLLBACK");
        return serverError(res, *lease, error);
    }
}

void AuthService::refreshGrant(const json &body, HttpResponse &res)
{
    const std::string token = textField(body, "refresh_token");
    if (token.empty())
        return authError(res, 400, "validation_failed", "refresh_token required");
    auto lease = m_context.pool.acquire();
    if (!lease)
        return unavailable(res);
    PgError error;
    if (!lease->begin(error))
        return serverError(res, *lease, error);
    // Marking the token used and reading it is one statement, so two concurrent refreshes with
    // the same token cannot both succeed.
    auto used = lease->exec("UPDATE auth.refresh_tokens SET revoked = true, updated_at = now() "
                            "WHERE token = $1 AND NOT revoked RETURNING user_id, session_id",
                            {token}, error);
    // From here on each way out ends the transaction, so the connection is not left in the middle
    // of one. The rollback is not given error, which still describes the statement that failed.
    if (!used) {
        lease->execSimple("ROLLBACK");
        return serverError(res, *lease, error);
    }
    // No row means that the token is either used up or unknown, and the query below tells which.
    if (PQntuples(used.get()) == 0) {
        auto known =
            lease->exec("SELECT session_id FROM auth.refresh_tokens WHERE token = $1", {token}, error);
        // Say A was exchanged for B and A comes again: the update below revokes all tokens of the
        // session, B among them, so whoever holds B has to sign in again.
        if (known && PQntuples(known.get()) == 1) {
            // A used token presented again: the session is treated as stolen and ends.
            lease->exec(
                "UPDATE auth.refresh_tokens SET revoked = true, updated_at = now() WHERE session_id = $1",
                {std::string(PQgetvalue(known.get(), 0, 0))}, error);
            // Committed although the request is refused, since a rollback would undo the
            // revocation.
            lease->execSimple("COMMIT");
            return authError(res, 400, "refresh_token_already_used", "Invalid Refresh Token: Already Used");
        }
        lease->execSimple("ROLLBACK");
        return authError(res, 400, "refresh_token_not_found",
                         "Invalid Refresh Token: Refresh Token Not Found");
    }
    const std::string userId = PQgetvalue(used.get(), 0, 0);
    const std::string sessionId = PQgetvalue(used.get(), 0, 1);
    // The new token joins the same session with the old one as its parent. If anything fails, the
    // rollback also takes back the revocation above, and the client can try again with the token
    // it has.
    if (!answerSession(*lease, userId, sessionId, token, res) || !lease->execSimple("COMMIT")) {
        lease->execSimple("ROLLBACK");
        return serverError(res, *lease, error);
    }
}

// Must run inside the caller's open transaction. On false the caller has to roll back, as the
// refresh token may have been inserted already; res is filled only on the way to true.
bool AuthService::answerSession(PgConnection &conn, const std::string &userId, const std::string &sessionId,
                                const std::string &parent, HttpResponse &res)
{
    PgError error;
    const std::string refresh = Jwt::randomToken(24);
    // parent is null for the first token of a session, when the caller passes an empty string, and
    // otherwise the token this one replaces.
    if (!conn.exec(
            "INSERT INTO auth.refresh_tokens (token, user_id, session_id, parent) VALUES ($1, $2, $3, $4)",
            {refresh, userId, sessionId, parent.empty() ? std::nullopt : std::optional(parent)}, error))
        return false;
    auto userRow = conn.exec(kUserJsonSql, {userId}, error);
    if (!userRow || PQntuples(userRow.get()) != 1)
        return false;
    // With exceptions turned off, unreadable text gives a discarded value, which is no object and
    // so fails the check below. The lookups of email, app_metadata and user_metadata further down
    // need those keys to exist; kUserJsonSql puts them into each object it builds.
    const json user = json::parse(PQgetvalue(userRow.get(), 0, 0), nullptr, false);
    if (!user.is_object())
        return false;
    const long long iat = GatewayContext::now();
    // The same exp goes into the signed claims and into expires_at, so the client and the token
    // agree: an iat of 1000 and a lifetime of 3600 seconds give 4600.
    const long long exp = iat + m_context.config.accessTokenSeconds;
    ojson claims = {
        {"iss", "http://" + m_context.config.host + ":" + std::to_string(m_context.config.port) + "/auth/v1"},
        {"sub", userId},
        {"aud", "authenticated"},
        {"exp", exp},
        {"iat", iat},
        {"email", user["email"]},
        {"phone", ""},
        {"app_metadata", user["app_metadata"]},
        {"user_metadata", user["user_metadata"]},
        {"role", "authenticated"},
        {"aal", "aal1"},
        {"amr", ojson::array({{{"method", "password"}, {"timestamp", iat}}})},
        {"session_id", sessionId},
        {"is_anonymous", false}};
    // user is a json and the answer an ordered_json, which are different types, so the user is
    // carried over as text.
    ojson answer = {{"access_token", m_context.jwt.sign(claims)},
                    {"token_type", "bearer"},
                    {"expires_in", m_context.config.accessTokenSeconds},
                    {"expires_at", exp},
                    {"refresh_token", refresh},
                    {"user", ojson::parse(user.dump())}};
    res.json(200, answer.dump());
    return true;
}

void AuthService::handleSignup(const HttpRequest &req, HttpResponse &res)
{
    if (req.body.size() > m_context.config.maxJsonBody)
        return authError(res, 413, "request_too_large", "Request body too large");
    const auto parsed = objectBody(req, res);
    if (!parsed)
        return;
    const json &body = *parsed;
    const std::string email = textField(body, "email");
    const std::string password = textField(body, "password");
    const auto dataField = body.find("data");
    // Anything but an object, or nothing at all, becomes {}, so the metadata column is always
    // given an object.
    const json data = dataField != body.end() && dataField->is_object() ? *dataField : json::object();
    if (email.empty())
        return authError(res, 400, "validation_failed", "To signup, please provide your email");
    // Together with the password checks below, this refuses what it can before a connection is
    // taken from the pool. The form of the address has to wait, because it is judged on the
    // database's version of it.
    if (email.size() > kMaxEmailBytes)
        return authError(res, 400, "validation_failed", "Unable to validate email address: invalid format");
    if (password.size() < 6)
        return authError(res, 422, "weak_password", "Password should be at least 6 characters.",
                         {{"weak_password", {{"reasons", {"length"}}}}});
    // size() counts bytes, as bcrypt does: 40 letters of two bytes each make 80 and are refused.
    if (password.size() > kMaxPasswordBytes)
        return authError(res, 422, "validation_failed", "Password cannot be longer than 72 characters");
    auto lease = m_context.pool.acquire();
    if (!lease)
        return unavailable(res);
    PgError error;
    if (!lease->begin(error))
        return serverError(res, *lease, error);
    // The address as accounts keep it (auth.email_key): without invisible characters, blanks
    // around it or case. It has the form local@domain.tld and no blank, blank-looking or control
    // character inside, or it is no address (null).
    auto key = lease->exec("SELECT auth.email_key($1)", {email}, error);
    if (!key) {
        lease->execSimple("ROLLBACK");
        return serverError(res, *lease, error);
    }
    // Null is tested first, since PQgetvalue gives an empty string for it. The length is checked
    // again in plausibleEmail(), this time on the address as it will be kept.
    if (PQgetisnull(key.get(), 0, 0) || !plausibleEmail(PQgetvalue(key.get(), 0, 0))) {
        lease->execSimple("ROLLBACK");
        return authError(res, 400, "validation_failed", "Unable to validate email address: invalid format");
    }
    const std::string account = PQgetvalue(key.get(), 0, 0);
    // The salt and the cost of 10, which is 2^10 or 1024 rounds, become part of the hash, which is
    // how passwordGrant() can check it later without storing them apart. The address counts as
    // confirmed at once, so the new account can be signed in by this same request.
    auto user = lease->exec("INSERT INTO auth.users (email, encrypted_password, raw_user_meta_data, "
                            "email_confirmed_at, last_sign_in_at) "
                            "VALUES ($1, extensions.crypt($2, extensions.gen_salt('bf', "
                            "10)), $3::jsonb, now(), now()) "
                            "RETURNING id",
                            {account, password, data.dump()}, error);
    if (!user) {
        lease->execSimple("ROLLBACK");
        // 23505 is PostgreSQL's unique violation. Letting the insert find the duplicate leaves no
        // gap between a check and the write in which another sign-up could take the address.
        if (error.sqlState == "23505")
            return authError(res, 422, "user_already_exists", "User already registered");
        return serverError(res, *lease, error);
    }
    const std::string userId = PQgetvalue(user.get(), 0, 0);
    auto session =
        lease->exec("INSERT INTO auth.sessions (user_id) VALUES ($1) RETURNING id", {userId}, error);
    // Ends like passwordGrant(): a failure at any of these steps rolls back the new user too, so
    // the address stays free for another try.
    if (!session || !answerSession(*lease, userId, PQgetvalue(session.get(), 0, 0), {}, res) ||
        !lease->execSimple("COMMIT")) {
        lease->execSimple("ROLLBACK");
        return serverError(res, *lease, error);
    }
}

} // namespace gateway
