// Below the window, nothing includes it.
#include "my_app.h"
#include "app_routes.h"
