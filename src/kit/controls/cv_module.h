#pragma once

#include "kit/controls/cv_module_loader.h"

#include <QLoggingCategory>
#include <QObject>
#include <QString>

// One module of the application and the factory it offers (an interface declared with
// Q_DECLARE_INTERFACE), loaded on the first call of factory() and kept for the process.
template <typename Factory> class CvModule final
{
public:
    CvModule(QString fileName, QString buildPath, const QLoggingCategory &category)
        : m_fileName(std::move(fileName)), m_buildPath(std::move(buildPath)), m_category(category)
    {
    }

    // The factory; none when the module cannot be loaded (the reason goes to the log).
    Factory *factory()
    {
        if (!m_tried) {
            m_tried = true;
            m_factory = qobject_cast<Factory *>(CvModuleLoader::load(m_fileName, m_buildPath, m_category));
        }
        return m_factory;
    }

    // Reads the module's libraries in the background, once, ahead of its first use.
    void preload()
    {
        if (m_preloading || m_tried)
            return;
        m_preloading = true;
        CvModuleLoader::preload(m_fileName, m_buildPath);
    }

    // Whether factory() has been asked for already.
    bool tried() const { return m_tried; }
    bool isLoaded() const { return m_factory != nullptr; }

private:
    QString m_fileName;
    QString m_buildPath;
    const QLoggingCategory &m_category;
    bool m_tried = false;
    bool m_preloading = false;
    Factory *m_factory = nullptr;
};
