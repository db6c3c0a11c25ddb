// Pictures from web addresses: the blur hash while one loads, the picture once it came, the
// error image when it cannot come, and one load per address however many views show it.
#include "support/loopback_server.h"
#include "support/patience.h"
#include "support/settle.h"
#include "support/test_main.h"

#include "kit/blur_hash.h"
#include "kit/controls/cv_network_image.h"
#include "kit/util/asset_paths.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using velmora::test::LoopbackServer;
using velmora::test::ScriptedReply;

namespace {

QByteArray png(QColor colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const QString kHash = QStringLiteral("LEHV6nWB2yk8pyo0adR*.7kCMdnj");

} // namespace

class TestNetworkImage final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setAssetsDirectory(qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/assets"));
        m_server.setHandler([](const velmora::test::RecordedRequest &request) {
            ScriptedReply reply;
            reply.delayMs = 150;
            if (request.path().startsWith("/red")) {
                reply.body = png(Qt::red);
                reply.contentType = "image/png";
            } else if (request.path().startsWith("/text")) {
                reply.body = "not a picture";
                reply.contentType = "image/png";
            } else {
                reply.status = 404;
                reply.body = "{}";
            }
            return reply;
        });
    }

    // While the picture loads its blur hash stands in; then the picture shows.
    void theBlurHashStandsInWhileThePictureLoads()
    {
        CvNetworkImage view;
        view.resize(40, 40);
        view.setSource(m_server.baseUrl() + QStringLiteral("/red/a.png"), kHash);
        QCOMPARE(view.state(), CvNetworkImage::State::Loading);
        QCOMPARE(view.shownImage(), decodeBlurHash(kHash, QSize(32, 32)));
        QTRY_COMPARE(view.state(), CvNetworkImage::State::Loaded);
        QCOMPARE(view.shownImage().pixelColor(4, 4), QColor(Qt::red));
    }

    void whatCannotBeShownShowsTheErrorImage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("no address") << QString();
        QTest::newRow("not found") << QStringLiteral("/missing.png");
        QTest::newRow("bytes that are no picture") << QStringLiteral("/text/b.png");
        QTest::newRow("a local file that is not there") << QStringLiteral("file:///nowhere/c.png");
    }

    void whatCannotBeShownShowsTheErrorImage()
    {
        QFETCH(QString, path);
        const QString address = path.startsWith(QLatin1Char('/')) ? m_server.baseUrl() + path : path;
        CvNetworkImage view;
        view.setSource(address, kHash);
        QTRY_COMPARE(view.state(), CvNetworkImage::State::Failed);
        QCOMPARE(view.shownImage(), QImage(assetPath(QStringLiteral("images/error_image.png"))));
    }

    // Two views of one address, and a view drawn again, load the picture once.
    void oneLoadPerAddress()
    {
        const QString address = m_server.baseUrl() + QStringLiteral("/red/once.png");
        CvNetworkImage first;
        CvNetworkImage second;
        first.setSource(address, QString());
        second.setSource(address, QString());
        QTRY_COMPARE(second.state(), CvNetworkImage::State::Loaded);
        QCOMPARE(first.state(), CvNetworkImage::State::Loaded);
        CvNetworkImage later;
        later.setSource(address, QString());
        QCOMPARE(later.state(), CvNetworkImage::State::Loaded);
        first.setSource(address, QString());
        // What the server received: the one load.
        velmora::test::settle();
        const QList<velmora::test::RecordedRequest> received = m_server.requests();
        QCOMPARE(std::count_if(received.begin(), received.end(),
                               [](const velmora::test::RecordedRequest &request) {
                                   return request.path() == "/red/once.png";
                               }),
                 1);
    }

    // A picture given as it is replaces the address; an answer for the address that comes
    // afterwards changes nothing.
    void aGivenPictureWinsOverALateAnswer()
    {
        const QString address = m_server.baseUrl() + QStringLiteral("/red/late.png");
        QSignalSpy loads(&NetworkImageCache::instance(), &NetworkImageCache::finished);
        CvNetworkImage view;
        view.setSource(address, QString());
        QImage blue(4, 4, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        view.setImage(blue);
        QSignalSpy changes(&view, &CvNetworkImage::stateChanged);
        // The address's answer has come and been taken in.
        QTRY_VERIFY(std::any_of(loads.cbegin(), loads.cend(), [&](const QList<QVariant> &load) {
            return load.value(0).toString() == address;
        }));
        velmora::test::settle();
        QCOMPARE(view.shownImage().pixelColor(1, 1), QColor(Qt::blue));
        QCOMPARE(changes.count(), 0);
    }

private:
    LoopbackServer m_server;
};

VELMORA_TEST(TestNetworkImage)
#include "tst_network_image.moc"
