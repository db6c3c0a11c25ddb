#include "ui/help/web_view_widget.h"

#include "backend/app_settings.h"
#include "kit/corvane_icon_button.h"
#include "kit/ui_util/corvane_ui_util.h"
#include "ui/help/embedded_web_page.h"
#include "ui/shared/address_notice.h"
#include "ui/shared/icon_button_options.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

WebViewWidget::WebViewWidget(const QString &url, QWidget *parent)
    : ShellDialogCard(QStringLiteral("Previsualización"), QWIDGETSIZE_MAX, parent), m_url(url)
{
    // The card fills the window it is shown over.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (!AppSettings::isAddress(url)) {
        // No address set up (or only a path under one): said plainly, not a blank page.
        body()->addStretch(1);
        body()->addWidget(addressNotice(QString::fromUtf8(kAddressNotSetText), this));
        body()->addStretch(1);
        return;
    }
    const QString address = url;
    auto *open = new CorvaneIconButton(
        CvIcon::fromGlyph(QStringLiteral("open_in_new"), 20),
        [address]() -> QCoro::Task<> {
            launchURL(address);
            co_return;
        },
        roundIconButton(40), this);
    open->setObjectName(QStringLiteral("openInBrowserButton"));
    titleRow()->insertWidget(1, open);
    body()->addWidget(new EmbeddedWebPage(url, this), 1);
}
