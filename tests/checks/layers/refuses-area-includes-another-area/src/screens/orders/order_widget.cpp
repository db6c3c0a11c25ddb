// Of another area only its request headers; of the screens, the shell likewise.
#include "screens/cash/cash_widget.h"
