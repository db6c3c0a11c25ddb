#pragma once

#include "kit/util/selected_file.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class ApiManager;

// The file store of the backend: pictures of the menu and the company logo live in the bucket
// "AppData"; rows keep only their public addresses. Every change goes through the session's call
// layer and carries the signed-in user's access token (renewed first when it has expired),
// which the store requires before it writes or removes anything.

// The outcome of a store operation: the public addresses on success, otherwise the status of
// the answer (-1 when none came) and the store's message.
struct StorageResult {
    QStringList publicUrls;
    int status = 200;
    QString error;

    bool ok() const { return error.isEmpty(); }
};

namespace storage {

inline const QString kBucket = QStringLiteral("AppData");

// The store's address: the backend base address followed by "/storage/v1".
QString storageUrl(const ApiManager &api);
// "<store>/object/public/<bucket>/<path>".
QString publicUrl(const ApiManager &api, const QString &bucket, const QString &path);

// The bucket, a "/" and the path of a public address of the store at `storeUrl`; none for any
// other address.
std::optional<QString> pathFromPublicUrl(const QString &storeUrl, const QString &address);

} // namespace storage

// Stores the bytes under the file's path in "AppData" (never replacing an existing object) and
// gives its public address.
QCoro::Task<StorageResult> uploadSupabaseStorageFile(ApiManager &api, SelectedFile file);
// Starts every upload at once and gives the addresses in the order of the files; the first
// failure is the result. An empty list gives an empty list without contacting the store.
QCoro::Task<StorageResult> uploadSupabaseStorageFiles(ApiManager &api, QList<SelectedFile> files);
// Removes the object behind a public address of this store. Addresses of other hosts, other
// buckets or none at all are left alone (ok, nothing sent).
QCoro::Task<StorageResult> deleteSupabaseFileFromPublicUrl(ApiManager &api, QString address);
