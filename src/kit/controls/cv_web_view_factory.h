#pragma once

#include <QString>
#include <QtPlugin>

class QWidget;

// What the browser module offers the application: embedded browser views. The module is
// loaded only when the first web page is shown (see CvWebEngine).
class CvWebViewFactory
{
public:
    virtual ~CvWebViewFactory() = default;

    // A browser view on `address`, with scripts on and media that waits for a user action.
    virtual QWidget *createView(const QString &address, QWidget *parent) = 0;

protected:
    CvWebViewFactory() = default;
    CvWebViewFactory(const CvWebViewFactory &) = default;
    CvWebViewFactory &operator=(const CvWebViewFactory &) = default;
};

#define CvWebViewFactory_iid "com.velmora.CvWebViewFactory/1.0"
Q_DECLARE_INTERFACE(CvWebViewFactory, CvWebViewFactory_iid)
