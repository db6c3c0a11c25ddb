/*
 * Turns locations into routes and keeps a stack of entries, each pairing a location and route with
 * the host widget that shows the page. Navigation by name first becomes a location, then takes the
 * same path as navigation by location: resolve it through the redirect rules, make a host, record
 * the entry, show the host. The entry is recorded before the host is shown because showing reports
 * the location of the last entry. Old hosts are let go only after that, since the transition still
 * needs a picture of the page they show.
 */
#include "kit/router/cv_router.h"

#include "kit/nav/app_state_notifier.h"
#include "kit/nav/route_redirect.h"
#include "kit/router/page_transition.h"
#include "kit/router/route_page_host.h"
#include "kit/util/log_categories.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// More redirects in a row than this mean a loop; the error page is shown instead.
constexpr int kRedirectLimit = 5;
} // namespace

CvRouter::CvRouter(AppStateNotifier &notifier, std::vector<CvRoute> routes, const QString &errorRouteName,
                   QWidget *parent)
    : QWidget(parent), m_notifier(notifier), m_routes(std::move(routes)), m_stack(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("router"));
    // Points into m_routes, as do the routes held by the entries and handed to the hosts. The
    // vector must not change after construction, or all of these would dangle.
    m_errorRoute = route(errorRouteName);
    Q_ASSERT(m_errorRoute);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    // Queued: a page that signs in and then navigates itself finishes that navigation before
    // the redirects run again (see AppStateNotifier).
    connect(&m_notifier, &AppStateNotifier::changed, this, &CvRouter::reevaluate, Qt::QueuedConnection);
}

CvRouter::~CvRouter() = default;

// The walk starts at the context itself, so a router given as context is its own answer. A null
// context, or one outside any router, gives null.
CvRouter *CvRouter::of(const QWidget *context)
{
    for (const QWidget *widget = context; widget; widget = widget->parentWidget())
        if (auto *router = qobject_cast<const CvRouter *>(widget))
            return const_cast<CvRouter *>(router);
    return nullptr;
}

const CvRoute *CvRouter::route(const QString &name) const
{
    for (const CvRoute &candidate : m_routes)
        if (candidate.name == name)
            return &candidate;
    return nullptr;
}

const CvRoute *CvRouter::matchPath(const QString &path) const
{
    for (const CvRoute &candidate : m_routes)
        if (candidate.path == path)
            return &candidate;
    return nullptr;
}

// Follows redirects until a location has none. The result carries the location reached, which may
// differ from the one requested.
CvRouter::Resolved CvRouter::resolve(const QString &requested) const
{
    QString location = requested;
    for (int redirects = 0;; ++redirects) {
        const CvLocation parsed = CvLocation::parse(location);
        const CvRoute *matched = matchPath(parsed.path);
        if (!matched)
            qCDebug(lcRouter) << "no route for" << parsed.path << "- showing the error page";
        // An unknown path keeps its own location and only borrows the error route's page, so the
        // sign-in rule applied to it is the error route's.
        const CvRoute *shown = matched ? matched : m_errorRoute;
        const std::optional<QString> target =
            routeRedirect(m_notifier, parsed.toString(), shown->requiresSignIn);
        if (!target)
            return {parsed, shown};
        // The count starts at 0, so five redirects are followed; if the sixth location still asks
        // for another, the error page is shown at that location.
        if (redirects >= kRedirectLimit) {
            qCWarning(lcRouter) << "too many redirects from" << requested;
            return {parsed, m_errorRoute};
        }
        qCDebug(lcRouter) << "redirecting" << parsed.toString() << "to" << *target;
        location = *target;
    }
}

QString CvRouter::locationOfNamed(const QString &name, const QMap<QString, QString> &queryParameters) const
{
    const CvRoute *named = route(name);
    if (!named) {
        qCWarning(lcRouter) << "no route named" << name;
        // Gives the unknown name a path that should match no route, so that resolving it ends on
        // the error page, with the name still readable in the location.
        return QStringLiteral("/__unknown__/") + name;
    }
    return CvLocation::make(named->path, queryParameters).toString();
}

RoutePageHost *CvRouter::makeHost(const Resolved &resolved, const QVariantMap &extras)
{
    // The parameters belong to the resolved route: after a redirect the query comes from the new
    // location, while the extras are still those of the original call.
    CvParameters parameters({}, resolved.location.queryMap(), extras, resolved.route->asyncParameters);
    // Made inside the stack it will show in: moved there after its page was built, every widget
    // of the page would be styled a second time.
    return new RoutePageHost(*resolved.route, std::move(parameters), m_notifier, m_stack);
}

void CvRouter::showHost(RoutePageHost *host)
{
    // The page below is drawn into a picture only for a transition that shows it.
    const TransitionInfo info = host->parameters().transitionInfo();
    const bool animated = info.duration.count() > 0;
    // Must be taken before the new host becomes current. On the first navigation the stack has no
    // current widget, so the picture stays null and the page appears without a transition.
    const QPixmap below = animated && m_stack->currentWidget() ? m_stack->currentWidget()->grab() : QPixmap();
    m_stack->addWidget(host);
    m_stack->setCurrentWidget(host);
    if (animated && !below.isNull())
        PageTransition::run(this, below, host->grab(), info.transitionType, info.duration,
                            PageTransition::Direction::Enter);
    qCDebug(lcRouter) << "showing" << currentLocation();
    emit locationChanged(currentLocation());
}

