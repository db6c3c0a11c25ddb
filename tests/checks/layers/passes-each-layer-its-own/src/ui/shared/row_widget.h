#pragma once
#include "kit/util/ordered_json.h"
