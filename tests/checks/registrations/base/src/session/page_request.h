/*
 * A request to go to the page of this route name; it answers no value.
 */
#pragma once

struct GoToPageRequest {
    using Result = void;
    QString name;
};
