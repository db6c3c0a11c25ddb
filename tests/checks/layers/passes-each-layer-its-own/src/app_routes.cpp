#include "app_routes.h"
#include "my_app.h"
#include "screens/orders/order_widget.h"
