#include "ui/help/embedded_web_page.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

EmbeddedWebPage::EmbeddedWebPage(const QString &address, QWidget *parent)
    : QWidget(parent), m_address(address)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new QWebEngineView(this);
    view->setUrl(QUrl::fromUserInput(address));
    layout->addWidget(view);
    setMinimumHeight(200);
}
