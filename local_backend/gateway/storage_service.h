#pragma once

#include "http_message.h"
#include "object_locks.h"
#include "request_handler.h"

#include <optional>
#include <string>

namespace gateway {

class GatewayContext;
struct Caller;

// The file store: objects of the bucket kept as files under the storage folder, their metadata
// in storage.objects. Metadata is written as the caller's database role, so the row policies of
// storage.objects decide who may store, replace and remove what.
class StorageService final
{
public:
    explicit StorageService(GatewayContext &context);

    // rest: what follows "/storage/v1/object/" in the path. For an upload, checks everything the
    // head allows to check (token, bucket, path, the caller's rights on the folder) and plans to
    // stream the body into a new file; other requests take a small JSON body. False with res filled
    // when the request is refused.
    bool admitUpload(const std::string &rest, const HttpRequest &req, HttpResponse &res, BodyPlan &plan);
    void handle(const std::string &rest, HttpRequest &req, HttpResponse &res);

    // A path inside a bucket is accepted only when it cannot leave it and makes a valid file
    // name: relative, no "." or ".." segment, no empty segment, no backslash or control
    // character, clean UTF-8, segments of at most 200 bytes, 1024 bytes in all.
    static bool safeObjectPath(const std::string &path);

    // The store answers client errors with HTTP 400 and names the real status in the body.
    static void sendError(HttpResponse &res, const std::string &statusCode, const std::string &error,
                          const std::string &message, int httpStatus = 400);

private:
    struct Target {
        std::string bucket;
        std::string path;
        bool publicRoute = false;
    };

    static std::optional<Target> parseTarget(const std::string &rest);
    void upload(const Target &target, HttpRequest &req, HttpResponse &res);
    void publicRead(const Target &target, HttpResponse &res);
    void remove(const Target &target, const HttpRequest &req, HttpResponse &res);
    void removeMany(const std::string &bucket, const HttpRequest &req, HttpResponse &res);
    // Checks bucket and path; false with res filled.
    bool checkTarget(const Target &target, bool allowEmptyPath, HttpResponse &res);
    // reachable: false when the database could not be asked.
    bool bucketExists(const std::string &bucket, bool &isPublic, bool &reachable);
    std::optional<Caller> signedInUser(const HttpRequest &req, HttpResponse &res);
    std::string filePath(const std::string &bucket, const std::string &path) const;

    GatewayContext &m_context;
    std::string m_incoming; // where upload bodies arrive before they are named
    ObjectLocks m_locks;
};

} // namespace gateway
