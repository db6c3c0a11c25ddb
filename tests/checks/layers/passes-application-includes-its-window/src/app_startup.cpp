// The application: the executable, its module and the window's own files include the window.
#include "my_app.h"
#include "app_startup.h"
#include "app_routes.h"
#include "app_screens.h"
#include "app_pages.h"
