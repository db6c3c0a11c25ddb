#include "charts/pie_chart.h"
