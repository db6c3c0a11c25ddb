// Each module includes only its folder and the runtime: not the application, not another module.
#include "printing/ticket_printer.h"
#include "session/cv_session.h"
#include "charts/pie_chart.h"
