#pragma once

#include <QString>

class QLoggingCategory;
class QObject;

// Parts of the application that the first window does not need (the browser engine, the charts,
// printing) live in modules of their own, loaded the first time they are used: loading their
// libraries with the program would hold back the first frame.
class CvModuleLoader final
{
public:
    CvModuleLoader() = delete;

    // The instance of the module `fileName`, looked for beside the executable (where it is
    // installed) and then at `buildPath` (the build folder, for the tests). None when it cannot
    // be loaded; the reason goes to the log under `category`.
    static QObject *load(const QString &fileName, const QString &buildPath, const QLoggingCategory &category);

    // Reads the module's libraries into the process on a worker thread, so that a later load()
    // only makes the instance. Nothing is said when it fails: load() will say why.
    static void preload(const QString &fileName, const QString &buildPath);
};
