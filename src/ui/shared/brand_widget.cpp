/*
 * Shows a scaled logo and, where an address is configured, opens it on a left release or an
 * activation key. The constructor checks the address once to choose cursor and Tab focus, while
 * the event handlers ask the settings again each time. The picture goes through Qt's
 * application-wide pixmap cache, so several of these labels share one scaled copy.
 */
#include "ui/shared/brand_widget.h"

#include "backend/app_settings.h"
#include "kit/activation_keys.h"
#include "kit/theme/app_style.h"
#include "kit/ui_util/corvane_ui_util.h"
#include "kit/ui_util/named_image.h"
#include "kit/util/asset_paths.h"
#include "session/cv_session.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmapCache>

BrandWidget::BrandWidget(CvSession &session, QWidget *parent) : QLabel(parent), m_session(session)
{
    setObjectName(QStringLiteral("BrandWidget"));
    const QPixmap logo = scaledLogo(devicePixelRatioF());
    // An image that could not be read leaves the label without a picture; the fixed height still
    // keeps its place.
    if (!logo.isNull())
        setPixmap(logo);
    setFixedHeight(54);
    // It opens the product's website only where that address is configured.
    if (opensWebsite()) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
    setAccessibleName(QStringLiteral("Velmora"));
    appStyle::setRow(this, appStyle::Row::plain);
}

QPixmap BrandWidget::scaledLogo(qreal ratio)
{
    // Every page frame shows the logo: it is scaled once for its size, not on every build.
    const QString key = QStringLiteral("brandLogo\n") + imagePath() + u'\n' + QString::number(ratio);
    QPixmap scaled;
    if (QPixmapCache::find(key, &scaled))
        return scaled;
    const QPixmap logo = readNamedPixmap(imagePath());
    // A failed read is not cached, so the next widget built tries the file again.
    if (logo.isNull())
        return scaled;
    // At a ratio of 1.5 the picture is made 75 device pixels high; marking it with that ratio
    // brings it back to 50 logical pixels, sharp on that screen.
    scaled = logo.scaledToHeight(qRound(50 * ratio), Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, scaled);
    return scaled;
}

bool BrandWidget::opensWebsite() const
{
    return m_session.settings().hasAddress(QStringLiteral("productWebsiteUrl"));
}

QString BrandWidget::imagePath()
{
    return assetPath(QStringLiteral("images/velmora-align-left-transparent_(Phone).png"));
}

void BrandWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Only a release inside the label counts, so dragging off before letting go cancels the press.
    if (opensWebsite() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        launchURL(m_session.settings().value(QStringLiteral("productWebsiteUrl")));
}

void BrandWidget::keyPressEvent(QKeyEvent *event)
{
    if (opensWebsite() && isActivationKey(*event)) {
        event->accept();
        launchURL(m_session.settings().value(QStringLiteral("productWebsiteUrl")));
        return;
    }
    QLabel::keyPressEvent(event);
}
