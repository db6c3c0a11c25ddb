#pragma once

#include "kit/controls/cv_web_view_factory.h"

#include <QObject>

// The browser module: the one place that links the browser engine. The application loads it
// on first use through CvWebEngine.
class WebEngineModule final : public QObject, public CvWebViewFactory
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebEngineModule)
    Q_PLUGIN_METADATA(IID CvWebViewFactory_iid)
    Q_INTERFACES(CvWebViewFactory)

public:
    WebEngineModule();

    QWidget *createView(const QString &address, QWidget *parent) override;
};
