#include "charts/pie_chart.h"
#include "kit/util/ordered_json.h"
