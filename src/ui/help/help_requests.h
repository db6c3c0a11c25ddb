#pragma once

#include "backend/app_settings.h"

#include <QString>

// Whether the user manual can be offered: its address is set. Like every link to an address
// that may be left empty, a help icon that opens one of its pages shows only then.
inline bool manualIsSet(const AppSettings &settings)
{
    return settings.hasAddress(QStringLiteral("manualUrl"));
}

// A page of the user manual: the manual's address followed by `path`.
struct HelpPageRequest {
    using Result = void;
    QString path;
};

// An address in the browser; a failure to open it is not reported.
struct OpenAddressRequest {
    using Result = void;
    QString address;
};
