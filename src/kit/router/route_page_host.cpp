/*
 * Holds one route's place in the stack and shows either its page or a splash, as the notifier
 * asks. Syncing chooses between the two and builds the page when it is missing or was built for
 * the other sign-in state; releasing empties the host so that the next sync builds afresh.
 * Parameters with futures lead to a second build once they complete.
 */
#include "kit/router/route_page_host.h"

#include "kit/nav/app_state_notifier.h"
#include "kit/router/cv_route.h"
#include "kit/router/splash_widget.h"

#include <QStackedLayout>

namespace {
// The arguments are taken by value so that they live in the coroutine across the wait. The host
// may be destroyed meanwhile, and rebuild uses it, hence the check before the call.
QCoro::Task<> resolveParameters(QPointer<RoutePageHost> host, std::shared_ptr<CvParameters> parameters,
                                std::function<void(const CvParameters &)> rebuild)
{
    co_await parameters->completeFutures();
    if (host)
        rebuild(*parameters);
}
} // namespace

RoutePageHost::RoutePageHost(const CvRoute &route, CvParameters parameters, AppStateNotifier &notifier,
                             QWidget *parent)
    : QWidget(parent), m_route(route), m_parameters(std::move(parameters)), m_notifier(notifier),
      m_layout(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("page:") + route.name);
    sync();
}

bool RoutePageHost::showingSplash() const
{
    return m_splash && m_layout->currentWidget() == m_splash;
}

void RoutePageHost::sync()
{
    if (m_notifier.showSplashImage()) {
        if (!m_splash) {
            m_splash = new SplashWidget(this);
            m_layout->addWidget(m_splash);
        }
        // A page already built stays in the layout behind the splash; one not yet built waits
        // until the splash is over.
        m_layout->setCurrentWidget(m_splash);
        return;
    }
    if (m_splash) {
        m_layout->removeWidget(m_splash);
        m_splash->deleteLater();
    }
    if (!m_page || (m_route.dependsOnSignIn && m_builtSignedIn != m_notifier.loggedIn()))
        buildPage();
}

void RoutePageHost::release()
{
    for (QWidget *shown : {static_cast<QWidget *>(m_splash), static_cast<QWidget *>(m_page)}) {
        if (!shown)
            continue;
        m_layout->removeWidget(shown);
        // Out of the layout it is still a child of this host, so it is hidden until its deletion
        // takes place.
        shown->hide();
        shown->deleteLater();
    }
    // A null page is what makes the next sync build it again.
    m_splash = nullptr;
    m_page = nullptr;
}

void RoutePageHost::buildPage()
{
    const auto place = [this](const CvParameters &parameters) {
        QWidget *page = m_route.pageBuilder(parameters, this);
        if (m_page) {
            m_layout->removeWidget(m_page);
            m_page->deleteLater();
        }
        m_page = page;
        m_layout->addWidget(page);
        m_layout->setCurrentWidget(page);
    };
    // Records the sign-in state this page is built for, which sync compares with the current one.
    m_builtSignedIn = m_notifier.loggedIn();
    place(m_parameters);
    if (m_parameters.hasFutures()) {
        // The page shows at once and again when the parameters have been resolved, whether
        // or not they all succeeded.
        auto parameters = std::make_shared<CvParameters>(m_parameters);
        resolveParameters(this, parameters, [this, place](const CvParameters &resolved) {
            // Kept so that a later rebuild starts from the resolved values.
            m_parameters = resolved;
            place(resolved);
        });
    }
}
