#include "screens/cash/cash_request.h"
#include "screens/orders/order_model.h"
#include "ui/shared/row_widget.h"