// Replaces the whole stack. The entries are emptied before the new page is built, so a page that
// asks for the current location while being built gets an empty string.
void CvRouter::go(const QString &location, const QVariantMap &extras)
{
    const Resolved resolved = resolve(location);
    std::vector<Entry> leaving = std::move(m_entries);
    m_entries.clear();
    RoutePageHost *host = makeHost(resolved, extras);
    m_entries.push_back({resolved.location, resolved.route, host});
    showHost(host);
    // The old hosts stayed in the stacked widget until now so that showHost could picture the one
    // on show. They are deleted later rather than at once, since the call may come from a page
    // inside one of them.
    for (const Entry &entry : leaving) {
        m_stack->removeWidget(entry.host);
        entry.host->deleteLater();
    }
}

void CvRouter::goNamed(const QString &name, const QMap<QString, QString> &queryParameters,
                       const QVariantMap &extras)
{
    go(locationOfNamed(name, queryParameters), extras);
}

void CvRouter::push(const QString &location, const QVariantMap &extras)
{
    const Resolved resolved = resolve(location);
    RoutePageHost *host = makeHost(resolved, extras);
    // The host pointer is copied out because push_back may move the entries in memory.
    RoutePageHost *covered = m_entries.empty() ? nullptr : m_entries.back().host;
    m_entries.push_back({resolved.location, resolved.route, host});
    showHost(host);
    // Released only after showHost has taken its picture for the transition. The host itself stays
    // as the entry's place; just its contents go.
    if (covered)
        covered->release();
}

void CvRouter::pushNamed(const QString &name, const QMap<QString, QString> &queryParameters,
                         const QVariantMap &extras)
{
    push(locationOfNamed(name, queryParameters), extras);
}

bool CvRouter::canPop() const
{
    return m_entries.size() > 1;
}

void CvRouter::pop()
{
    if (!canPop())
        return;
    // A copy, since pop_back destroys the entry while its host is still needed.
    const Entry leaving = m_entries.back();
    m_entries.pop_back();
    // Pictured while its page is still on show; the transition moves this picture away over the
    // uncovered page.
    const QPixmap moving = leaving.host->grab();
    const TransitionInfo info = leaving.host->parameters().transitionInfo();
    // The page below went when it was covered: it is built again, as the notifier now wants it.
    m_entries.back().host->sync();
    m_stack->setCurrentWidget(m_entries.back().host);
    m_stack->removeWidget(leaving.host);
    leaving.host->deleteLater();
    // Leaves by the same transition type the page came in with, but always for the fixed reverse
    // duration rather than the page's own.
    PageTransition::run(this, m_entries.back().host->grab(), moving, info.transitionType,
                        kReverseTransitionDuration, PageTransition::Direction::Leave);
    qCDebug(lcRouter) << "back to" << currentLocation();
    emit locationChanged(currentLocation());
}

QString CvRouter::currentLocation() const
{
    return m_entries.empty() ? QString() : m_entries.back().location.toString();
}

QString CvRouter::currentRouteName() const
{
    return m_entries.empty() ? QString() : m_entries.back().route->name;
}

QWidget *CvRouter::currentPage() const
{
    if (m_entries.empty() || m_entries.back().host->showingSplash())
        return nullptr;
    return m_entries.back().host->page();
}

bool CvRouter::isShowingSplash() const
{
    return !m_entries.empty() && m_entries.back().host->showingSplash();
}

bool CvRouter::holds(const QWidget *view) const
{
    if (!view)
        return false;
    // isAncestorOf is false for the widget itself, so the host is compared separately.
    for (const Entry &entry : m_entries)
        if (entry.host == view || entry.host->isAncestorOf(view))
            return true;
    return false;
}

QWidget *CvRouter::placeOf(const QWidget *view) const
{
    if (!view)
        return nullptr;
    for (const Entry &entry : m_entries)
        if (entry.host == view || entry.host->isAncestorOf(view))
            return entry.host;
    return nullptr;
}

bool CvRouter::shouldRedirect() const
{
    return m_notifier.hasRedirectLocation();
}

void CvRouter::prepareAuthEvent()
{
    m_notifier.prepareAuthEvent();
}

void CvRouter::clearRedirectLocation()
{
    m_notifier.clearRedirectLocation();
}

void CvRouter::reevaluate()
{
    if (m_entries.empty())
        return;
    // This reference lies in m_entries, which go empties, so nothing may read it after the
    // redirect below.
    const Entry &top = m_entries.back();
    const std::optional<QString> target =
        routeRedirect(m_notifier, top.location.toString(), top.route->requiresSignIn);
    if (target) {
        qCDebug(lcRouter) << "redirecting" << top.location.toString() << "to" << *target;
        // A redirect replaces the whole stack, not just the top page, so there is nothing left to
        // pop back to.
        go(*target);
        return;
    }
    // The pages below went when they were covered: only the top one follows the notifier.
    top.host->sync();
}

void goNamedAuth(CvRouter *router, const QString &name, bool mounted)
{
    if (!mounted || !router || router->shouldRedirect())
        return;
    router->goNamed(name);
}

// With two entries this pops to the first; with one or none it goes to "/". A null router does
// nothing.
void safePop(CvRouter *router)
{
    if (!router)
        return;
    if (router->canPop())
        router->pop();
    else
        router->go(QStringLiteral("/"));
}
