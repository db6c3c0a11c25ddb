// Picking and naming files for the store, the format check and the upload messages.
#include "support/patience.h"
#include "support/run_sync.h"
#include "support/temp_dir.h"
#include "support/test_main.h"

#include "kit/blur_hash.h"
#include "kit/cv_modal_overlay.h"
#include "kit/cv_snack_bar.h"
#include "kit/upload_data.h"
#include "kit/util/cv_uploaded_file.h"

#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using velmora::test::runSync;

// Covers the client's side of an upload: the check of the extension, the path a file gets in the
// store, reading a file from disk with its blur hash, the sheet that asks for a source, and the
// snack bar messages. Each test and data row gets a window of its own, on which the sheet and the
// messages appear and are looked up again. No store is contacted; results are checked on the
// returned files and on the widgets.
class TestUploadData final : public QObject
{
    Q_OBJECT

    QWidget *m_window = nullptr;

private slots:
    void init()
    {
        m_window = new QWidget;
        m_window->resize(800, 600);
        m_window->show();
    }
    void cleanup()
    {
        // Takes the child widgets with it, such as the sheet, so none is found by the next test.
        delete m_window;
        m_window = nullptr;
    }

    void formatCheck_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("upper-case png") << "logo.PNG" << true;
        // The folder has a dot too; only the one in the file name marks the extension.
        QTest::newRow("jpeg in a folder") << "/home/u/fotos.v2/plato.jpeg" << true;
        QTest::newRow("jpg") << "plato.jpg" << true;
        QTest::newRow("gif") << "a.gif" << true;
        QTest::newRow("mp4") << "clip.mp4" << true;
        QTest::newRow("webp") << "logo.webp" << false;
        QTest::newRow("bmp") << "logo.bmp" << false;
        QTest::newRow("no extension") << "logo" << false;
    }
    void formatCheck()
    {
        QFETCH(QString, path);
        QFETCH(bool, allowed);
        // An earlier message gives current() something to return in both cases. An allowed file
        // must leave "anterior" standing, a refused one replaces it.
        CvSnackBar::show(m_window, QStringLiteral("anterior"), {});
        QCOMPARE(validateFileFormat(path, m_window), allowed);
        CvSnackBar *bar = CvSnackBar::current(m_window);
        QVERIFY(bar);
        QCOMPARE(bar->message(),
                 allowed ? QStringLiteral("anterior") : QStringLiteral("Formato de archivo inválido"));
    }

    void namingForTheStore_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pattern");
        // The slash already there is not doubled, and at least sixteen digits take the place of
        // the name's stem.
        QTest::newRow("folder with slash") << "c1/b1/menu/"
                                           << "plato.png"
                                           << "^c1/b1/menu/\\d{16,}\\.png$";
        // Without a closing slash one is put in. Only the text after the last dot is kept, with
        // its capitals: "logo.final.JPG" ends in ".JPG".
        QTest::newRow("company folder") << "c1"
                                        << "logo.final.JPG"
                                        << "^c1/\\d{16,}\\.JPG$";
        // With no dot the whole name serves as the extension.
        QTest::newRow("name without dot") << "c1"
                                          << "logo"
                                          << "^c1/\\d{16,}\\.logo$";
    }
    void namingForTheStore()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, pattern);
        const auto files = selectedFilesFromUploadedFiles({CvUploadedFile(name, "bytes")}, folder);
        QCOMPARE(files.size(), 1);
        QVERIFY2(QRegularExpression(pattern).match(files[0].storagePath).hasMatch(),
                 qPrintable(files[0].storagePath));
        QCOMPARE(files[0].bytes, QByteArray("bytes"));
        QVERIFY(!files[0].blurHash.has_value());
    }

    void pickedFileHasNameBytesAndHash()
    {
        velmora::test::TempDir dir;
        // Already 64 wide, so the hash is taken without scaling, and PNG loses nothing. The hash
        // of this image in memory can therefore be compared with that of the file.
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(qRgb(30, 120, 200));
        QVERIFY(image.save(dir.filePath(QStringLiteral("foto.png"))));
        const auto picked = runSync(selectedFileFromPath(dir.filePath(QStringLiteral("foto.png"))));
        QVERIFY(picked.has_value());
        QCOMPARE(picked->size(), 1);
        const SelectedFile &file = picked->first();
        // No folder is put in front at this stage: the path is only digits and extension.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{16,}\\.png$")).match(file.storagePath).hasMatch(),
                 qPrintable(file.storagePath));
        QCOMPARE(file.bytes, dir.read(QStringLiteral("foto.png")));
        QCOMPARE(file.blurHash, std::optional<QString>(encodeBlurHash(image, 4, 3)));

        // A file that is no picture is still picked, without a hash.
        QVERIFY(dir.write(QStringLiteral("notas.gif"), "text"));
        const auto text = runSync(selectedFileFromPath(dir.filePath(QStringLiteral("notas.gif"))));
        QVERIFY(text.has_value());
        QVERIFY(!text->first().blurHash.has_value());
    }

    void sheetClosedWithoutChoiceGivesNone()
    {
        // Kept without waiting for it, since it cannot finish until the sheet is closed below.
        auto picking = selectMediaWithSourceBottomSheet(m_window);
        CvModalOverlay *sheet = nullptr;
        // Looks the sheet up afresh on every try, as it may not exist yet, and stops once it is
        // visible.
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto overlays = m_window->findChildren<CvModalOverlay *>();
                sheet = overlays.isEmpty() ? nullptr : overlays.first();
                return sheet && sheet->isVisible();
            },
            velmora::test::kPatience));
        QStringList texts;
        for (auto *entry : sheet->findChildren<QPushButton *>())
            texts << entry->text();
        // This build has no camera to take pictures with.
        QCOMPARE(texts, QStringList{QStringLiteral("Galería")});
        // Must come before runSync, which would otherwise wait for a sheet that nobody closes.
        sheet->reject();
        QVERIFY(!runSync(std::move(picking)).has_value());
    }

    void uploadMessages_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<int>("durationMs");
        // 86,400,000 ms is one day, so the message stays until another replaces it. The product
        // still fits an int.
        QTest::newRow("while uploading") << true << 86400 * 1000;
        QTest::newRow("done") << false << 4000;
    }
    void uploadMessages()
    {
        QFETCH(bool, loading);
        QFETCH(int, durationMs);
        showUploadMessage(m_window, QStringLiteral("Subiendo archivo..."), loading);
        CvSnackBar *bar = CvSnackBar::current(m_window);
        QVERIFY(bar);
        QCOMPARE(bar->message(), QStringLiteral("Subiendo archivo..."));
        QCOMPARE(bar->showsLoading(), loading);
        QCOMPARE(bar->durationMs(), durationMs);
        // Leaving out the last argument means no loading sign. The new message takes over at once,
        // even from one with a day to run.
        showUploadMessage(m_window, QStringLiteral("Completado!"));
        QCOMPARE(CvSnackBar::current(m_window)->message(), QStringLiteral("Completado!"));
        QVERIFY(!CvSnackBar::current(m_window)->showsLoading());
    }
};

VELMORA_TEST(TestUploadData)
#include "tst_upload_data.moc"
