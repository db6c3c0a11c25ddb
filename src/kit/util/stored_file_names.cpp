/*
 * Turns uploaded files into entries for the file store, each with a path made from the folder, the
 * clock and the extension of its own name.
 */
#include "kit/util/stored_file_names.h"

#include "kit/util/cv_uploaded_file.h"

#include <chrono>

QString fileExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.mid(dot + 1);
}

QString timestampedName(const QString &extension)
{
    const qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    return QString::number(micros) + QLatin1Char('.') + extension;
}

QList<SelectedFile> selectedFilesFromUploadedFiles(const QList<CvUploadedFile> &files, QString folder)
{
    // One trailing slash is dropped because the join below adds its own, so "logos" and "logos/"
    // lead to the same folder.
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    QList<SelectedFile> selected;
    for (const CvUploadedFile &file : files) {
        SelectedFile one;
        one.storagePath = folder + QLatin1Char('/') + timestampedName(fileExtension(file.name));
        one.bytes = file.bytes;
        selected.append(one);
    }
    return selected;
}
