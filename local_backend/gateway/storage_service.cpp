#include "storage_service.h"

#include "gateway_context.h"
#include "json_body.h"
#include "refusal_words.h"
#include "text_check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <libpq-fe.h>
#include <string_view>

namespace gateway {

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

constexpr std::uint64_t kListBodyLimit = 1024 * 1024;
constexpr std::size_t kMaxSegmentBytes = 200;
constexpr std::size_t kMaxPathBytes = 1024;
constexpr std::size_t kMaxBucketBytes = 63;
constexpr std::size_t kMaxPrefixes = 1000;

std::string lower(std::string text)
{
    for (auto &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The store keeps the pictures of the application and the short videos its logo picker takes,
// nothing else: a stored page or script would be served from the gateway's own origin. The type
// of a file follows from the end of its name.
std::optional<std::string> typeOfName(const std::string &path)
{
    const auto slash = path.rfind('/');
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return std::nullopt;
    const std::string ext = lower(name.substr(dot + 1));
    if (ext == "png")
        return "image/png";
    if (ext == "jpg" || ext == "jpeg")
        return "image/jpeg";
    if (ext == "gif")
        return "image/gif";
    if (ext == "mp4")
        return "video/mp4";
    return std::nullopt;
}

bool storableType(const std::string &type)
{
    return type == "image/png" || type == "image/jpeg" || type == "image/gif" || type == "video/mp4";
}

// The store's type that a file's first bytes show, so that a text or a page stored under a
// picture's name and type is not served as one: PNG's signature, JPEG's start of image and first
// marker, GIF's version, an MP4's "ftyp" box. nullopt: none of them.
std::optional<std::string> typeOfContent(const std::string &file)
{
    std::ifstream in(file, std::ios::binary);
    char head[16] = {};
    in.read(head, sizeof head);
    const std::string bytes(head, static_cast<std::size_t>(in.gcount()));
    auto startsWith = [&bytes](std::string_view prefix, std::size_t at = 0) {
        return bytes.size() >= at + prefix.size() &&
               std::string_view(bytes).substr(at, prefix.size()) == prefix;
    };
    if (startsWith("\x89PNG\r\n\x1a\n"))
        return "image/png";
    if (startsWith("\xff\xd8\xff"))
        return "image/jpeg";
    if (startsWith("GIF87a") || startsWith("GIF89a"))
        return "image/gif";
    if (startsWith("ftyp", 4))
        return "video/mp4";
    return std::nullopt;
}

// The type an upload declares: the one it names, when it is one of the store's types and the name
// is a file of the store's types; the name's type when it names none (or just "bytes"). nullopt:
// refused before the body is read. The bytes decide in the end (typeOfContent).
std::optional<std::string> uploadType(const std::string &path, const std::string &declared)
{
    const auto named = typeOfName(path);
    if (!named)
        return std::nullopt;
    std::string type = lower(declared.substr(0, declared.find(';')));
    type.erase(0, type.find_first_not_of(" \t"));
    type.erase(type.find_last_not_of(" \t") + 1);
    if (type.empty() || type == "application/octet-stream" || type.rfind("multipart/", 0) == 0)
        return named;
    if (!storableType(type))
        return std::nullopt;
    return type;
}

void refuseType(HttpResponse &res, const std::string &declared)
{
    StorageService::sendError(res, "415", "invalid_mime_type",
                              "mime type " +
                                  (declared.empty() ? std::string("of this file name") : declared) +
                                  " is not supported");
}

void sendUnavailable(HttpResponse &res)
{
    StorageService::sendError(res, "503", "Service Unavailable", kUnreachableWords, 503);
}

// The answer for a metadata transaction that did not commit.
void sendFailure(HttpResponse &res, GatewayContext::Outcome outcome, const PgError &error)
{
    if (outcome == GatewayContext::Outcome::Unavailable)
        return sendUnavailable(res);
    if (error.outage())
        return StorageService::sendError(res, "503", "Service Unavailable", outageWords(error.sqlState), 503);
    if (error.sqlState == "42501")
        return StorageService::sendError(res, "403", "Unauthorized", error.message);
    // The folder's rule on the file (sql/81_stored_files.sql) names the store's status for it.
    if (error.sqlState == "P0001") {
        if (error.detail == "413")
            return StorageService::sendError(res, "413", "Payload too large", error.message);
        if (error.detail == "415")
            return StorageService::sendError(res, "415", "invalid_mime_type", error.message);
        return StorageService::sendError(res, "400", "Invalid Input", error.message);
    }
    StorageService::sendError(res, "500", "internal", "Could not change the object", 500);
}

} // namespace

StorageService::StorageService(GatewayContext &context)
    : m_context(context), m_incoming((fs::path(context.config.storageDir) / ".incoming").string())
{
    std::error_code ec;
    fs::create_directories(m_incoming, ec);
}

void StorageService::sendError(HttpResponse &res, const std::string &statusCode, const std::string &error,
                               const std::string &message, int httpStatus)
{
    json body = {{"statusCode", statusCode}, {"error", error}, {"message", message}};
    res.headers.clear();
    res.json(httpStatus, body.dump(-1, ' ', false, json::error_handler_t::replace));
}

bool StorageService::safeObjectPath(const std::string &path)
{
    if (path.empty() || path.front() == '/' || path.size() > kMaxPathBytes || !isCleanText(path))
        return false;
    for (const unsigned char c : path)
        if (c < 0x20 || c == 0x7f || c == '\\')
            return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == ".." || segment.size() > kMaxSegmentBytes)
            return false;
        start = end + 1;
    }
    return true;
}

