#include "backend/supabase/storage.h"

#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/api_requests/api_manager.h"
#include "backend/supabase/supa_corvane.h"
#include "corvane/util/ordered_json.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>
#include <vector>

namespace storage {
namespace {

// The signed-in user's token, renewed first when it is about to expire; "" when nobody is.
QCoro::Task<QString> signedInUserToken()
{
    QString token = co_await CustomAuthManager::instance().validAccessToken();
    co_return token;
}

AccessTokenProvider &tokenProvider()
{
    static AccessTokenProvider provider = signedInUserToken;
    return provider;
}

// The reply may still be inside its own finished signal when the awaiting coroutine resumes
// and ends, so it is never deleted on the spot.
struct DeleteLater {
    void operator()(QNetworkReply *reply) const
    {
        if (reply)
            reply->deleteLater();
    }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, DeleteLater>;

QCoro::Task<QNetworkRequest> changeRequest(QString address)
{
    QNetworkRequest request{QUrl(address)};
    request.setTransferTimeout(static_cast<int>(ApiManager::instance().transferTimeout().count()));
    const QString key = SupaCorvane::client().apiKey;
    request.setRawHeader("apikey", key.toUtf8());
    // A copy of the provider: it may be replaced while this request waits for the token.
    const AccessTokenProvider provider = tokenProvider();
    const QString token = co_await provider();
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    co_return request;
}

StorageResult failureOf(QNetworkReply *reply)
{
    StorageResult result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.status = status.isValid() ? status.toInt() : -1;
    const QByteArray body = reply->readAll();
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    result.error = answer.value(QStringLiteral("message")).toString();
    if (result.error.isEmpty())
        result.error = reply->errorString();
    if (result.error.isEmpty())
        result.error = QStringLiteral("file store error %1").arg(result.status);
    return result;
}

} // namespace

void setAccessTokenProvider(AccessTokenProvider provider)
{
    tokenProvider() = provider ? std::move(provider) : AccessTokenProvider(signedInUserToken);
}

QString storageUrl()
{
    return SupaCorvane::client().baseUrl + QStringLiteral("/storage/v1");
}

QString publicUrl(const QString &bucket, const QString &path)
{
    return storageUrl() + QStringLiteral("/object/public/") + bucket + QLatin1Char('/') + path;
}

std::optional<QString> pathFromPublicUrl(const QString &storeUrl, const QString &address)
{
    const QStringList parts = address.split(storeUrl + QStringLiteral("/object/public/"));
    if (parts.size() != 2 || !parts.at(1).contains(QLatin1Char('/')))
        return std::nullopt;
    return parts.at(1);
}

} // namespace storage

QCoro::Task<StorageResult> uploadSupabaseStorageFile(SelectedFile file)
{
    const QString target = storage::storageUrl() + QStringLiteral("/object/") + storage::kBucket +
                           QLatin1Char('/') + file.storagePath;
    QNetworkRequest request = co_await storage::changeRequest(target);
    const QString mime =
        QMimeDatabase().mimeTypeForFile(file.storagePath, QMimeDatabase::MatchExtension).name();
    request.setHeader(QNetworkRequest::ContentTypeHeader, mime);
    request.setRawHeader("x-upsert", "false");
    storage::ReplyPtr reply(ApiManager::instance().network()->post(request, file.bytes));
    co_await reply.get();
    if (reply->error() != QNetworkReply::NoError)
        co_return storage::failureOf(reply.get());
    StorageResult result;
    result.publicUrls.append(storage::publicUrl(storage::kBucket, file.storagePath));
    co_return result;
}

QCoro::Task<StorageResult> uploadSupabaseStorageFiles(QList<SelectedFile> files)
{
    std::vector<QCoro::Task<StorageResult>> uploads;
    uploads.reserve(files.size());
    for (const SelectedFile &file : files)
        uploads.push_back(uploadSupabaseStorageFile(file));
    StorageResult result;
    for (auto &upload : uploads) {
        StorageResult one = co_await std::move(upload);
        if (!one.ok()) {
            if (result.ok())
                result = one;
            continue;
        }
        result.publicUrls.append(one.publicUrls);
    }
    if (!result.ok())
        result.publicUrls.clear();
    co_return result;
}

QCoro::Task<StorageResult> deleteSupabaseFileFromPublicUrl(QString address)
{
    const std::optional<QString> located = storage::pathFromPublicUrl(storage::storageUrl(), address);
    if (!located)
        co_return StorageResult{};
    const qsizetype slash = located->indexOf(QLatin1Char('/'));
    const QString bucket = located->left(slash);
    const QString path = located->mid(slash + 1);
    // Only pictures of this system are ever removed, and they all live in one bucket.
    if (bucket != storage::kBucket || path.isEmpty())
        co_return StorageResult{};

    const QString target = storage::storageUrl() + QStringLiteral("/object/") + bucket;
    QNetworkRequest request = co_await storage::changeRequest(target);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    OrderedJson prefixes = OrderedJson::array();
    prefixes.append(path);
    OrderedJson body = OrderedJson::object();
    body.insert(QStringLiteral("prefixes"), prefixes);
    storage::ReplyPtr reply(
        ApiManager::instance().network()->sendCustomRequest(request, "DELETE", body.toCompactJson()));
    co_await reply.get();
    if (reply->error() != QNetworkReply::NoError)
        co_return storage::failureOf(reply.get());
    co_return StorageResult{};
}
