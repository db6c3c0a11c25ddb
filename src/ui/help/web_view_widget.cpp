#include "ui/help/web_view_widget.h"

#include "corvane/corvane_icon_button.h"
#include "corvane/ui_util/corvane_ui_util.h"
#include "ui/help/embedded_web_page.h"
#include "ui/shared/icon_button_options.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

WebViewWidget::WebViewWidget(const QString &url, QWidget *parent)
    : ShellDialogCard(QStringLiteral("Previsualización"), QWIDGETSIZE_MAX, parent), m_url(url)
{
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
    // The card fills the window it is shown over.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}
