#pragma once

#include "kit/util/selected_file.h"
#include "kit/util/stored_file_names.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class QWidget;

// Picking a picture, checking its format and telling the user how an upload goes; the names
// picked files take in the file store come from stored_file_names.h.

enum class MediaSource { photoGallery, camera };

// True where the platform offers a camera to take a picture from; the source sheet leaves the
// camera out where it is false.
bool cameraAvailable();

// Asks for the source in a bottom sheet, then picks from it; none when the sheet is closed
// without a choice or nothing is picked.
QCoro::Task<std::optional<QList<SelectedFile>>> selectMediaWithSourceBottomSheet(QWidget *context);
// Picks one picture from the source; none when nothing is picked.
QCoro::Task<std::optional<QList<SelectedFile>>> selectMedia(QWidget *context, MediaSource source);
// The picture at `path` as a file ready to store: named by the current time, with its bytes and
// its blur hash (computed on a worker). None when the file cannot be read.
QCoro::Task<std::optional<QList<SelectedFile>>> selectedFileFromPath(QString path);

// True for png, jpg, jpeg, gif and mp4 files; otherwise tells the user
// "Formato de archivo inválido" and gives false.
bool validateFileFormat(const QString &path, QWidget *context);

// Replaces the snack bar with the message; with `showLoading` a progress circle comes first and
// it stays until hidden or replaced, otherwise it goes after 4 seconds.
void showUploadMessage(QWidget *context, const QString &message, bool showLoading = false);
