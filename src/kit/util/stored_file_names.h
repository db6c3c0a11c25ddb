#pragma once

#include "kit/util/selected_file.h"

#include <QList>
#include <QString>

class CvUploadedFile;

// How a picked file is named in the file store: by the moment it is named, with the extension of
// the name it came with.

// The extension of a file name: what follows its last ".", or the whole name when it has none.
QString fileExtension(const QString &name);
// "<microseconds since the epoch>.<extension>".
QString timestampedName(const QString &extension);
// "<folder>/<microseconds since the epoch>.<extension of the name>", one per file, in order.
QList<SelectedFile> selectedFilesFromUploadedFiles(const QList<CvUploadedFile> &files, QString folder);
