/*
 * Takes the user from choosing a source to a file ready to store, and reports on uploads through
 * the snack bar. The source sheet leads to the file dialog, whose path is read, named and hashed;
 * each step is a coroutine that hands an empty optional up as soon as nothing was chosen or read.
 * Widgets can be destroyed during these waits, so they are held in guarded pointers and tested
 * afterwards. The format check stands apart from this chain and is called on its own.
 */
#include "kit/upload_data.h"

#include "kit/blur_hash.h"
#include "kit/cv_modal_overlay.h"
#include "kit/cv_snack_bar.h"
#include "kit/overlay_result.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"

#include <QCoroSignal>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QMimeDatabase>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// What validateFileFormat accepts. The file dialog has its own filter list, so a new type has to
// be considered in both.
const QStringList kAllowedTypes = {QStringLiteral("image/png"), QStringLiteral("image/jpeg"),
                                   QStringLiteral("video/mp4"), QStringLiteral("image/gif")};

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    appStyle::setSurface(line, appStyle::Surface::divider);
    return line;
}

} // namespace

bool cameraAvailable()
{
    // The desktop build takes pictures from files only.
    return false;
}

QCoro::Task<std::optional<QList<SelectedFile>>> selectMediaWithSourceBottomSheet(QWidget *context)
{
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("mediaSourceSheet"));
    appStyle::setSurface(sheet, appStyle::Surface::mediaSheet);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(0);
    auto *heading = new QLabel(QStringLiteral("Seleccionar medio"), sheet);
    heading->setObjectName(QStringLiteral("mediaSheetHeading"));
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    layout->addWidget(divider(sheet));

    // Made before the entries, because their click handlers need it to give the answer.
    auto *overlay = new CvModalOverlay(context, sheet, CvModalOverlay::Placement::BottomSheet);
    const auto addEntry = [&](const QString &text, MediaSource source) {
        auto *entry = new QPushButton(text, sheet);
        entry->setFlat(true);
        entry->setCursor(Qt::PointingHandCursor);
        appStyle::setButton(entry, appStyle::Button::sheetEntry);
        // The handler copies the overlay pointer and the source, since it runs long after addEntry
        // has returned. With the overlay as context, the connection ends when the overlay is
        // destroyed.
        QObject::connect(entry, &QPushButton::clicked, overlay,
                         [overlay, source] { overlay->finishWith(int(source)); });
        layout->addWidget(entry);
        layout->addWidget(divider(sheet));
    };
    addEntry(QStringLiteral("Galería"), MediaSource::photoGallery);
    if (cameraAvailable())
        addEntry(QStringLiteral("Cámara"), MediaSource::camera);

    // The page may be destroyed while the sheet is open; the guard then turns null, where the
    // plain pointer would dangle.
    QPointer<QWidget> guard(context);
    const QVariant answer = co_await CvModalOverlay::openAndWait(overlay);
    // The gallery's value is 0, so a choice is told from a closed sheet by the answer being valid,
    // not by its number.
    if (!answer.isValid() || !guard)
        co_return std::nullopt;
    QCoro::Task<std::optional<QList<SelectedFile>>> picking = selectMedia(guard, MediaSource(answer.toInt()));
    std::optional<QList<SelectedFile>> picked = co_await std::move(picking);
    co_return picked;
}

QCoro::Task<std::optional<QList<SelectedFile>>> selectMedia(QWidget *context, MediaSource source)
{
    if (source == MediaSource::camera && !cameraAvailable())
        co_return std::nullopt;
    auto *dialog = new QFileDialog(context ? context->window() : nullptr);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setMimeTypeFilters({QStringLiteral("image/png"), QStringLiteral("image/jpeg"),
                                QStringLiteral("image/gif"), QStringLiteral("application/octet-stream")});
    // The dialog stays until this sequence has read the choice: one that deleted itself on closing
    // would take the wait for its answer with it, and the choice would never arrive.
    QPointer<QFileDialog> guard(dialog);
    // A dialog that goes with its window before it answers picks nothing.
    OverlayResult result;
    // The finished signal is taken and the wait prepared before the dialog opens, so that its
    // answer finds a receiver. Rejected stands in when the dialog is destroyed unanswered.
    result.take(dialog, &QDialog::finished, static_cast<int>(QDialog::Rejected));
    auto answered = qCoro(&result, &OverlayResult::ready);
    // Returns at once, unlike exec(); the coroutine is suspended at the wait below while the event
    // loop goes on.
    dialog->open();
    const QVariant code = co_await std::move(answered);
    // The choice is read before the dialog is released. If it went with its window, the list is
    // empty and the result is none.
    const QStringList chosen = guard ? guard->selectedFiles() : QStringList();
    if (guard)
        guard->deleteLater();
    if (code.toInt() != QDialog::Accepted || chosen.isEmpty())
        co_return std::nullopt;
    const QString path = chosen.constFirst();
    QCoro::Task<std::optional<QList<SelectedFile>>> reading = selectedFileFromPath(path);
    std::optional<QList<SelectedFile>> picked = co_await std::move(reading);
    co_return picked;
}

QCoro::Task<std::optional<QList<SelectedFile>>> selectedFileFromPath(QString path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        co_return std::nullopt;
    SelectedFile selected;
    selected.bytes = file.readAll();
    // Only the part after the last slash is passed on, so a dot in a folder name, as in
    // "/a.b/photo", is not taken for the file's extension.
    selected.storagePath = timestampedName(fileExtension(path.section(QLatin1Char('/'), -1)));
    selected.blurHash = co_await computeBlurHash(selected.bytes);
    co_return QList<SelectedFile>{selected};
}

bool validateFileFormat(const QString &path, QWidget *context)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A name without a dot goes straight to the message.
    if (dot >= 0) {
        const QString extension = path.mid(dot + 1).toLower();
        // The type comes from the extension alone and the file is not opened: "Foto.JPG" is looked
        // up as "f.jpg", gives image/jpeg and passes.
        const QString type =
            QMimeDatabase()
                .mimeTypeForFile(QStringLiteral("f.") + extension, QMimeDatabase::MatchExtension)
                .name();
        if (kAllowedTypes.contains(type))
            return true;
    }
    CvSnackBar::show(context, QStringLiteral("Formato de archivo inválido"), CvSnackBar::Options{});
    return false;
}

void showUploadMessage(QWidget *context, const QString &message, bool showLoading)
{
    CvSnackBar::Options options;
    options.showLoading = showLoading;
    // A loading message gets a whole day, 86,400,000 ms, which still fits an int; in practice it
    // stays until something replaces or hides it.
    options.durationMs = showLoading ? 86400 * 1000 : 4000;
    // Only the dark theme sets a circle colour; otherwise the option keeps its default.
    if (showLoading && CorvaneTheme::of(context).isDark())
        options.progressColor = CorvaneTheme::of(context).accent4();
    CvSnackBar::show(context, message, options);
}
