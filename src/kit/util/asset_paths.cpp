/*
 * Resolves asset names against one process-wide directory, looked up anew on each call, so paths
 * handed out earlier don't follow a later change.
 */
#include "kit/util/asset_paths.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString &overriddenDirectory()
{
    static QString directory;
    return directory;
}
} // namespace

QString assetsDirectory()
{
    if (!overriddenDirectory().isEmpty())
        return overriddenDirectory();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("assets"));
}

void setAssetsDirectory(const QString &directory)
{
    // An empty text brings the default folder back.
    overriddenDirectory() = directory;
}

QString assetPath(const QString &relativePath)
{
    return QDir(assetsDirectory()).filePath(relativePath);
}
