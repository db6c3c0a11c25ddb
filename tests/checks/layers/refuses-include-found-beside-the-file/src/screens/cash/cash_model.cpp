// A quoted include is looked up beside the file first: this is the view beside the model.
#include "cash_widget.h"
