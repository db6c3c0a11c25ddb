#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

class QImage;
class QSize;

// The BlurHash of an image: the compact text that image views paint as a placeholder while
// the real picture loads. `xComponents` and `yComponents` are 1 to 9.
QString encodeBlurHash(const QImage &image, int xComponents, int yComponents);

// The picture a BlurHash stands for, `size` pixels large: what an image view paints while the
// real picture loads. A text that is no valid BlurHash (empty, cut short, a foreign character, a
// stored "null") gives a null image, and the view paints nothing in its place.
QImage decodeBlurHash(const QString &hash, const QSize &size);

// The placeholder of a picked picture: decoded in any format Qt reads, turned upright by its
// stored orientation, scaled to 64 pixels wide and encoded with 4 by 3 components. Bytes that
// do not decode give none.
std::optional<QString> blurHashOfImageBytes(const QByteArray &bytes);

// The size a picture is scaled to before its placeholder is computed: 64 wide, the height in
// proportion (rounded, at least 1).
QSize blurHashSize(const QSize &original);

// The same, computed on a worker thread so that the UI stays responsive.
QCoro::Task<std::optional<QString>> computeBlurHash(QByteArray bytes);
