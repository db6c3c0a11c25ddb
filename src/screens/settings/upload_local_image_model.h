#pragma once

#include "kit/model/corvane_model.h"
#include "kit/util/cv_uploaded_file.h"

// The picture picked in a logo field, kept until the parent saves: empty bytes mean nothing is
// picked and the stored picture stands. The parent usually provides the model and reads it when
// it saves or closes.
class UploadLocalImageModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UploadLocalImageModel)

public:
    explicit UploadLocalImageModel(QObject *parent = nullptr);
    ~UploadLocalImageModel() override;

    CvUploadedFile pickedFile;

    bool hasPickedFile() const { return !pickedFile.bytes.isEmpty(); }
    // Takes a newly picked picture in place of any before it.
    void setPickedFile(CvUploadedFile file);
    // Drops the picked picture: the stored one stands again.
    void clearPickedFile();

signals:
    void changed();
};
