#include "kit/controls/cv_web_engine.h"

#include "kit/controls/cv_module.h"
#include "kit/controls/cv_web_view_factory.h"
#include "kit/util/log_categories.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QWidget>
#include <QtGui/private/qopenglcontext_p.h>

namespace {

CvModule<CvWebViewFactory> &module()
{
    static CvModule<CvWebViewFactory> browser(QStringLiteral(VELMORA_WEB_ENGINE_MODULE_NAME),
                                              QStringLiteral(VELMORA_WEB_ENGINE_MODULE_PATH), lcWebEngine());
    return browser;
}

// The browser engine draws through a context shared with the windows; it must exist before the
// engine's libraries are loaded, as it would had they been loaded with the program.
void prepareSharedGraphicsContext()
{
    if (qt_gl_global_share_context() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create()) {
        // Without one the engine draws in software.
        delete context;
        return;
    }
    qt_gl_set_global_share_context(context);
}

CvWebViewFactory *factory()
{
    CvModule<CvWebViewFactory> &browser = module();
    if (browser.tried())
        return browser.factory();
    prepareSharedGraphicsContext();
    CvWebViewFactory *loaded = browser.factory();
    if (!loaded)
        qCWarning(lcWebEngine) << "Without the browser module web pages stay empty";
    return loaded;
}

} // namespace

QWidget *CvWebEngine::createView(const QString &address, QWidget *parent)
{
    if (CvWebViewFactory *browser = factory())
        return browser->createView(address, parent);
    return new QWidget(parent);
}

bool CvWebEngine::isLoaded()
{
    return module().isLoaded();
}
