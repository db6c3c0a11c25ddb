#pragma once

#include <QString>

// Shows the page of the route named `name` in place of the current location (the window's
// router answers it).
struct GoToPageRequest {
    using Result = void;
    QString name;
};
