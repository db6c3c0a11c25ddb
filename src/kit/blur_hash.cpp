/*
 * Converts between images and BlurHash texts, short strings that describe a blurred preview.
 * Encoding projects the pixels, in linear light, onto a small grid of cosine waves and writes the
 * quantised factors as base-83 digits; decoding reads the digits back and sums the same waves for
 * each pixel. `computeBlurHash` does the whole way from file bytes to text on a pool thread,
 * through `blurHashOfImageBytes`. Both directions must agree on digit positions, component order
 * and quantisation steps.
 */
#include "kit/blur_hash.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QImage>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The arithmetic follows the reference encoder step by step, in single precision where it
// uses single precision, so that the same pixels give the same text everywhere.
const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz#$%*+,-.:;=?@[]^_{|}~";

float sRgbToLinear(int value)
{
    const float v = float(value) / 255;
    if (v <= 0.04045)
        return float(v / 12.92);
    return powf(float((v + 0.055) / 1.055), float(2.4));
}

// Clamps first, so sums outside 0 to 1 still give a byte; adding 0.5 before the cut rounds to
// nearest.
int linearToSRgb(float value)
{
    const float v = fmaxf(0, fminf(1, value));
    if (v <= 0.0031308)
        return int(v * 12.92 * 255 + 0.5);
    return int((1.055 * powf(v, float(1 / 2.4)) - 0.055) * 255 + 0.5);
}

// The power is taken of the magnitude and the sign put back, since a negative base with exponent
// 0.5 would give NaN.
float signPow(float value, float exponent)
{
    return copysignf(powf(fabsf(value), exponent), value);
}

// Writes the most significant digit first, padded to `length`. The value 100 in two digits is 1
// and 17, "1H". Values of 83^length or more lose their upper part.
void appendBase83(QString &out, int value, int length)
{
    int divisor = 1;
    for (int i = 0; i < length - 1; ++i)
        divisor *= 83;
    for (int i = 0; i < length; ++i) {
        out.append(QLatin1Char(kDigits[(value / divisor) % 83]));
        divisor /= 83;
    }
}

// Averages the image against one cosine wave per axis. The image must be RGB888, as three bytes
// per pixel are read; rows are fetched by scan line because Qt pads them.
std::array<float, 3> basisFactor(int xComponent, int yComponent, const QImage &rgb)
{
    const int width = rgb.width();
    const int height = rgb.height();
    float r = 0, g = 0, b = 0;
    const float normalisation = (xComponent == 0 && yComponent == 0) ? 1 : 2;
    for (int y = 0; y < height; ++y) {
        const uchar *line = rgb.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const float basis =
                cosf(float(M_PI * xComponent * x / width)) * cosf(float(M_PI * yComponent * y / height));
            r += basis * sRgbToLinear(line[3 * x + 0]);
            g += basis * sRgbToLinear(line[3 * x + 1]);
            b += basis * sRgbToLinear(line[3 * x + 2]);
        }
    }
    const float scale = normalisation / float(width * height);
    return {r * scale, g * scale, b * scale};
}

// Clears `*ok` on a foreign character or a position past the end but never sets it, so one flag
// can collect the failures of several calls. Character 0 is excluded because `strchr` would match
// the terminator.
int decodeBase83(const QString &text, qsizetype from, qsizetype length, bool *ok)
{
    int value = 0;
    for (qsizetype i = from; i < from + length; ++i) {
        const QChar c = i < text.size() ? text.at(i) : QChar();
        const char *found = c.unicode() < 128 && c.unicode() > 0 ? strchr(kDigits, c.toLatin1()) : nullptr;
        if (!found) {
            *ok = false;
            return 0;
        }
        value = value * 83 + int(found - kDigits);
    }
    return value;
}

} // namespace

