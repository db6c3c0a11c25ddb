#pragma once

#include <QString>

// The assets travel in a folder "assets" beside the executable. Tests and tools may point the
// lookups somewhere else before anything reads an asset.
QString assetsDirectory();
void setAssetsDirectory(const QString &directory);
QString assetPath(const QString &relativePath);
