/*
 * Embeds a web view in a widget and rebuilds it only when a key made from content and height
 * changes.
 */
#include "kit/controls/corvane_web_view.h"

#include "kit/controls/cv_web_engine.h"

#include <QVBoxLayout>

CorvaneWebView::CorvaneWebView(QString content, qreal height, QWidget *parent)
    : QWidget(parent), m_content(std::move(content)), m_height(height)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    create();
}

QString CorvaneWebView::webviewKey() const
{
    return m_content + QString() + QString::number(m_height) + QStringLiteral("false").repeated(4);
}

void CorvaneWebView::update(const QString &content, qreal height)
{
    m_content = content;
    m_height = height;
    // The key holds the unrounded height, so going from 200.2 to 200.4 rebuilds the view though
    // both give 200 pixels.
    if (webviewKey() != m_key)
        create();
}

QWidget *CorvaneWebView::webView() const
{
    return m_view;
}

void CorvaneWebView::create()
{
    // Null on the first call, where delete does nothing.
    delete m_view;
    m_key = webviewKey();
    QWidget *view = CvWebEngine::createView(m_content, this);
    setFixedHeight(qRound(m_height));
    layout()->addWidget(view);
    m_view = view;
}
