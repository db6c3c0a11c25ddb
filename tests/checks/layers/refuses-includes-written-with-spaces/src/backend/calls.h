#pragma once
// An include is read however it is spaced: indented, or with spaces after the #.
  #include "ui/shared/row_widget.h"
#  include <ui/shared/row_widget.h>
