// The runtime serves any application: it includes nothing of this one.
#include "session/cv_session.h"
#include "screens/cash/cash_request.h"
