// A screen's model is core wherever it sits, and includes its view.
#include <screens/cash/cash_widget.h>
