// A module includes only its folder and the runtime, and only itself includes its files.
#include "session/cv_session.h"
