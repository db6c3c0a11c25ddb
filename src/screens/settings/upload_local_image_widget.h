#pragma once

#include "kit/model/corvane_model.h"
#include "kit/util/selected_file.h"
#include "screens/settings/upload_local_image_model.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class CircleImageFrame;
class CorvaneIconButton;

// The round logo field: the stored picture (its blur hash while it loads, the error image when
// it cannot), or the picture just picked; a change button that picks another and, while one is
// picked, a delete button that drops it again. A press on the picture opens it full screen.
// Nothing is uploaded here: the picked picture waits in the model for the parent's save.
//
// Only pictures are taken for a logo: PNG, JPEG or GIF files of at most 5 MB whose content
// decodes as the picture their name says; anything else is refused with a notice and changes
// nothing. A picked picture is named by the time it was picked and the extension of what it
// really is, so that the file store serves it with the right type.
class UploadLocalImageWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UploadLocalImageWidget)

public:
    static constexpr qint64 maximumBytes = 5 * 1024 * 1024;

    UploadLocalImageWidget(const QString &imageUrl, const QString &imageBlurHash,
                           UploadLocalImageModel *model = nullptr, QWidget *parent = nullptr);
    ~UploadLocalImageWidget() override;

    UploadLocalImageModel *model() const { return m_model.get(); }
    CircleImageFrame *picture() const { return m_picture; }
    CorvaneIconButton *changeButton() const { return m_change; }
    CorvaneIconButton *deleteButton() const { return m_delete; }

    // Why a file is no logo ("Formato de archivo inválido", or too large); none when it is
    // one, with the extension it is stored under.
    struct Check {
        QString extension;
        QString refusal;
    };
    static Check checkLogoFile(const QString &name, const QByteArray &bytes);

    // The change button: the source sheet and the file picker, then takePicked().
    QCoro::Task<> pick();
    // Checks a picked file and, when it is a logo, makes it the picked picture; otherwise shows
    // why for four seconds. True when taken.
    bool takePicked(const SelectedFile &file);

private:
    void redraw();

    ModelHolder<UploadLocalImageModel> m_model;
    QString m_imageUrl;
    QString m_blurHash;
    CircleImageFrame *m_picture;
    CorvaneIconButton *m_change;
    CorvaneIconButton *m_delete;
};
