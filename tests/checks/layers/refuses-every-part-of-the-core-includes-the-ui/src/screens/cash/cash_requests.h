// Core: it includes only the core, not even the runtime's widgets.
#include "kit/controls/cv_button.h"
