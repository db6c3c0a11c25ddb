/*
 * Uploads files to the storage service, deletes them, and converts between a stored file's bucket
 * and path and its public address. An upload answers with the public address and a deletion takes
 * such an address apart again, so publicUrl and pathFromPublicUrl must agree on the
 * /object/public/ part. Requests go through the ApiManager, and a failed answer becomes a
 * StorageResult with a status and a readable error.
 */
#include "backend/supabase/storage.h"

#include "backend/api_requests/api_calls/api_request.h"
#include "backend/api_requests/api_manager.h"
#include "kit/util/ordered_json.h"

#include <QJsonObject>
#include <QMimeDatabase>

#include <vector>

namespace storage {

QString storageUrl(const ApiManager &api)
{
    return api.storageBaseUrl();
}

QString publicUrl(const ApiManager &api, const QString &bucket, const QString &path)
{
    return storageUrl(api) + QStringLiteral("/object/public/") + bucket + QLatin1Char('/') + path;
}

// Gives bucket and path together: with the store at S, S/object/public/b/d/c.png gives b/d/c.png.
// An address without the store's prefix stays one part and gives none.
std::optional<QString> pathFromPublicUrl(const QString &storeUrl, const QString &address)
{
    const QStringList parts = address.split(storeUrl + QStringLiteral("/object/public/"));
    if (parts.size() != 2 || !parts.at(1).contains(QLatin1Char('/')))
        return std::nullopt;
    return parts.at(1);
}

namespace {

StorageResult failureOf(const ApiCallResponse &response)
{
    StorageResult result;
    result.status = response.statusCode;
    // The store's own message comes first. Without one, status -1 is described by its kind of
    // failure and any other status by its number, so the error is never left empty.
    result.error = response.jsonBody.toObject().value(QStringLiteral("message")).toString();
    if (result.error.isEmpty() && response.statusCode == -1)
        result.error = QStringLiteral("file store unreachable (%1)")
                           .arg(QString::fromLatin1(apiFailureName(response.failure)));
    if (result.error.isEmpty())
        result.error = QStringLiteral("file store error %1").arg(response.statusCode);
    return result;
}

} // namespace
} // namespace storage

QCoro::Task<StorageResult> uploadSupabaseStorageFile(ApiManager &api, SelectedFile file)
{
    const QString mime =
        QMimeDatabase().mimeTypeForFile(file.storagePath, QMimeDatabase::MatchExtension).name();
    ApiRequest request(QStringLiteral("uploadFile"), ApiCallType::POST,
                       QStringLiteral("/object/") + storage::kBucket + QLatin1Char('/') + file.storagePath,
                       ApiRequest::Root::Storage);
    request.apiKey().bearerIfSignedIn().header(QStringLiteral("Content-Type"), mime);
    // With upsert off the store refuses a path that is already taken instead of replacing the
    // file, and that comes back as a failure.
    request.header(QStringLiteral("x-upsert"), QStringLiteral("false")).rawBody(file.bytes);
    // outlives: an answer comes only while its manager is here; send() drops it otherwise.
    const ApiCallResponse response = co_await api.send(request);
    if (!response.succeeded())
        co_return storage::failureOf(response);
    StorageResult result;
    result.publicUrls.append(storage::publicUrl(api, storage::kBucket, file.storagePath));
    co_return result;
}

QCoro::Task<StorageResult> uploadSupabaseStorageFiles(ApiManager &api, QList<SelectedFile> files)
{
    std::vector<QCoro::Task<StorageResult>> uploads;
    uploads.reserve(files.size());
    // A QCoro task starts running when it is created, so the uploads are under way together before
    // the first is awaited.
    for (const SelectedFile &file : files)
        uploads.push_back(uploadSupabaseStorageFile(api, file));
    StorageResult result;
    // Each upload is awaited even after a failure, and the first failure in list order is the one
    // returned.
    for (auto &upload : uploads) {
        StorageResult one = co_await std::move(upload);
        if (!one.ok()) {
            if (result.ok())
                result = one;
            continue;
        }
        result.publicUrls.append(one.publicUrls);
    }
    // Uploads that succeeded after the failed one have added their addresses too, so a failed
    // result drops them here.
    if (!result.ok())
        result.publicUrls.clear();
    co_return result;
}

QCoro::Task<StorageResult> deleteSupabaseFileFromPublicUrl(ApiManager &api, QString address)
{
    const std::optional<QString> located = storage::pathFromPublicUrl(storage::storageUrl(api), address);
    // An address outside this store sends no request and gives the same result as a deletion that
    // worked.
    if (!located)
        co_return StorageResult{};
    // pathFromPublicUrl gives a value only with a slash in it, so one is found here. The first
    // slash ends the bucket: b/d/c.png gives b and d/c.png.
    const qsizetype slash = located->indexOf(QLatin1Char('/'));
    const QString bucket = located->left(slash);
    const QString path = located->mid(slash + 1);
    // Only pictures of this system are ever removed, and they all live in one bucket.
    if (bucket != storage::kBucket || path.isEmpty())
        co_return StorageResult{};

    OrderedJson prefixes = OrderedJson::array();
    prefixes.append(path);
    OrderedJson body = OrderedJson::object();
    body.insert(QStringLiteral("prefixes"), prefixes);
    ApiRequest request(QStringLiteral("deleteFile"), ApiCallType::DELETE, QStringLiteral("/object/") + bucket,
                       ApiRequest::Root::Storage);
    request.apiKey().bearerIfSignedIn().header(QStringLiteral("Content-Type"),
                                               QStringLiteral("application/json"));
    request.rawBody(body.toCompactJson());
    const ApiCallResponse response = co_await api.send(request);
    if (!response.succeeded())
        co_return storage::failureOf(response);
    co_return StorageResult{};
}
