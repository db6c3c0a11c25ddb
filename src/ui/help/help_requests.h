#pragma once

#include <QString>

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
