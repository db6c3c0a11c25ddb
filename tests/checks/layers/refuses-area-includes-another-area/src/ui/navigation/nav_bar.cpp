#include "screens/cash/cash_widget.h"
