// Below the window nothing includes the window, its start-up or the tables it builds from.
#include <my_app.h>
#include <app_startup.h>
#include <app_routes.h>
#include <app_screens.h>
#include <app_pages.h>
