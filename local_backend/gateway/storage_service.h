#pragma once

#include "http_server.h"

#include <optional>
#include <string>

namespace gateway {

class GatewayContext;

// The file store: objects of the bucket kept as files under the storage folder, their metadata
// in storage.objects.
class StorageService final
{
public:
    explicit StorageService(GatewayContext &context) : m_context(context) {}

    // rest: what follows "/storage/v1/object/" in the path.
    void handle(const std::string &rest, const HttpRequest &req, HttpResponse &res);

    // A path inside a bucket is accepted only when it cannot leave it: relative, no "." or ".."
    // segment, no empty segment, no backslash and no control character.
    static bool safeObjectPath(const std::string &path);

private:
    void upload(const std::string &bucket, const std::string &path, const HttpRequest &req,
                HttpResponse &res);
    void publicRead(const std::string &bucket, const std::string &path, HttpResponse &res);
    void remove(const std::string &bucket, const std::string &path, const HttpRequest &req,
                HttpResponse &res);
    void removeMany(const std::string &bucket, const HttpRequest &req, HttpResponse &res);
    bool bucketExists(const std::string &bucket, bool &isPublic);
    std::optional<std::string> signedInUser(const HttpRequest &req, HttpResponse &res);
    std::string filePath(const std::string &bucket, const std::string &path) const;

    GatewayContext &m_context;
};

} // namespace gateway
