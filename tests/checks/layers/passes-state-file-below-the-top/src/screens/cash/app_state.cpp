// Only the top-level state files are the core: a screen's file of the same name is a screen's.
#include "ui/shared/row_widget.h"