std::optional<StorageService::Target> StorageService::parseTarget(const std::string &rest)
{
    Target target;
    target.publicRoute = rest.rfind("public/", 0) == 0;
    const std::string tail = target.publicRoute ? rest.substr(7) : rest;
    const auto slash = tail.find('/');
    target.bucket = tail.substr(0, slash);
    target.path = slash == std::string::npos ? std::string() : tail.substr(slash + 1);
    return target;
}

std::string StorageService::filePath(const std::string &bucket, const std::string &path) const
{
    return (fs::path(m_context.config.storageDir) / bucket / path).string();
}

bool StorageService::checkTarget(const Target &target, bool allowEmptyPath, HttpResponse &res)
{
    bool isPublic = false;
    bool reachable = true;
    if (target.bucket.empty() || target.bucket.size() > kMaxBucketBytes || target.bucket.front() == '.' ||
        !isCleanText(target.bucket) || !bucketExists(target.bucket, isPublic, reachable)) {
        if (!reachable)
            sendUnavailable(res);
        else
            sendError(res, "404", "Bucket not found", "Bucket not found");
        return false;
    }
    if (target.publicRoute && !isPublic) {
        sendError(res, "404", "not_found", "Object not found");
        return false;
    }
    if (!(allowEmptyPath && target.path.empty()) && !safeObjectPath(target.path)) {
        sendError(res, "400", "Invalid Key", "Invalid key: " + target.path);
        return false;
    }
    return true;
}

bool StorageService::bucketExists(const std::string &bucket, bool &isPublic, bool &reachable)
{
    auto lease = m_context.pool.acquire();
    reachable = static_cast<bool>(lease);
    if (!lease)
        return false;
    PgError error;
    auto r = lease->exec("SELECT public FROM storage.buckets WHERE id = $1", {bucket}, error);
    reachable = r || !(error.outage() || !lease->connected());
    if (!r || PQntuples(r.get()) != 1)
        return false;
    isPublic = PQgetvalue(r.get(), 0, 0)[0] == 't';
    return true;
}

std::optional<Caller> StorageService::signedInUser(const HttpRequest &req, HttpResponse &res)
{
    std::string reason;
    auto caller = m_context.caller(req, reason);
    if (!caller) {
        sendError(res, "403", "Unauthorized", reason);
        return std::nullopt;
    }
    if (caller->role != "authenticated") {
        sendError(res, "403", "Unauthorized", "A signed-in user's token is required to change stored files");
        return std::nullopt;
    }
    return caller;
}

bool StorageService::admitUpload(const std::string &rest, const HttpRequest &req, HttpResponse &res,
                                 BodyPlan &plan)
{
    plan.kind = BodyPlan::Kind::Memory;
    plan.limit = kListBodyLimit;
    if (req.method != "POST" && req.method != "PUT")
        return true;
    if (req.path.rfind("/storage/v1/object/", 0) != 0)
        return true;
    const auto target = parseTarget(rest);
    if (!target || target->publicRoute)
        return true; // answered by handle()
    if (!checkTarget(*target, false, res))
        return false;
    const auto caller = signedInUser(req, res);
    if (!caller)
        return false;
    if (!uploadType(target->path, req.header("content-type"))) {
        refuseType(res, req.header("content-type"));
        return false;
    }
    // The same rule the row policy applies when the object is written; asked now so that a
    // refused upload is answered before its body is read.
    // The folder's size limit too, so that a body beyond it is refused as it arrives.
    bool allowed = false;
    std::uint64_t folderLimit = m_context.config.maxUploadBody;
    PgError error;
    const auto outcome = m_context.inTransaction(
        req, *caller,
        [&](PgConnection &conn, PgError &e) {
            auto r = conn.exec("SELECT app.storage_may_change($1, $2, 'write'), "
                               "(app.storage_folder_rule($1, $2)).max_bytes",
                               {target->bucket, target->path}, e);
            if (!r)
                return false;
            allowed = PQgetvalue(r.get(), 0, 0)[0] == 't';
            if (!PQgetisnull(r.get(), 0, 1))
                folderLimit = std::min<std::uint64_t>(folderLimit, std::stoull(PQgetvalue(r.get(), 0, 1)));
            return true;
        },
        error);
    if (outcome != GatewayContext::Outcome::Committed) {
        sendFailure(res, outcome, error);
        return false;
    }
    if (!allowed) {
        sendError(res, "403", "Unauthorized", "new row violates row-level security policy");
        return false;
    }
    plan.kind = BodyPlan::Kind::File;
    plan.limit = folderLimit;
    plan.file = (fs::path(m_incoming) / Jwt::randomToken(12)).string();
    return true;
}

