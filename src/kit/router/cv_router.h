#pragma once

#include "kit/nav/cv_location.h"
#include "kit/router/cv_route.h"

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <vector>

class AppStateNotifier;
class QStackedWidget;
class RoutePageHost;

// The page stack of the window. `go` replaces the stack, `push` adds a page on top and `pop`
// removes it; the location reported is the one of the topmost page. Every navigation runs the
// redirect rules first, and every notification of the `AppStateNotifier` runs them again for
// the current location. A path that no route matches shows the page of the error route.
//
// Only the topmost page lives. A page that another covers keeps its place on the stack (its
// location, route and parameters) but goes, with everything it started, and is built again
// when a pop uncovers it: a person who walks the main pages pushes one page per step, and pages
// kept alive below would each hold their widgets and answer every change of the application
// state with their reads.
class CvRouter final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CvRouter)

public:
    // The error route is the one whose page stands in for unknown paths.
    CvRouter(AppStateNotifier &notifier, std::vector<CvRoute> routes, const QString &errorRouteName,
             QWidget *parent = nullptr);
    ~CvRouter() override;

    // The router that shows the given view.
    static CvRouter *of(const QWidget *context);

    AppStateNotifier &notifier() const { return m_notifier; }
    const std::vector<CvRoute> &routes() const { return m_routes; }
    const CvRoute *route(const QString &name) const;

    void go(const QString &location, const QVariantMap &extras = {});
    void goNamed(const QString &name, const QMap<QString, QString> &queryParameters = {},
                 const QVariantMap &extras = {});
    void push(const QString &location, const QVariantMap &extras = {});
    void pushNamed(const QString &name, const QMap<QString, QString> &queryParameters = {},
                   const QVariantMap &extras = {});
    bool canPop() const;
    void pop();

    QString currentLocation() const;
    // The name of the route whose page is on top (the error route's for an unknown path).
    QString currentRouteName() const;
    // The page on top, or null while the splash stands in for it.
    QWidget *currentPage() const;
    bool isShowingSplash() const;
    // True while `view` is one of the stack's pages or inside one: a page that another
    // navigation took off the stack is no longer there, even before it is destroyed.
    bool holds(const QWidget *view) const;
    // The place on the stack of the page that holds `view`: it stays while other pages cover
    // that page, which then goes. Null when `view` is in none of the stack's pages.
    QWidget *placeOf(const QWidget *view) const;
    int depth() const { return int(m_entries.size()); }

    // A saved location waits for the next sign-in.
    bool shouldRedirect() const;
    void prepareAuthEvent();
    void clearRedirectLocation();

signals:
    void locationChanged(const QString &location);

private:
    struct Entry {
        CvLocation location;
        const CvRoute *route = nullptr;
        RoutePageHost *host = nullptr;
    };
    struct Resolved {
        CvLocation location;
        const CvRoute *route = nullptr;
    };

    Resolved resolve(const QString &location) const;
    const CvRoute *matchPath(const QString &path) const;
    QString locationOfNamed(const QString &name, const QMap<QString, QString> &queryParameters) const;
    RoutePageHost *makeHost(const Resolved &resolved, const QVariantMap &extras);
    void showHost(RoutePageHost *host);
    void reevaluate();

    AppStateNotifier &m_notifier;
    std::vector<CvRoute> m_routes;
    const CvRoute *m_errorRoute = nullptr;
    QStackedWidget *m_stack;
    std::vector<Entry> m_entries;
};

// Goes to a named route unless the calling view has gone away or a saved location waits (the
// redirect then takes the user there).
void goNamedAuth(CvRouter *router, const QString &name, bool mounted);
// Steps back, or goes to "/" on the only page.
void safePop(CvRouter *router);
