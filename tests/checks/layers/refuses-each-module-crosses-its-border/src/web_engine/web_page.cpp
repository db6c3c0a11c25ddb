#include "web_engine/web_page.h"
#include <backend/calls.h>
#include "ui/shared/row_widget.h"
