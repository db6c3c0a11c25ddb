#pragma once
// The core includes the core and the toolkit; an area includes another's request header; a
// module its folder and the runtime; the window its screens.
#include "kit/util/ordered_json.h"
#include <QString>
