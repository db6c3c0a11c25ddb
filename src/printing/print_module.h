#pragma once

#include "kit/print/cv_print_factory.h"

#include <QObject>

// The printing module: the one place that links the print and PDF libraries. The application
// loads it with the first ticket printed on paper, through CvPrinting.
class PrintModule final : public QObject, public CvPrintFactory
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrintModule)
    Q_PLUGIN_METADATA(IID CvPrintFactory_iid)
    Q_INTERFACES(CvPrintFactory)

public:
    PrintModule() = default;

    TicketPrintSink *createDialogSink(QWidget *parent) override;
};
