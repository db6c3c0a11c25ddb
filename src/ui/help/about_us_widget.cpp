#include "ui/help/about_us_widget.h"

#include "session/cv_session.h"

#include "actions/cache_actions.h"
#include "backend/app_settings.h"
#include "corvane/cv_button_widget.h"
#include "corvane/theme/corvane_theme.h"
#include "corvane/ui_util/corvane_ui_util.h"
#include "corvane/util/asset_paths.h"
#include "ui/help/shell_dialogs.h"
#include "ui/help/web_view_widget.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
QString setting(const CvSession &session, const char *key)
{
    return session.settings().value(QString::fromLatin1(key));
}

QLabel *logo(const QString &asset, int height, QWidget *parent)
{
    auto *label = new QLabel(parent);
    const QPixmap image(assetPath(asset));
    if (!image.isNull())
        label->setPixmap(
            image.scaledToHeight(height * parent->devicePixelRatioF(), Qt::SmoothTransformation));
    label->setAlignment(Qt::AlignCenter);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}
} // namespace

QString AboutUsWidget::version()
{
    return QString::fromLatin1(kAppVersion);
}

AboutUsWidget::AboutUsWidget(CvSession &session, QWidget *parent)
    : ShellDialogCard(QStringLiteral("Acerca de Velmora"), 600, parent), m_session(session),
      m_productLogo(logo(QStringLiteral("images/velmora-high-resolution-logo-transparent.png"), 90, this)),
      m_vendorLogo(logo(QStringLiteral("images/Logo_Transparent.png"), 48, this))
{
    m_productLogo->installEventFilter(this);
    m_vendorLogo->installEventFilter(this);
    body()->addWidget(m_productLogo);
    addText(QStringLiteral(
        "Velmora es un software online para administrar locales gastronómicos optimizando la gestión "
        "de sus operaciones y aumentando sus ventas."));
    body()->addWidget(m_vendorLogo);
    QLabel *versionLabel = addText(QStringLiteral("Versión ") + AboutUsWidget::version());
    versionLabel->setObjectName(QStringLiteral("version"));
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    CvButtonOptions options;
    options.textStyle = theme.bodyMedium();
    options.textStyle.color = theme.primaryText();
    options.height = 44;
    options.width = CvButtonOptions::infinity;
    options.color = theme.secondaryBackground();
    options.borderSide = CvBorderSide{theme.alternate(), 1};
    options.borderRadius = 10;
    QPointer<AboutUsWidget> self(this);
    body()->addWidget(new CvButtonWidget(
        QStringLiteral("Ver historial de versiones"), std::nullopt,
        [self]() -> QCoro::Task<> {
            if (self)
                co_await showShellDialog(self,
                                         new WebViewWidget(setting(self->m_session, "versionHistoryUrl")));
        },
        options, this));
}

bool AboutUsWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_productLogo)
            launchURL(setting(m_session, "productWebsiteUrl"));
        else if (watched == m_vendorLogo)
            launchURL(setting(m_session, "vendorWebsiteUrl"));
    }
    return ShellDialogCard::eventFilter(watched, event);
}
