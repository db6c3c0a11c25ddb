// Blur hashes of fixed pictures, compared with the values the reference encoder gives for the
// same pixels. The expected texts were computed apart from this code, with the C encoder that
// Debian packages as python3-blurhash, on the same pixels built with PIL.
#include "support/run_sync.h"
#include "support/test_main.h"

#include "kit/blur_hash.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

#include <functional>

namespace {

QImage picture(int width, int height, const std::function<QRgb(int, int)> &pixel)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, pixel(x, y));
    return image;
}

QImage smallPicture()
{
    return picture(8, 6,
                   [](int x, int y) { return qRgb((x * 32) % 256, (y * 40) % 256, ((x + y) * 20) % 256); });
}

QImage wideGradient(int width, int height)
{
    return picture(width, height, [](int x, int y) {
        return qRgb((x * 4) % 256, (255 - y * 5 + 256 * 4) % 256, ((x * y) / 8) % 256);
    });
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

class TestBlurHash final : public QObject
{
    Q_OBJECT

private slots:
    void matchesTheReferenceEncoder()
    {
        QCOMPARE(encodeBlurHash(smallPicture(), 4, 3), QStringLiteral("LjF=al30a^xuzENKfSnPemf9fRf6"));
    }

    void pickedPictureAtItsFinalWidth()
    {
        // Already 64 wide: the scaling leaves the pixels as they are.
        const auto hash = velmora::test::runSync(computeBlurHash(encoded(wideGradient(64, 48), "PNG")));
        QVERIFY(hash.has_value());
        QCOMPARE(*hash, QStringLiteral("L-HL;E2SwvSiq1bJjwfggZfmfNfl"));
    }

    void scaledSize_data()
    {
        QTest::addColumn<QSize>("original");
        QTest::addColumn<QSize>("scaled");
        QTest::newRow("large photo") << QSize(4000, 3000) << QSize(64, 48);
        QTest::newRow("height rounds to nearest") << QSize(100, 33) << QSize(64, 21);
        QTest::newRow("small square grows") << QSize(10, 10) << QSize(64, 64);
        QTest::newRow("very wide keeps a row") << QSize(10000, 10) << QSize(64, 1);
    }
    void scaledSize()
    {
        QFETCH(QSize, original);
        QFETCH(QSize, scaled);
        QCOMPARE(blurHashSize(original), scaled);
    }

    void bytesThatAreNoPicture()
    {
        QVERIFY(!blurHashOfImageBytes(QByteArray("not a picture")).has_value());
        QVERIFY(!velmora::test::runSync(computeBlurHash(QByteArray())).has_value());
    }
};

VELMORA_TEST(TestBlurHash)
#include "tst_blur_hash.moc"