void StorageService::handle(const std::string &rest, HttpRequest &req, HttpResponse &res)
{
    const auto target = parseTarget(rest);
    if (!target)
        return sendError(res, "404", "Bucket not found", "Bucket not found");
    if (target->publicRoute) {
        if (req.method != "GET" && req.method != "HEAD")
            return sendError(res, "405", "Method not allowed", "Method not allowed");
        if (!checkTarget(*target, false, res))
            return;
        return publicRead(*target, res);
    }
    if (req.method == "DELETE" && target->path.empty()) {
        if (!checkTarget(*target, true, res))
            return;
        return removeMany(target->bucket, req, res);
    }
    if (!checkTarget(*target, false, res))
        return;
    if (req.method == "POST" || req.method == "PUT")
        return upload(*target, req, res);
    if (req.method == "DELETE")
        return remove(*target, req, res);
    sendError(res, "405", "Method not allowed", "Method not allowed");
}

void StorageService::upload(const Target &target, HttpRequest &req, HttpResponse &res)
{
    const auto caller = signedInUser(req, res);
    if (!caller)
        return;
    if (req.bodySize > m_context.config.maxUploadBody)
        return sendError(res, "413", "Payload too large", "The object exceeded the maximum allowed size");
    // POST creates and only replaces with "x-upsert: true"; PUT replaces.
    const bool upsert = req.method == "PUT" || lower(req.header("x-upsert")) == "true";
    const auto contentType = uploadType(target.path, req.header("content-type"));
    if (!contentType)
        return refuseType(res, req.header("content-type"));

    // An empty body never reached a file: it gets one here.
    if (req.bodyFile.empty()) {
        req.bodyFile = (fs::path(m_incoming) / Jwt::randomToken(12)).string();
        std::ofstream(req.bodyFile, std::ios::binary | std::ios::trunc);
    }
    // A file is stored as what its bytes are, and only when its declared type and its name say
    // the same: a GIF's name never serves a PNG picture, nor a picture's type a page.
    const auto content = typeOfContent(req.bodyFile);
    if (content != contentType)
        return sendError(res, "415", "invalid_mime_type",
                         "El contenido del archivo no corresponde al tipo " + *contentType + ".");
    if (content != typeOfName(target.path))
        return sendError(res, "415", "invalid_mime_type",
                         "El nombre del archivo no corresponde a su contenido (" + *content + ").");
    const std::string sql =
        std::string("INSERT INTO storage.objects (bucket_id, name, owner, content_type, size) "
                    "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (bucket_id, name) ") +
        (upsert ? "DO UPDATE SET owner = EXCLUDED.owner, content_type = EXCLUDED.content_type, "
                  "size = EXCLUDED.size, updated_at = now() "
                : "DO NOTHING ") +
        "RETURNING id";
    const fs::path file = filePath(target.bucket, target.path);
    std::string id;
    bool duplicate = false;
    bool misplaced = false;
    PgError error;
    // The row and the file change together: no removal of this object comes between them.
    const auto turn = m_locks.lock(target.bucket, target.path);
    const auto outcome = m_context.inTransaction(
        req, *caller,
        [&](PgConnection &conn, PgError &e) {
            auto row = conn.exec(
                sql, {target.bucket, target.path, caller->subject, *content, std::to_string(req.bodySize)},
                e);
            if (!row)
                return false;
            if (PQntuples(row.get()) == 0) {
                duplicate = true;
                return false;
            }
            id = PQgetvalue(row.get(), 0, 0);
            // The file takes its place before the metadata commits, so that no reader ever finds
            // an object without its bytes. A path whose folder is a stored file (or the reverse)
            // cannot be made.
            std::error_code ec;
            fs::create_directories(file.parent_path(), ec);
            fs::rename(req.bodyFile, file, ec);
            misplaced = static_cast<bool>(ec);
            return !misplaced;
        },
        error);
    if (duplicate)
        return sendError(res, "409", "Duplicate", "The resource already exists");
    if (misplaced)
        return sendError(res, "400", "Invalid Key", "Invalid key: " + target.path);
    if (outcome != GatewayContext::Outcome::Committed)
        return sendFailure(res, outcome, error);
    res.json(200, json({{"Id", id}, {"Key", target.bucket + "/" + target.path}}).dump());
}

