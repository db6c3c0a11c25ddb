/*
 * Walks the folder tree, registers the font files it finds with Qt and collects their family
 * names.
 */
#include "kit/theme/app_fonts.h"
#include "kit/util/log_categories.h"

#include <QDebug>
#include <QDirIterator>
#include <QFontDatabase>

QStringList loadAppFonts(const QString &fontsDirectory)
{
    QStringList families;
    QDirIterator files(fontsDirectory,
                       {QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.woff2")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const int id = QFontDatabase::addApplicationFont(path);
        // A file Qt cannot load is logged and skipped, so the others still register.
        if (id < 0) {
            qCWarning(lcUi).noquote() << "Cannot load the font" << path;
            continue;
        }
        // Several files may share a family, which is listed once.
        for (const QString &family : QFontDatabase::applicationFontFamilies(id))
            if (!families.contains(family))
                families.append(family);
    }
    return families;
}
