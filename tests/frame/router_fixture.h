#pragma once

#include "app_routes.h"
#include "kit/nav/app_state_notifier.h"
#include "kit/router/cv_router.h"
#include "support/test_session.h"

#include <QTest>

#include <memory>

// A router of the application's routes on a session of its own, past the splash, shown in an
// offscreen window.
struct RouterFixture {
    explicit RouterFixture(bool signedIn, const QString &uid = QStringLiteral("user-1"))
        : notifier(session->routeState())
    {
        notifier.update({signedIn, signedIn ? uid : QString()});
        notifier.stopShowingSplashImage();
        QCoreApplication::processEvents();
        router.reset(createRouter(*session));
        router->resize(800, 600);
        router->show();
    }

    // What the sign-in page does: keep the router still unless a location waits, publish the
    // signed-in user, then head home.
    void signIn(const QString &uid = QStringLiteral("user-1"))
    {
        router->prepareAuthEvent();
        notifier.update({true, uid});
        goNamedAuth(router.get(), QStringLiteral("Home"), true);
    }

    QString pageClass() const
    {
        QWidget *page = router->currentPage();
        return page ? QString::fromLatin1(page->metaObject()->className()) : QString();
    }

    velmora::test::TestSession session;
    AppStateNotifier &notifier;
    std::unique_ptr<CvRouter> router;
};
