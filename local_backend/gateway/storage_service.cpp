#include "storage_service.h"

#include "gateway_context.h"

#include <filesystem>
#include <fstream>
#include <libpq-fe.h>
#include <sstream>

namespace gateway {

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// The file store answers client errors with HTTP 400 and names the real status in the body.
void storageError(HttpResponse &res, const std::string &statusCode, const std::string &error,
                  const std::string &message, int httpStatus = 400)
{
    json body = {{"statusCode", statusCode}, {"error", error}, {"message", message}};
    res.headers.clear();
    res.json(httpStatus, body.dump(-1, ' ', false, json::error_handler_t::replace));
}

std::string guessType(const std::string &path)
{
    const auto dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    for (auto &c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "png")
        return "image/png";
    if (ext == "jpg" || ext == "jpeg")
        return "image/jpeg";
    if (ext == "gif")
        return "image/gif";
    if (ext == "mp4")
        return "video/mp4";
    if (ext == "webp")
        return "image/webp";
    if (ext == "svg")
        return "image/svg+xml";
    return "application/octet-stream";
}

} // namespace

bool StorageService::safeObjectPath(const std::string &path)
{
    if (path.empty() || path.front() == '/' || path.size() > 1024)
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
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::string StorageService::filePath(const std::string &bucket, const std::string &path) const
{
    return (fs::path(m_context.config.storageDir) / bucket / path).string();
}

bool StorageService::bucketExists(const std::string &bucket, bool &isPublic)
{
    auto lease = m_context.pool.acquire();
    if (!lease)
        return false;
    PgError error;
    auto r = lease->exec("SELECT public FROM storage.buckets WHERE id = $1", {bucket}, error);
    if (!r || PQntuples(r.get()) != 1)
        return false;
    isPublic = PQgetvalue(r.get(), 0, 0)[0] == 't';
    return true;
}

std::optional<std::string> StorageService::signedInUser(const HttpRequest &req, HttpResponse &res)
{
    std::string reason;
    const auto caller = m_context.caller(req, reason);
    if (!caller) {
        storageError(res, "403", "Unauthorized", reason);
        return std::nullopt;
    }
    if (caller->role != "authenticated") {
        storageError(res, "403", "Unauthorized",
                     "A signed-in user's token is required to change stored files");
        return std::nullopt;
    }
    return caller->claims["sub"].get<std::string>();
}

void StorageService::handle(const std::string &rest, const HttpRequest &req, HttpResponse &res)
{
    const bool publicRoute = rest.rfind("public/", 0) == 0;
    const std::string tail = publicRoute ? rest.substr(7) : rest;
    const auto slash = tail.find('/');
    const std::string bucket = tail.substr(0, slash);
    const std::string path = slash == std::string::npos ? std::string() : tail.substr(slash + 1);
    if (publicRoute && req.method != "GET" && req.method != "HEAD")
        return storageError(res, "405", "Method not allowed", "Method not allowed");
    bool isPublic = false;
    if (bucket.empty() || !bucketExists(bucket, isPublic))
        return storageError(res, "404", "Bucket not found", "Bucket not found");
    if (req.method == "DELETE" && path.empty())
        return removeMany(bucket, req, res);
    if (!safeObjectPath(path))
        return storageError(res, "400", "Invalid Key", "Invalid key: " + path);
    if (publicRoute) {
        if (!isPublic)
            return storageError(res, "404", "not_found", "Object not found");
        return publicRead(bucket, path, res);
    }
    if (req.method == "POST" || req.method == "PUT")
        return upload(bucket, path, req, res);
    if (req.method == "DELETE")
        return remove(bucket, path, req, res);
    storageError(res, "405", "Method not allowed", "Method not allowed");
}

void StorageService::upload(const std::string &bucket, const std::string &path, const HttpRequest &req,
                            HttpResponse &res)
{
    const auto owner = signedInUser(req, res);
    if (!owner)
        return;
    if (req.body.size() > m_context.config.maxUploadBody)
        return storageError(res, "413", "Payload too large", "The object exceeded the maximum allowed size");
    // POST creates and only replaces with "x-upsert: true"; PUT replaces.
    const bool upsert = req.method == "PUT" || req.header("x-upsert") == "true";
    std::string contentType = req.header("content-type");
    if (contentType.empty() || contentType.rfind("multipart/", 0) == 0)
        contentType = guessType(path);

    auto lease = m_context.pool.acquire();
    if (!lease)
        return storageError(res, "500", "internal", "Database unavailable", 500);
    PgError error;
    lease->execSimple("BEGIN");
    const std::string sql =
        std::string("INSERT INTO storage.objects (bucket_id, name, owner, content_type, size) "
                    "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (bucket_id, name) ") +
        (upsert ? "DO UPDATE SET owner = EXCLUDED.owner, content_type = EXCLUDED.content_type, "
                  "size = EXCLUDED.size, updated_at = now() "
                : "DO NOTHING ") +
        "RETURNING id";
    auto row = lease->exec(sql, {bucket, path, *owner, contentType, std::to_string(req.body.size())}, error);
    if (!row) {
        lease->execSimple("ROLLBACK");
        return storageError(res, "500", "internal", "Could not store the object", 500);
    }
    if (PQntuples(row.get()) == 0) {
        lease->execSimple("ROLLBACK");
        return storageError(res, "409", "Duplicate", "The resource already exists");
    }
    const std::string id = PQgetvalue(row.get(), 0, 0);
    // Written beside the target and renamed, so a reader never sees half a file.
    const fs::path target = filePath(bucket, path);
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    const fs::path temp = target.string() + ".upload-" + Jwt::randomToken(6);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(req.body.data(), static_cast<std::streamsize>(req.body.size()));
        if (!out) {
            lease->execSimple("ROLLBACK");
            fs::remove(temp, ec);
            return storageError(res, "500", "internal", "Could not write the object", 500);
        }
    }
    fs::rename(temp, target, ec);
    if (ec || !lease->execSimple("COMMIT")) {
        lease->execSimple("ROLLBACK");
        fs::remove(temp, ec);
        return storageError(res, "500", "internal", "Could not write the object", 500);
    }
    res.json(200, json({{"Id", id}, {"Key", bucket + "/" + path}}).dump());
}