QImage decodeBlurHash(const QString &hash, const QSize &size)
{
    if (hash.size() < 6 || size.isEmpty())
        return {};
    bool ok = true;
    const int sizeFlag = decodeBase83(hash, 0, 1, &ok);
    // The first digit packs both counts: 21 gives 21 % 9 + 1 = 4 across and 21 / 9 + 1 = 3 down,
    // which requires a text of 4 + 2 * 12 = 28 characters.
    const int xComponents = sizeFlag % 9 + 1;
    const int yComponents = sizeFlag / 9 + 1;
    if (!ok || hash.size() != 4 + 2 * xComponents * yComponents)
        return {};
    const float maximumValue = float(decodeBase83(hash, 1, 1, &ok) + 1) / 166;
    std::vector<std::array<float, 3>> colours;
    const int dc = decodeBase83(hash, 2, 4, &ok);
    colours.push_back({sRgbToLinear(dc >> 16), sRgbToLinear((dc >> 8) & 255), sRgbToLinear(dc & 255)});
    for (int i = 1; i < xComponents * yComponents; ++i) {
        const int ac = decodeBase83(hash, 4 + i * 2, 2, &ok);
        const auto unquantise = [maximumValue](int quantised) {
            // Undoes the square root of the encoder: 9 is zero, 18 is plus the maximum and 0 is
            // minus the maximum.
            return signPow((float(quantised) - 9) / 9, 2) * maximumValue;
        };
        colours.push_back({unquantise(ac / (19 * 19)), unquantise((ac / 19) % 19), unquantise(ac % 19)});
    }
    if (!ok)
        return {};

    QImage image(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            float r = 0, g = 0, b = 0;
            for (int j = 0; j < yComponents; ++j) {
                for (int i = 0; i < xComponents; ++i) {
                    const float basis =
                        cosf(float(M_PI * x * i / size.width())) * cosf(float(M_PI * y * j / size.height()));
                    // The index has x running fastest, the order in which `encodeBlurHash` writes
                    // the factors.
                    const auto &colour = colours[size_t(i + j * xComponents)];
                    r += colour[0] * basis;
                    g += colour[1] * basis;
                    b += colour[2] * basis;
                }
            }
            line[3 * x + 0] = uchar(linearToSRgb(r));
            line[3 * x + 1] = uchar(linearToSRgb(g));
            line[3 * x + 2] = uchar(linearToSRgb(b));
        }
    }
    return image;
}

QString encodeBlurHash(const QImage &image, int xComponents, int yComponents)
{
    if (image.isNull() || xComponents < 1 || xComponents > 9 || yComponents < 1 || yComponents > 9)
        return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);

    std::vector<std::array<float, 3>> factors;
    for (int y = 0; y < yComponents; ++y)
        for (int x = 0; x < xComponents; ++x)
            factors.push_back(basisFactor(x, y, rgb));

    QString hash;
    appendBase83(hash, (xComponents - 1) + (yComponents - 1) * 9, 1);

    float maximumValue = 1;
    if (factors.size() > 1) {
        float actualMaximum = 0;
        for (size_t i = 1; i < factors.size(); ++i)
            for (float component : factors[i])
                actualMaximum = fmaxf(fabsf(component), actualMaximum);
        // A largest factor of 0.25 gives 41, and the scale becomes 42 / 166, about 0.253. The
        // factors are divided by this rounded scale and not the true maximum, because it is the
        // one the decoder can recover.
        const int quantised = int(fmaxf(0, fminf(82, floorf(float(actualMaximum * 166 - 0.5)))));
        maximumValue = (float(quantised) + 1) / 166;
        appendBase83(hash, quantised, 1);
    } else {
        // The digit is written even with no further factors, so the average colour always starts
        // at position 2.
        appendBase83(hash, 0, 1);
    }

    const auto &dc = factors.front();
    appendBase83(hash, (linearToSRgb(dc[0]) << 16) + (linearToSRgb(dc[1]) << 8) + linearToSRgb(dc[2]), 4);

    for (size_t i = 1; i < factors.size(); ++i) {
        int quantised[3];
        // The square root spends more of the 19 steps on small factors. Zero gives 9, and plus or
        // minus the maximum gives 18 or 0.
        for (int c = 0; c < 3; ++c)
            quantised[c] =
                int(fmaxf(0, fminf(18, floorf(float(signPow(factors[i][c] / maximumValue, 0.5) * 9 + 9.5)))));
        appendBase83(hash, quantised[0] * 19 * 19 + quantised[1] * 19 + quantised[2], 2);
    }
    return hash;
}

// Fixes the width at 64 and keeps the proportions: 1920 x 1080 becomes 64 x 36. Very flat images
// still get one row.
QSize blurHashSize(const QSize &original)
{
    if (original.width() <= 0)
        return {};
    return {64, qMax(1, qRound(64.0 * original.height() / original.width()))};
}

std::optional<QString> blurHashOfImageBytes(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies the orientation stored in the file while reading, so the hash matches the picture as
    // displayed.
    reader.setAutoTransform(true);
    const QImage decoded = reader.read();
    if (decoded.isNull() || decoded.width() <= 0)
        return std::nullopt;
    // Shrinking comes first because each of the 12 components visits every pixel. The aspect ratio
    // can be ignored, as the target size already carries it.
    const QImage scaled =
        decoded.scaled(blurHashSize(decoded.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return encodeBlurHash(scaled, 4, 3);
}

QCoro::Task<std::optional<QString>> computeBlurHash(QByteArray bytes)
{
    // Named steps rather than one expression: GCC 12 destroys a capturing lambda that is a
    // temporary of a co_await expression twice, which frees the bytes twice.
    QFuture<std::optional<QString>> work = QtConcurrent::run(&blurHashOfImageBytes, bytes);
    std::optional<QString> hash = co_await work;
    co_return hash;
}
