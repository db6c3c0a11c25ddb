/*
 * Makes a new print-dialog sink on each call.
 */
#include "printing/print_module.h"

#include "printing/dialog_ticket_print_sink.h"

TicketPrintSink *PrintModule::createDialogSink(QWidget *parent)
{
    return new DialogTicketPrintSink(parent);
}
