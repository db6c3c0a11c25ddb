// The embedded web page and the expanded picture page.
#include "support/patience.h"
#include "support/temp_dir.h"
#include "support/test_main.h"

#include "kit/controls/corvane_expanded_image_view.h"
#include "kit/controls/corvane_web_view.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

// Opens the embedded web page and the expanded picture page in shown windows, changes them through
// their public calls or real input events, and checks what is left. Objects expected to go away
// are held in QPointer, which turns null once its target is deleted, so a closed page is proven by
// its destruction. Those checks wait with QTRY_VERIFY, because the deletion may come only when the
// event loop runs.
class TestViewers final : public QObject
{
    Q_OBJECT

private slots:
    void webViewKeepsItsPageForTheSameKey()
    {
        velmora::test::TempDir dir;
        QVERIFY(dir.write(QStringLiteral("ayuda.html"),
                          "<html><head><title>Ayuda</title></head><body>Hola</body></html>"));
        const QString address = QUrl::fromLocalFile(dir.filePath(QStringLiteral("ayuda.html"))).toString();
        CorvaneWebView view(address, 300);
        view.resize(400, 300);
        view.show();
        QPointer<QWebEngineView> first = qobject_cast<QWebEngineView *>(view.webView());
        QVERIFY(first);
        // Loading is asynchronous; the title shows that the file was read before the updates
        // begin.
        QTRY_COMPARE(first->title(), QStringLiteral("Ayuda"));

        view.update(address, 300);
        QCOMPARE(view.webView(), static_cast<QWidget *>(first.data()));
        // The height is part of the key: going from 300 to 400 replaces the inner view, while the
        // repeated 300 above kept the same object.
        view.update(address, 400);
        QTRY_VERIFY(!first);
        QVERIFY(view.webView());
        QCOMPARE(view.height(), 400);
        QCOMPARE(view.webviewKey(), address + QStringLiteral("400falsefalsefalsefalse"));
    }

    void pinchEnd_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<qreal>("settled");
        // A closing row never has its settled value compared, so 0.0 is only a filler. The other
        // rows end at a different scale than the pinch: 0.35 returns to 1.0 and 5.0 comes down to
        // 3.0.
        QTest::newRow("below 0.3") << 0.25 << true << 0.0;
        QTest::newRow("just above") << 0.35 << false << 1.0;
        QTest::newRow("beyond the maximum") << 5.0 << false << 3.0;
    }
    void pinchEnd()
    {
        QFETCH(qreal, scale);
        QFETCH(bool, closes);
        QFETCH(qreal, settled);
        QWidget window;
        window.resize(400, 300);
        window.show();
        QPixmap image(40, 30);
        image.fill(Qt::red);
        QPointer<CorvaneExpandedImageView> page =
            CorvaneExpandedImageView::open(&window, image, QStringLiteral("logo"));
        QCOMPARE(page->geometry(), window.rect());
        QSignalSpy closed(page.data(), &CorvaneExpandedImageView::closed);
        page->pinchTo(scale);
        page->endPinch();
        // Read without waiting, so the signal has to be emitted within endPinch(), even if the
        // page is deleted later.
        QCOMPARE(closed.size(), closes ? 1 : 0);
        if (!closes)
            QCOMPARE(page->scale(), settled);
        else
            QTRY_VERIFY(!page);
    }

    void closeButtonAtAnyZoom()
    {
        QWidget window;
        window.resize(400, 300);
        window.show();
        QPixmap image(40, 30);
        image.fill(Qt::blue);
        QPointer<CorvaneExpandedImageView> page = CorvaneExpandedImageView::open(&window, image, 1);
        page->setScale(2.5);
        QCOMPARE(page->scale(), 2.5);
        QTest::mouseClick(page->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(!page);
    }

    // The viewer takes the keyboard when it opens; Escape closes it and only it.
    void escapeClosesTheViewer()
    {
        QWidget window;
        window.resize(400, 300);
        window.show();
        // A widget has keyboard focus only in the active window, so the focus check below depends
        // on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window, velmora::test::kPatience));
        QPixmap image(40, 30);
        image.fill(Qt::blue);
        QPointer<CorvaneExpandedImageView> page = CorvaneExpandedImageView::open(&window, image, 1);
        QSignalSpy closed(page.data(), &CorvaneExpandedImageView::closed);
        QTRY_VERIFY(page->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!page);
        // The spy outlives the page it watched, so its count can still be read here.
        QCOMPARE(closed.size(), 1);
        QVERIFY(window.isVisible());
    }
};

VELMORA_TEST(TestViewers)
#include "tst_viewers.moc"
