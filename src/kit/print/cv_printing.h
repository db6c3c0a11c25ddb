#pragma once

#include <memory>

class QWidget;
class TicketPrintSink;

// Printing on paper lives in a module of its own, loaded with the first ticket printed: the
// print and PDF libraries would otherwise be loaded before the first frame.
class CvPrinting final
{
public:
    CvPrinting() = delete;

    // A sink that prints through the print dialog over the window of `parent`. Without the
    // module (the reason goes to the log) every ticket handed to it fails, saying so.
    static std::shared_ptr<TicketPrintSink> dialogSink(QWidget *parent);
    // Whether the module has been loaded in this process.
    static bool isLoaded();
};
