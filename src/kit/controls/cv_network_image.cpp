/*
 * Shows pictures from web addresses, local paths or memory, with web pictures downloaded through
 * one cache for the whole process. For a web address, setSource takes the picture from the cache
 * or starts a fetch; when the request ends, the cache emits finished and takeLoaded in the waiting
 * view collects the result by address. Local files are read at once on the calling thread. The
 * state decides what shownImage hands to paintEvent.
 */
#include "kit/controls/cv_network_image.h"

#include "kit/blur_hash.h"
#include "kit/ui_util/named_image.h"
#include "kit/util/asset_paths.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace {

QImage errorImage()
{
    static const QImage image = readNamedImage(assetPath(QStringLiteral("images/error_image.png")));
    return image;
}

bool isWebAddress(const QUrl &url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

} // namespace

NetworkImageCache &NetworkImageCache::instance()
{
    static NetworkImageCache cache;
    return cache;
}

NetworkImageCache::NetworkImageCache() : m_network(new QNetworkAccessManager(this)) {}

NetworkImageCache::~NetworkImageCache() = default;

void NetworkImageCache::fetch(const QString &address)
{
    if (m_images.contains(address) || m_loading.contains(address))
        return;
    // Marked before the request goes out, so a second view asking meanwhile starts no second
    // download and waits for the same signal.
    m_loading.insert(address, true);
    QNetworkRequest request{QUrl(address)};
    // A picture that does not come within the time any request gets counts as failed.
    request.setTransferTimeout(30000);
    QNetworkReply *reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, address] {
        reply->deleteLater();
        // Cleared before finished is emitted, on success and failure alike, so that a failed
        // address can be fetched again.
        m_loading.remove(address);
        QImage image;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Bytes that do not decode as a picture leave a null image, so they count as a failed load
        // too.
        if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300)
            image = QImage::fromData(reply->readAll());
        if (!image.isNull())
            m_images.insert(address, image);
        emit finished(address);
    });
}

CvNetworkImage::CvNetworkImage(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    connect(&NetworkImageCache::instance(), &NetworkImageCache::finished, this, &CvNetworkImage::takeLoaded);
    m_image = errorImage();
}

void CvNetworkImage::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void CvNetworkImage::setSource(const QString &address, const QString &blurHash)
{
    // A failed address passes this check, so setting it again retries; one that is loading or
    // loaded keeps its first blur hash.
    if (address == m_address && m_state != State::Failed && !address.isEmpty())
        return;
    m_address = address;
    m_placeholder = decodeBlurHash(blurHash, QSize(32, 32));
    const QUrl url(address);
    if (address.isEmpty()) {
        m_image = errorImage();
        setState(State::Failed);
    } else if (isWebAddress(url)) {
        m_image = NetworkImageCache::instance().find(address);
        if (!m_image.isNull()) {
            setState(State::Loaded);
        } else {
            // The state comes before the fetch because takeLoaded ignores results in any state but
            // Loading.
            setState(State::Loading);
            NetworkImageCache::instance().fetch(address);
        }
    } else {
        const QString path = url.isLocalFile() ? url.toLocalFile() : address;
        const QImage loaded = QFileInfo::exists(path) ? QImage(path) : QImage();
        m_image = loaded.isNull() ? errorImage() : loaded;
        setState(loaded.isNull() ? State::Failed : State::Loaded);
    }
    update();
}

void CvNetworkImage::setImage(const QImage &image)
{
    // With the address gone and the state no longer Loading, a download still running cannot
    // replace this picture.
    m_address.clear();
    m_placeholder = QImage();
    m_image = image.isNull() ? errorImage() : image;
    setState(image.isNull() ? State::Failed : State::Loaded);
    update();
}

QImage CvNetworkImage::shownImage() const
{
    if (m_state == State::Loading)
        return m_placeholder;
    return m_image;
}

void CvNetworkImage::takeLoaded(const QString &address)
{
    // The signal reaches all views for every address, so a view given another source meanwhile
    // drops the old result here.
    if (m_state != State::Loading || address != m_address)
        return;
    const QImage loaded = NetworkImageCache::instance().find(address);
    m_image = loaded.isNull() ? errorImage() : loaded;
    setState(loaded.isNull() ? State::Failed : State::Loaded);
    update();
}

void CvNetworkImage::setState(State state)
{
    // Going from one loaded picture to another emits nothing, which is why callers ask for the
    // repaint themselves.
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void CvNetworkImage::paintEvent(QPaintEvent *)
{
    const QImage image = shownImage();
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    QPainterPath clip;
    clip.addRoundedRect(box, m_radius, m_radius);
    painter.setClipPath(clip);
    // Covering: the picture fills the box and its overflow is cut off, centred.
    const QSizeF scaled = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    // A 400 by 200 picture in a 100 by 100 box scales to 200 by 100 and starts at x = -50, losing
    // 50 on each side.
    const QRectF target((box.width() - scaled.width()) / 2, (box.height() - scaled.height()) / 2,
                        scaled.width(), scaled.height());
    painter.drawImage(target, image);
}

void CvNetworkImage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}
