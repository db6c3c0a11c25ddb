#pragma once

#include <QString>

// The user information dialog of one user of the current company (their profile, branches and
// roles, and orders); completes when it has closed.
struct UserInfoRequest {
    using Result = void;
    QString userId;
};
