// Only a module includes its files: the application reaches it through the runtime's loader.
#include "printing/ticket_printer.h"
#include "web_engine/web_page.h"
