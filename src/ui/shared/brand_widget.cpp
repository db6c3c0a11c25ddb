#include "ui/shared/brand_widget.h"

#include "backend/app_settings.h"
#include "corvane/activation_keys.h"
#include "corvane/theme/app_style.h"
#include "corvane/ui_util/corvane_ui_util.h"
#include "corvane/ui_util/named_image.h"
#include "corvane/util/asset_paths.h"
#include "session/cv_session.h"

#include <QKeyEvent>
#include <QMouseEvent>

BrandWidget::BrandWidget(CvSession &session, QWidget *parent) : QLabel(parent), m_session(session)
{
    setObjectName(QStringLiteral("BrandWidget"));
    const QPixmap logo = readNamedPixmap(imagePath());
    if (!logo.isNull()) {
        const qreal ratio = devicePixelRatioF();
        QPixmap scaled = logo.scaledToHeight(qRound(50 * ratio), Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        setPixmap(scaled);
    }
    setFixedHeight(54);
    // It opens the product's website only where that address is configured.
    if (opensWebsite()) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
    setAccessibleName(QStringLiteral("Velmora"));
    appStyle::setRow(this, appStyle::Row::plain);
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
