// Blur hashes painted back into pictures: the colours they carry come back, and texts that are no
// blur hash paint nothing.
#include "support/test_main.h"

#include "kit/blur_hash.h"

#include <QImage>
#include <QTest>

namespace {

QImage solid(QColor colour)
{
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

bool near(QColor a, QColor b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class TestBlurHashDecode final : public QObject
{
    Q_OBJECT

private slots:
    // A plain colour encodes into a hash whose picture has that colour on average (the cosine
    // terms of a plain picture are small but not nought, so the edges differ a little).
    void aPlainColourComesBack()
    {
        const QColor colour(200, 120, 40);
        const QImage decoded = decodeBlurHash(encodeBlurHash(solid(colour), 4, 3), QSize(32, 32));
        QCOMPARE(decoded.size(), QSize(32, 32));
        qint64 red = 0, green = 0, blue = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QColor pixel = decoded.pixelColor(x, y);
                red += pixel.red();
                green += pixel.green();
                blue += pixel.blue();
            }
        }
        const QColor average(int(red / 1024), int(green / 1024), int(blue / 1024));
        QVERIFY2(near(average, colour, 8), qPrintable(average.name()));
    }

    // A picture dark on the left and light on the right keeps that shape.
    void aGradientKeepsItsDirection()
    {
        QImage image(32, 8, QImage::Format_RGB32);
        for (int x = 0; x < 32; ++x)
            for (int y = 0; y < 8; ++y)
                image.setPixelColor(x, y, QColor::fromHsv(0, 0, x * 8));
        const QImage decoded = decodeBlurHash(encodeBlurHash(image, 4, 3), QSize(32, 32));
        QVERIFY(decoded.pixelColor(2, 16).value() + 100 < decoded.pixelColor(29, 16).value());
    }

    // The published example hash decodes at any size.
    void theReferenceExampleDecodes()
    {
        const QImage decoded = decodeBlurHash(QStringLiteral("LEHV6nWB2yk8pyo0adR*.7kCMdnj"), QSize(32, 32));
        QVERIFY(!decoded.isNull());
        QCOMPARE(decoded.size(), QSize(32, 32));
    }

    void textsThatAreNoHashPaintNothing_data()
    {
        QTest::addColumn<QString>("hash");
        QTest::newRow("empty") << QString();
        QTest::newRow("the text null") << QStringLiteral("null");
        QTest::newRow("cut short") << QStringLiteral("LEHV6nWB2yk8pyo0adR*.7kCMdn");
        QTest::newRow("one too many") << QStringLiteral("LEHV6nWB2yk8pyo0adR*.7kCMdnjj");
        QTest::newRow("a character outside the alphabet") << QStringLiteral("LEHV6nWB2yk8pyo0adR*.7kCMdn\"");
        QTest::newRow("a letter outside ASCII") << QStringLiteral("LEHV6nWB2yk8pyo0adR*.7kCMdnñ");
    }

    void textsThatAreNoHashPaintNothing()
    {
        QFETCH(QString, hash);
        QVERIFY(decodeBlurHash(hash, QSize(32, 32)).isNull());
    }
};

VELMORA_TEST(TestBlurHashDecode)
#include "tst_blur_hash_decode.moc"
