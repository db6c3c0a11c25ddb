#pragma once

#include <QString>
#include <QStringList>

inline const char *const kMaterialIconsRoundFamily = "Material Icons Round";

// Registers every font shipped in the given folder (and its subfolders) with the application
// and returns the families that became available. The application draws in these families
// only; a font missing here would silently fall back to a system face.
QStringList loadAppFonts(const QString &fontsDirectory);
