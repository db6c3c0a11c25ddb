/*
 * Fills a shell dialog card with two logos, a description, the version and a button for the
 * version history. The logos are plain labels, so the card installs itself as their event filter
 * and turns a mouse release or an activation key into opening the configured website. The history
 * button shows its page in a further dialog instead. Whether an address is configured decides at
 * construction how the logos behave and whether the history button is visible.
 */
#include "ui/help/about_us_widget.h"

#include "session/cv_session.h"

#include "actions/cache_actions.h"
#include "backend/app_settings.h"
#include "kit/activation_keys.h"
#include "kit/cv_button_widget.h"
#include "kit/theme/app_style.h"
#include "kit/ui_util/corvane_ui_util.h"
#include "kit/ui_util/named_image.h"
#include "kit/util/asset_paths.h"
#include "ui/help/shell_dialogs.h"
#include "ui/help/web_view_widget.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// Expects a Latin-1 key, as the literals in this file are.
QString setting(const CvSession &session, const char *key)
{
    return session.settings().value(QString::fromLatin1(key));
}

// A logo that opens a website, when its address is configured: a press, or Enter or Space once
// Tab reached it. Without an address it is only a picture.
QLabel *logo(const QString &asset, int height, const QString &name, bool opens, QWidget *parent)
{
    // The parent must not be null, because its device pixel ratio enters the scaling below.
    auto *label = new QLabel(parent);
    const QPixmap image = readNamedPixmap(assetPath(asset));
    // When the image cannot be read, the label stays without a picture but keeps its accessible
    // name and, with an address, its focus and cursor.
    if (!image.isNull())
        label->setPixmap(
            image.scaledToHeight(height * parent->devicePixelRatioF(), Qt::SmoothTransformation));
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(name);
    if (opens) {
        label->setCursor(Qt::PointingHandCursor);
        label->setFocusPolicy(Qt::TabFocus);
    }
    appStyle::setRow(label, appStyle::Row::plain);
    return label;
}

bool activates(const QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease)
        return true;
    if (event->type() != QEvent::KeyPress)
        return false;
    // The cast is valid because the type was checked to be KeyPress just above.
    return isActivationKey(*static_cast<const QKeyEvent *>(event));
}
} // namespace

QString AboutUsWidget::version()
{
    return QString::fromLatin1(kAppVersion);
}

// The initializers already use the session and this card as the logos' parent. The filters can be
// installed only in the body, once both labels exist.
AboutUsWidget::AboutUsWidget(CvSession &session, QWidget *parent)
    : ShellDialogCard(QStringLiteral("Acerca de Velmora"), 600, parent), m_session(session),
      m_productLogo(logo(QStringLiteral("images/velmora-high-resolution-logo-transparent.png"), 90,
                         QStringLiteral("Velmora"),
                         session.settings().hasAddress(QStringLiteral("productWebsiteUrl")), this)),
      m_vendorLogo(logo(QStringLiteral("images/Logo_Transparent.png"), 48, QString(),
                        session.settings().hasAddress(QStringLiteral("vendorWebsiteUrl")), this))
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
    // The action tests this weak pointer when it starts and does nothing if the card is gone. The
    // address is read at that moment, not when the button is made.
    QPointer<AboutUsWidget> self(this);
    auto *history = new CvButtonWidget(
        QStringLiteral("Ver historial de versiones"), std::nullopt,
        [self]() -> QCoro::Task<> {
            if (self)
                co_await showShellDialog(self,
                                         new WebViewWidget(setting(self->m_session, "versionHistoryUrl")));
        },
        CvButtonOptions{}, this);
    appStyle::follow(history, [history](const CorvaneTheme &theme) {
        history->setOptions(appStyle::outlinedButton(theme));
    });
    history->setObjectName(QStringLiteral("versionHistoryButton"));
    body()->addWidget(history);
    // The button is created in any case and merely hidden without an address, unlike the help
    // centre, which leaves such parts out.
    history->setVisible(session.settings().hasAddress(QStringLiteral("versionHistoryUrl")));
}

bool AboutUsWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Other watched objects and other events go straight to the base class.
    if ((watched == m_productLogo || watched == m_vendorLogo) && activates(event)) {
        const char *key = watched == m_productLogo ? "productWebsiteUrl" : "vendorWebsiteUrl";
        // The filter sits on both logos even without an address, so the address is checked here
        // before anything opens.
        if (!m_session.settings().hasAddress(QString::fromLatin1(key)))
            return ShellDialogCard::eventFilter(watched, event);
        launchURL(setting(m_session, key));
        // A handled key press stops here, so that neither the label nor its parents act on it too.
        // A mouse release still goes on to the base class.
        if (event->type() == QEvent::KeyPress)
            return true;
    }
    return ShellDialogCard::eventFilter(watched, event);
}
