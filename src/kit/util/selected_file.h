#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>

// A file ready to be stored: its path inside the bucket (for a freshly picked file, its new
// file name), its content, its size in pixels when known and its blur hash when one was made.
struct SelectedFile {
    QString storagePath;
    QByteArray bytes;
    std::optional<QSize> dimensions;
    std::optional<QString> blurHash;
};
