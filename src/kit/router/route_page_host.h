#pragma once

#include "kit/nav/cv_parameters.h"

#include <QPointer>
#include <QWidget>

class AppStateNotifier;
class QStackedLayout;
class SplashWidget;
struct CvRoute;

// One place on the router's stack: the route's page, or the splash while the splash is
// wanted. The page itself is built only once the splash has gone. While another page covers
// it, the place keeps only what builds the page (its route and parameters): the page, and with
// it every model, connection, timer and request it started, goes, and is built again when the
// place is on top once more.
class RoutePageHost final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RoutePageHost)

public:
    RoutePageHost(const CvRoute &route, CvParameters parameters, AppStateNotifier &notifier,
                  QWidget *parent = nullptr);

    // Brings the host in line with the notifier: splash or page, and a new page when the
    // route depends on the sign-in state and that changed.
    void sync();
    // Lets the page (or the splash) go while another page covers this place; sync() builds it
    // again. The page may be the one whose input asked for the covering page, so it is deleted
    // from the event loop, hidden and out of the layout until then.
    void release();

    QWidget *page() const { return m_page; }
    bool showingSplash() const;
    const CvParameters &parameters() const { return m_parameters; }

private:
    void buildPage();

    const CvRoute &m_route;
    CvParameters m_parameters;
    AppStateNotifier &m_notifier;
    QStackedLayout *m_layout;
    QPointer<SplashWidget> m_splash;
    QPointer<QWidget> m_page;
    bool m_builtSignedIn = false;
};
