/*
 * Sets up Qt Quick for the browser engine and builds its views.
 */
#include "web_engine/web_engine_module.h"

#include <QQuickWindow>
#include <QUrl>
#include <QWebEngineSettings>
#include <QWebEngineView>

// Must run before the first Qt Quick window is created; the choice has no effect on a scene graph
// already started.
WebEngineModule::WebEngineModule()
{
    // The engine's views draw through the OpenGL scene graph, whatever the platform's default.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGLRhi);
}

QWidget *WebEngineModule::createView(const QString &address, QWidget *parent)
{
    auto *view = new QWebEngineView(parent);
    QWebEngineSettings *settings = view->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    // An address typed without a scheme is accepted too.
    view->setUrl(QUrl::fromUserInput(address));
    return view;
}
