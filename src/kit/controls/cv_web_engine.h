#pragma once

#include <QString>

class QWidget;

// The embedded browser lives in a module of its own that is loaded the first time a web page
// is shown: loading the browser engine with the program would set up its graphics at start-up
// and hold back the first frame by a third of a second, for pages most sessions never open.
class CvWebEngine final
{
public:
    CvWebEngine() = delete;

    // A browser view on `address`. When the module cannot be loaded the view is an empty
    // placeholder and the reason goes to the log.
    static QWidget *createView(const QString &address, QWidget *parent);
    // Whether the module has been loaded in this process.
    static bool isLoaded();
};
