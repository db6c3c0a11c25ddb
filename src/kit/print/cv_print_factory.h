#pragma once

#include <QtPlugin>

class QWidget;
class TicketPrintSink;

// What the printing module offers the application: printing through the operating system's
// print dialog. It is loaded with the first ticket printed on paper (see CvPrinting).
class CvPrintFactory
{
public:
    virtual ~CvPrintFactory() = default;

    // A sink that prints through the print dialog over the window of `parent`; the caller owns it.
    virtual TicketPrintSink *createDialogSink(QWidget *parent) = 0;

protected:
    CvPrintFactory() = default;
    CvPrintFactory(const CvPrintFactory &) = default;
    CvPrintFactory &operator=(const CvPrintFactory &) = default;
};

#define CvPrintFactory_iid "com.velmora.CvPrintFactory/1.0"
Q_DECLARE_INTERFACE(CvPrintFactory, CvPrintFactory_iid)
