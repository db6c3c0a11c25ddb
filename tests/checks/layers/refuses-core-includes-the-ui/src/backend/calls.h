#pragma once
// The core (no widgets) includes a view.
#include "ui/shared/row_widget.h"