void StorageService::publicRead(const std::string &bucket, const std::string &path, HttpResponse &res)
{
    auto lease = m_context.pool.acquire();
    if (!lease)
        return storageError(res, "500", "internal", "Database unavailable", 500);
    PgError error;
    auto row = lease->exec("SELECT content_type FROM storage.objects WHERE bucket_id = $1 AND name = $2",
                           {bucket, path}, error);
    if (!row || PQntuples(row.get()) != 1)
        return storageError(res, "404", "not_found", "Object not found");
    std::ifstream in(filePath(bucket, path), std::ios::binary);
    if (!in)
        return storageError(res, "404", "not_found", "Object not found");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    res.status = 200;
    res.body = bytes.str();
    res.setHeader("Content-Type", PQgetvalue(row.get(), 0, 0));
    res.setHeader("Cache-Control", "no-cache");
}

void StorageService::remove(const std::string &bucket, const std::string &path, const HttpRequest &req,
                            HttpResponse &res)
{
    if (!signedInUser(req, res))
        return;
    auto lease = m_context.pool.acquire();
    if (!lease)
        return storageError(res, "500", "internal", "Database unavailable", 500);
    PgError error;
    auto row = lease->exec("DELETE FROM storage.objects WHERE bucket_id = $1 AND name = $2 RETURNING id",
                           {bucket, path}, error);
    if (!row || PQntuples(row.get()) != 1)
        return storageError(res, "404", "not_found", "Object not found");
    std::error_code ec;
    fs::remove(filePath(bucket, path), ec);
    res.json(200, R"({"message":"Successfully deleted"})");
}

void StorageService::removeMany(const std::string &bucket, const HttpRequest &req, HttpResponse &res)
{
    if (!signedInUser(req, res))
        return;
    const json body = json::parse(req.body, nullptr, false);
    if (!body.is_object() || !body.contains("prefixes") || !body["prefixes"].is_array())
        return storageError(res, "400", "Invalid Input", "body must have a list of prefixes");
    json names = json::array();
    for (const auto &p : body["prefixes"]) {
        if (!p.is_string() || !safeObjectPath(p.get<std::string>()))
            return storageError(res, "400", "Invalid Key", "Invalid key");
        names.push_back(p);
    }
    auto lease = m_context.pool.acquire();
    if (!lease)
        return storageError(res, "500", "internal", "Database unavailable", 500);
    PgError error;
    auto rows =
        lease->exec("WITH _d AS (DELETE FROM storage.objects WHERE bucket_id = $1 AND name IN "
                    "(SELECT json_array_elements_text($2::json)) RETURNING *) "
                    "SELECT coalesce(json_agg(json_build_object('name', name, 'bucket_id', bucket_id, "
                    "'owner', owner, 'id', id, "
                    "'updated_at', updated_at, 'created_at', created_at, 'last_accessed_at', updated_at, "
                    "'metadata', json_build_object('size', size, 'mimetype', content_type))), '[]')::text, "
                    "coalesce(json_agg(name), '[]')::text FROM _d",
                    {bucket, names.dump()}, error);
    if (!rows)
        return storageError(res, "500", "internal", "Could not delete", 500);
    std::error_code ec;
    for (const auto &name : json::parse(PQgetvalue(rows.get(), 0, 1)))
        fs::remove(filePath(bucket, name.get<std::string>()), ec);
    res.json(200, PQgetvalue(rows.get(), 0, 0));
}

} // namespace gateway
