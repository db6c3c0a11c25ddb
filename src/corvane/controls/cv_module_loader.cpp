/*
 * Finds a plugin's root object in the first of two places that yields one: beside the executable,
 * then the build path. When both fail, the result is null and a warning.
 */
#include "corvane/controls/cv_module_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QPluginLoader>

QObject *CvModuleLoader::load(const QString &fileName, const QString &buildPath,
                              const QLoggingCategory &category)
{
    const QStringList candidates{QDir(QCoreApplication::applicationDirPath()).filePath(fileName), buildPath};
    for (const QString &candidate : candidates) {
        // Destroying a QPluginLoader does not unload its library, so the instance outlives the
        // loop.
        QPluginLoader loader(candidate);
        if (QObject *instance = loader.instance())
            return instance;
        qCDebug(category) << "no module at" << candidate << loader.errorString();
    }
    qCWarning(category) << "The module" << fileName << "could not be loaded";
    return nullptr;
}
