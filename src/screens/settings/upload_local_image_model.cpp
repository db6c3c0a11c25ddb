/*
 * Keeps the picked file; setting or clearing it replaces the value first, then emits changed(), so
 * directly connected slots read the new one.
 */
#include "screens/settings/upload_local_image_model.h"

UploadLocalImageModel::UploadLocalImageModel(QObject *parent) : CorvaneModel(parent) {}

UploadLocalImageModel::~UploadLocalImageModel() = default;

void UploadLocalImageModel::setPickedFile(CvUploadedFile file)
{
    pickedFile = std::move(file);
    emit changed();
}

void UploadLocalImageModel::clearPickedFile()
{
    pickedFile = CvUploadedFile();
    emit changed();
}