void StorageService::publicRead(const Target &target, HttpResponse &res)
{
    auto lease = m_context.pool.acquire();
    if (!lease)
        return sendUnavailable(res);
    PgError error;
    auto row = lease->exec("SELECT content_type FROM storage.objects WHERE bucket_id = $1 AND name = $2",
                           {target.bucket, target.path}, error);
    if (!row && (error.outage() || !lease->connected()))
        return sendUnavailable(res);
    if (!row || PQntuples(row.get()) != 1)
        return sendError(res, "404", "not_found", "Object not found");
    OpenFile file = OpenFile::forReading(filePath(target.bucket, target.path));
    if (!file.isOpen())
        return sendError(res, "404", "not_found", "Object not found");
    res.status = 200;
    res.file = std::move(file);
    const std::string type = PQgetvalue(row.get(), 0, 0);
    res.setHeader("Content-Type", storableType(type) ? type : "application/octet-stream");
    // Served as what it was stored as: never guessed into something a browser would run.
    res.setHeader("X-Content-Type-Options", "nosniff");
    res.setHeader("Cache-Control", "no-cache");
}

void StorageService::remove(const Target &target, const HttpRequest &req, HttpResponse &res)
{
    const auto caller = signedInUser(req, res);
    if (!caller)
        return;
    bool found = false;
    PgError error;
    // The row and the file go together: no replacement of this object comes between them.
    const auto turn = m_locks.lock(target.bucket, target.path);
    // Row policies hide what the caller may not remove: it is "not found", as on the hosted store.
    const auto outcome = m_context.inTransaction(
        req, *caller,
        [&](PgConnection &conn, PgError &e) {
            auto row =
                conn.exec("DELETE FROM storage.objects WHERE bucket_id = $1 AND name = $2 RETURNING id",
                          {target.bucket, target.path}, e);
            if (!row)
                return false;
            found = PQntuples(row.get()) == 1;
            return true;
        },
        error);
    if (outcome != GatewayContext::Outcome::Committed)
        return sendFailure(res, outcome, error);
    if (!found)
        return sendError(res, "404", "not_found", "Object not found");
    std::error_code ec;
    fs::remove(filePath(target.bucket, target.path), ec);
    res.json(200, R"({"message":"Successfully deleted"})");
}

void StorageService::removeMany(const std::string &bucket, const HttpRequest &req, HttpResponse &res)
{
    const auto caller = signedInUser(req, res);
    if (!caller)
        return;
    const JsonBody body = parseJsonBody(req.body);
    if (!body.ok() || !body.value.is_object() || !body.value.contains("prefixes") ||
        !body.value["prefixes"].is_array())
        return sendError(res, "400", "Invalid Input", "body must have a list of prefixes");
    const json &prefixes = body.value["prefixes"];
    if (prefixes.size() > kMaxPrefixes)
        return sendError(res, "400", "Invalid Input", "at most 1000 prefixes at once");
    json names = json::array();
    std::vector<std::string> paths;
    for (const auto &p : prefixes) {
        if (!p.is_string() || !safeObjectPath(p.get<std::string>()))
            return sendError(res, "400", "Invalid Key", "Invalid key");
        names.push_back(p);
        paths.push_back(p.get<std::string>());
    }
    std::string listed;
    std::string removed;
    PgError error;
    const auto turns = m_locks.lockAll(bucket, paths);
    const auto outcome = m_context.inTransaction(
        req, *caller,
        [&](PgConnection &conn, PgError &e) {
            auto rows = conn.exec(
                "WITH _d AS (DELETE FROM storage.objects WHERE bucket_id = $1 AND name IN "
                "(SELECT json_array_elements_text($2::json)) RETURNING *) "
                "SELECT coalesce(json_agg(json_build_object('name', name, 'bucket_id', bucket_id, "
                "'owner', owner, 'id', id, "
                "'updated_at', updated_at, 'created_at', created_at, 'last_accessed_at', updated_at, "
                "'metadata', json_build_object('size', size, 'mimetype', content_type))), '[]')::text, "
                "coalesce(json_agg(name), '[]')::text FROM _d",
                {bucket, names.dump()}, e);
            if (!rows)
                return false;
            listed = PQgetvalue(rows.get(), 0, 0);
            removed = PQgetvalue(rows.get(), 0, 1);
            return true;
        },
        error);
    if (outcome != GatewayContext::Outcome::Committed)
        return sendFailure(res, outcome, error);
    std::error_code ec;
    const JsonBody gone = parseJsonBody(removed);
    if (gone.ok() && gone.value.is_array())
        for (const auto &name : gone.value)
            if (name.is_string())
                fs::remove(filePath(bucket, name.get<std::string>()), ec);
    res.json(200, listed);
}

} // namespace gateway
