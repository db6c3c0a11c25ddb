#pragma once

// The order views' controls are the control kit's; this name stays until the last view moves.
#include "ui/shared/control_kit.h"

namespace orderViewKit = controlKit;
