#include "kit/controls/cv_module_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QLoggingCategory>
#include <QPluginLoader>
#include <QtConcurrent>

namespace {

// Beside the executable when installed; in the build folder for the tests.
QStringList candidates(const QString &fileName, const QString &buildPath)
{
    return {QDir(QCoreApplication::applicationDirPath()).filePath(fileName), buildPath};
}

} // namespace

QObject *CvModuleLoader::load(const QString &fileName, const QString &buildPath,
                              const QLoggingCategory &category)
{
    for (const QString &candidate : candidates(fileName, buildPath)) {
        QPluginLoader loader(candidate);
        if (QObject *instance = loader.instance())
            return instance;
        qCDebug(category) << "no module at" << candidate << loader.errorString();
    }
    qCWarning(category) << "The module" << fileName << "could not be loaded";
    return nullptr;
}

void CvModuleLoader::preload(const QString &fileName, const QString &buildPath)
{
    const QStringList paths = candidates(fileName, buildPath);
    // Only the libraries: the instance is a QObject, made on the thread that uses it.
    (void)QtConcurrent::run([paths] {
        for (const QString &path : paths) {
            QLibrary library(path);
            library.setLoadHints(QLibrary::PreventUnloadHint);
            if (library.load())
                return;
        }
    });
}
