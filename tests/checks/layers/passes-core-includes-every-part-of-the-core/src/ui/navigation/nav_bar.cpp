// The shell includes the screens' request headers, of either name.
#include "screens/cash/cash_request.h"
#include "screens/orders/order_requests.h"
