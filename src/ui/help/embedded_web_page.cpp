/*
 * Fills the widget to its edges with one web view on the given address, at least 200 pixels high.
 */
#include "ui/help/embedded_web_page.h"

#include "kit/controls/cv_web_engine.h"

#include <QVBoxLayout>

EmbeddedWebPage::EmbeddedWebPage(const QString &address, QWidget *parent)
    : QWidget(parent), m_address(address)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CvWebEngine::createView(address, this));
    setMinimumHeight(200);
}
