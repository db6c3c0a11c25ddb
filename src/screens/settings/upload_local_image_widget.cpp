/*
 * Shows a logo field that swaps between the stored picture and one picked locally, with the model
 * deciding which of the two is drawn. A pick runs through pick(), takePicked() and checkLogoFile()
 * in that order; an accepted file goes into the model, whose changed signal brings redraw() back.
 * Dropping the pick also goes through the model, so the buttons do not touch the picture
 * themselves. The picked bytes stay in memory and are decoded again at each redraw while the pick
 * lasts.
 */
#include "screens/settings/upload_local_image_widget.h"

#include "kit/controls/cv_network_image.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_snack_bar.h"
#include "kit/upload_data.h"
#include "screens/settings/circle_image_frame.h"
#include "ui/shared/control_kit.h"

#include <QBuffer>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPointer>

#include <algorithm>
#include <iterator>

namespace {

const QString kInvalidFormat = QStringLiteral("Formato de archivo inválido");

// The picture formats a logo may be, by the type its name gives and the format its content is.
struct LogoFormat {
    // Compared with what QMimeDatabase makes of the extension, while readerFormat is compared with
    // QImageReader::format(), which says "jpeg" for a JPEG whatever its file is called.
    QString mimeType;
    QByteArray readerFormat;
    QString extension;
};
const LogoFormat kLogoFormats[] = {
    {QStringLiteral("image/png"), "png", QStringLiteral("png")},
    {QStringLiteral("image/jpeg"), "jpeg", QStringLiteral("jpg")},
    {QStringLiteral("image/gif"), "gif", QStringLiteral("gif")},
};

} // namespace

UploadLocalImageWidget::UploadLocalImageWidget(const QString &imageUrl, const QString &imageBlurHash,
                                               UploadLocalImageModel *model, QWidget *parent)
    : QWidget(parent), m_model(this, model), m_imageUrl(imageUrl), m_blurHash(imageBlurHash),
      m_picture(new CircleImageFrame(120, 2, this))
{
    setObjectName(QStringLiteral("UploadLocalImageWidget"));
    // The layout is set by hand: the picture of 120 at (5, 5) leaves 5 pixels on each side of 130,
    // and the buttons of 40 at x = 90 end at 130, flush with the right edge. Changing one size
    // means moving the rest.
    setFixedSize(130, 130);
    m_picture->setObjectName(QStringLiteral("logoPicture"));
    m_picture->move(5, 5);
    m_delete = controlKit::iconButton(
        this, QStringLiteral("delete"),
        [this]() -> QCoro::Task<> {
            m_model->clearPickedFile();
            co_return;
        },
        40, appStyle::IconRole::danger);
    m_delete->setObjectName(QStringLiteral("deletePickedButton"));
    m_delete->setAccessibleName(QStringLiteral("Quitar la imagen elegida"));
    m_delete->move(90, 0);
    m_change = controlKit::iconButton(
        this, QStringLiteral("autorenew"), [this] { return pick(); }, 40, appStyle::IconRole::soft);
    m_change->setObjectName(QStringLiteral("changePictureButton"));
    m_change->setAccessibleName(QStringLiteral("Cambiar imagen"));
    m_change->move(90, 90);
    connect(m_model.get(), &UploadLocalImageModel::changed, this, &UploadLocalImageWidget::redraw);
    // The signal reports later changes, so the first picture and the delete button's visibility
    // are set here.
    redraw();
}

UploadLocalImageWidget::~UploadLocalImageWidget() = default;

void UploadLocalImageWidget::redraw()
{
    const UploadLocalImageModel *model = m_model.get();
    if (model->hasPickedFile()) {
        m_picture->image()->setImage(QImage::fromData(model->pickedFile.bytes));
        m_picture->setViewTag(QStringLiteral("uploadedImageTag"));
    } else {
        m_picture->image()->setSource(m_imageUrl, m_blurHash);
        m_picture->setViewTag(QString());
    }
    m_delete->setVisible(model->hasPickedFile());
    // The buttons overlap the picture from x = 90 to 125, so they are lifted above it to stay
    // visible and take the presses.
    m_delete->raise();
    m_change->raise();
}

UploadLocalImageWidget::Check UploadLocalImageWidget::checkLogoFile(const QString &name,
                                                                    const QByteArray &bytes)
{
    // Size is tested first, so an oversized file is not parsed at all. Exactly 5 * 1024 * 1024 =
    // 5242880 bytes still passes.
    if (bytes.size() > maximumBytes)
        return {QString(), QStringLiteral("La imagen no puede pesar más de 5 MB.")};
    // A made-up base name is enough, because MatchExtension looks at the name alone and opens no
    // file; the bytes are judged separately below.
    const QString type = QMimeDatabase()
                             .mimeTypeForFile(QStringLiteral("f.") + fileExtension(name).toLower(),
                                              QMimeDatabase::MatchExtension)
                             .name();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The reader keeps a pointer to the buffer, which must therefore outlive it. No format is
    // given, so format() is detected from the bytes.
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const auto named = std::find_if(std::begin(kLogoFormats), std::end(kLogoFormats),
                                    [&type](const LogoFormat &logo) { return logo.mimeType == type; });
    // The content must be a picture in a logo format too (a PNG named .jpg is still a picture),
    // and decode whole.
    const auto content =
        std::find_if(std::begin(kLogoFormats), std::end(kLogoFormats),
                     [&format](const LogoFormat &logo) { return logo.readerFormat == format; });
    // read() stands last so that the full decode runs just for files that passed both look-ups.
    if (named == std::end(kLogoFormats) || content == std::end(kLogoFormats) || reader.read().isNull())
        return {QString(), kInvalidFormat};
    // The extension follows the content: logo.jpg holding PNG bytes matches the jpeg entry by name
    // and the png entry by content, and comes back as "png".
    return {content->extension, QString()};
}

bool UploadLocalImageWidget::takePicked(const SelectedFile &file)
{
    // Keeps what follows the last slash: "a/b/logo.png" gives "logo.png", and a path without a
    // slash is kept whole.
    const QString name = file.storagePath.section(QLatin1Char('/'), -1);
    const Check check = checkLogoFile(name, file.bytes);
    // An empty refusal means accepted. A refused file returns before the model is touched, so an
    // earlier pick survives.
    if (!check.refusal.isEmpty()) {
        CvSnackBar::hideCurrent(this);
        CvSnackBar::Options options;
        options.durationMs = 4000;
        CvSnackBar::show(this, check.refusal, options);
        return false;
    }
    m_model->setPickedFile(CvUploadedFile(timestampedName(check.extension), file.bytes, std::nullopt,
                                          std::nullopt, file.blurHash));
    return true;
}

QCoro::Task<> UploadLocalImageWidget::pick()
{
    QPointer<UploadLocalImageWidget> self(this);
    const std::optional<QList<SelectedFile>> picked = co_await selectMediaWithSourceBottomSheet(this);
    // The widget may be destroyed while the sheet is open, so self is tested first. No value or an
    // empty list leaves nothing to take, and of several files the first alone is used.
    if (!self || !picked || picked->isEmpty())
        co_return;
    takePicked(picked->constFirst());
}
