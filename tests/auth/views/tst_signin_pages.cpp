// The signed-out pages and the dialogs around the sign-in, each on its own.
#include "app_routes.h"
#include "app_state.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_modal_overlay.h"
#include "kit/nav/app_state_notifier.h"
#include "kit/router/cv_router.h"
#include "kit/router/page_transition.h"
#include "kit/theme/keyboard_rules.h"
#include "screens/auth/login_model.h"
#include "screens/auth/login_widget.h"
#include "screens/auth/onboarding_widget.h"
#include "screens/home/welcome_widget.h"
#include "session/cv_session.h"
#include "state/secure_store.h"
#include "support/focus_walk.h"
#include "support/patience.h"
#include "support/recording_prompts.h"
#include "support/run_sync.h"
#include "support/shell_fixture.h"
#include "support/temp_dir.h"
#include "support/test_main.h"
#include "support/test_session.h"
#include "ui/access_blocked_widget.h"
#include "ui/help/help_center_widget.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace velmora::test;

namespace {

// The router over a signed-out session, its window active, showing `path`.
struct SignedOutWindow {
    // The order counts: the session is first told that nobody is signed in and that the splash is
    // over, and only then is the router made and sent to `path`. The fixture owns the session the
    // router works on, so it must outlive this object.
    SignedOutWindow(ShellFixture &fixture, const QString &path)
    {
        AppStateNotifier &notifier = fixture.session->routeState();
        notifier.update(NotifiedAuthUser{});
        notifier.stopShowingSplashImage();
        router.reset(createRouter(*fixture.session));
        router->resize(1280, 800);
        router->show();
        router->activateWindow();
        router->go(path);
    }
    // The two waits run one after the other, each with its own kPatience, and the second is
    // skipped if the window never becomes active. The page is read anew on each try, since the
    // router may have none yet.
    bool ready() const
    {
        return QTest::qWaitForWindowActive(router.get(), kPatience) &&
               QTest::qWaitFor([this] { return router->currentPage() && router->currentPage()->isVisible(); },
                               kPatience);
    }
    // createRouter hands back a bare pointer, which this member takes over and deletes.
    std::unique_ptr<CvRouter> router;
};

} // namespace

// The tests of a single page build the widget directly on a session, while those that follow a
// route go through a CvRouter, because only there can a link or a key change the current route.
class TestSignInPages final : public QObject
{
    Q_OBJECT

private slots:
    // The form is checked only on "Ingresar"; a one-character password is enough.
    void formMessagesShowOnlyWhenPressed_data()
    {
        // An empty expected message stands for no message at all, so the last row, with both
        // empty, is the one where the form must be accepted.
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("emailMessage");
        QTest::addColumn<QString>("passwordMessage");
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "Campo requerido"
                                    << "Campo requerido";
        QTest::newRow("bad e-mail") << "dueno@"
                                    << "x"
                                    << "Tiene que ser un email válido"
                                    << "";
        QTest::newRow("one-character password") << "dueno@velmora.test"
                                                << "x"
                                                << ""
                                                << "";
    }
    void formMessagesShowOnlyWhenPressed()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, emailMessage);
        QFETCH(QString, passwordMessage);
        TestSession session;
        // The e-mail goes in through the constructor and only the password is typed, so the test
        // also covers the prefilled field.
        LoginWidget page(*session, email);
        page.resize(900, 700);
        page.show();
        QTest::keyClicks(page.passwordField()->lineEdit(), password);
        QCOMPARE(page.emailField()->text(), email);
        // Checked before validateForm(), so that a message caused by the prefill or by the typing
        // would be noticed.
        QVERIFY(!page.emailField()->errorText() && !page.passwordField()->errorText());

        // validateForm() is called directly and not through the button, which keeps the sign-in
        // itself out of the test. It must give true only in the row where neither field has a
        // message: "dueno@" with "x" gives false for the e-mail alone.
        QCOMPARE(page.validateForm(), emailMessage.isEmpty() && passwordMessage.isEmpty());
        QCOMPARE(page.emailField()->errorText().value_or(QString()), emailMessage);
        QCOMPARE(page.passwordField()->errorText().value_or(QString()), passwordMessage);
        // What was typed is the model's, which the sign-in sends.
        QCOMPARE(page.model()->emailAddressTextController.value(), email);
        QCOMPARE(page.model()->passwordTextController.value(), password);
    }

    // The eye is triggered twice, so that the way back to hidden text is covered as well as the
    // way out.
    void passwordEyeFlipsVisibility()
    {
        TestSession session;
        LoginWidget page(*session);
        page.show();
        auto *field = page.passwordField()->lineEdit();
        QAction *eye = page.passwordField()->visibilityAction();
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        eye->trigger();
        QCOMPARE(field->echoMode(), QLineEdit::Normal);
        eye->trigger();
        QCOMPARE(field->echoMode(), QLineEdit::Password);
    }

    void photographFromTabletLandscapeUp_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("shown");
        // The same limit as on the registration page: 767 is the first width with the photograph,
        // 766 the last without it.
        QTest::newRow("766") << 766 << false;
        QTest::newRow("767") << 767 << true;
    }
    void photographFromTabletLandscapeUp()
    {
        QFETCH(int, width);
        QFETCH(bool, shown);
        TestSession session;
        LoginWidget page(*session);
        page.resize(width, 700);
        page.show();
        // The window is waited for first, so the visibility is read once and after the layout for
        // this width.
        QVERIFY(QTest::qWaitForWindowExposed(&page, kPatience));
        QCOMPARE(page.findChild<QWidget *>(QStringLiteral("signedOutPhoto"))->isVisible(), shown);
    }

    // "¿Necesitas ayuda?" opens the help centre in a bottom sheet that cannot be dragged away.
    void helpOpensInASheet()
    {
        TestSession session;
        LoginWidget page(*session);
        page.resize(900, 700);
        page.show();
        QTest::mouseClick(page.findChild<CvButtonWidget *>(QStringLiteral("helpButton")), Qt::LeftButton);
        CvModalOverlay *sheet = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Looked up again on every try, because the sheet does not exist until the click
                // has been handled.
                sheet = page.findChild<CvModalOverlay *>();
                return sheet && sheet->isVisible();
            },
            kPatience));
        QVERIFY(qobject_cast<HelpCenterWidget *>(sheet->content()));
        QCOMPARE(sheet->placement(), CvModalOverlay::Placement::BottomSheet);
        QVERIFY(!sheet->isDraggable());
        // The sheet's content has to touch the lower edge of the page. QRect::bottom() is the top
        // plus the height minus one, so for a page 700 high both sides are 699.
        QCOMPARE(sheet->content()->geometry().bottom(), page.rect().bottom());

        QTest::mouseClick(sheet->content()->findChild<QWidget *>(QStringLiteral("closeButton")),
                          Qt::LeftButton);
        // findChild also finds hidden children, so this waits until the overlay has left the
        // page's tree, not merely until it is out of sight.
        QVERIFY(QTest::qWaitFor([&] { return !page.findChild<CvModalOverlay *>(); }, kPatience));
        QVERIFY(page.isVisible());
    }

    // The registration page slides in from the left over 300 ms.
    void registrationSlidesInFromTheLeft()
    {
        TestSession session;
        // The router sends a person to the sign-in page in the state of SignedOutWindow, set up by
        // hand here: nobody signed in and the splash over.
        AppStateNotifier &notifier = session->routeState();
        notifier.update(NotifiedAuthUser{});
        notifier.stopShowingSplashImage();
        std::unique_ptr<CvRouter> router(createRouter(*session));
        router->resize(1000, 700);
        router->show();
        router->go(QStringLiteral("/login"));
        LoginWidget *page = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                // The cast gives null while the router has no page or shows another one, so the
                // wait ends only on a visible sign-in page.
                page = qobject_cast<LoginWidget *>(router->currentPage());
                return page && page->isVisible();
            },
            kPatience));
        QTest::mouseClick(page->findChild<QLabel *>(QStringLiteral("registerLink")), Qt::LeftButton);
        // From the click on, nothing waits: the route must have changed at once, and the
        // transition is looked up while it still exists. A wait here could outlast its 300 ms.
        QCOMPARE(router->currentRouteName(), QStringLiteral("Register"));
        auto *slide = router->findChild<PageTransition *>();
        QVERIFY(slide);
        QCOMPARE(slide->type(), TransitionType::LeftToRight);
        QCOMPARE(slide->direction(), PageTransition::Direction::Enter);
        QCOMPARE(slide->duration(), std::chrono::milliseconds(300));
    }

    // Whichever way the slide changes, the main button and "Omitir" follow it.
    void onboardingButtonsFollowTheSlide()
    {
        TestSession session;
        OnboardingWidget page(*session);
        page.resize(900, 900);
        page.show();
        auto *next = page.findChild<CvButtonWidget *>(QStringLiteral("nextButton"));
        auto *start = page.findChild<CvButtonWidget *>(QStringLiteral("startButton"));
        auto *skip = page.findChild<QPushButton *>(QStringLiteral("skipButton"));
        QCOMPARE(page.pageViewCurrentIndex(), 0);
        QTest::mouseClick(next, Qt::LeftButton);
        // The turn made by the main button is given time to finish, while the jumps made by the
        // dots below are read straight after the click.
        QVERIFY(QTest::qWaitFor([&] { return page.pageViewCurrentIndex() == 1; }, kPatience));
        // On every slide but the last the person can go on or skip, and "startButton" stays
        // hidden; slide 3 turns all three round.
        QVERIFY(next->isVisible() && skip->isVisible() && !start->isVisible());

        // The jump goes from slide 1 to slide 3 without passing 2, so the buttons have to follow
        // the slide itself and not the presses of the main button.
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("dot3")), Qt::LeftButton);
        QCOMPARE(page.pageViewCurrentIndex(), 3);
        QVERIFY(!next->isVisible() && !skip->isVisible() && start->isVisible());

        // Going back from the last slide must bring the first two buttons back and hide the start
        // button again.
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("dot0")), Qt::LeftButton);
        QCOMPARE(page.pageViewCurrentIndex(), 0);
        QVERIFY(next->isVisible() && skip->isVisible() && !start->isVisible());
    }

    // "Omitir" reached with Tab goes on to the sign-in page with Enter as with Space.
    void onboardingSkipsFromTheKeyboard_data()
    {
        // The key is kept as an int in the table and turned back into Qt::Key where it is pressed.
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void onboardingSkipsFromTheKeyboard()
    {
        QFETCH(int, key);
        // Installed on the application before any key is sent, so that Enter is handled here as it
        // is in the running program.
        KeyboardRules::install(*qApp);
        TestSession session;
        AppStateNotifier &notifier = session->routeState();
        notifier.update(NotifiedAuthUser{});
        notifier.stopShowingSplashImage();
        std::unique_ptr<CvRouter> router(createRouter(*session));
        router->resize(1000, 800);
        router->show();
        router->activateWindow();
        // QApplication::focusWidget() is null while no window is active, and the walk with Tab
        // below depends on it.
        QVERIFY(QTest::qWaitForWindowActive(router.get(), kPatience));
        router->go(QStringLiteral("/onboarding"));
        OnboardingWidget *page = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                page = qobject_cast<OnboardingWidget *>(router->currentPage());
                return page && page->isVisible();
            },
            kPatience));
        auto *skip = page->findChild<QPushButton *>(QStringLiteral("skipButton"));
        // Tab goes to whatever has the focus now, or to the router's window when nothing has. The
        // limit of 12 presses ends the loop if the button is never reached, and the comparison
        // after it then fails.
        for (int i = 0; i < 12 && QApplication::focusWidget() != skip; ++i)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : router.get(),
                            Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), skip);
        QTest::keyClick(skip, Qt::Key(key));
        // The route is waited for, as the page may leave only after the key has been handled.
        QTRY_COMPARE(router->currentRouteName(), QStringLiteral("Login"));
    }

    // Every stop of the signed-out pages shows the ring, and Tab reaches each thing a person
    // presses there: the sign-in page's link to the registration and back.
    void signedOutPagesShowEveryStop_data()
    {
        // `reaches` is written with a leading "#", the form in which an object name appears in the
        // recorded stops.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reaches");
        QTest::newRow("onboarding") << "/onboarding"
                                    << "#skipButton";
        QTest::newRow("sign-in") << "/login"
                                 << "#registerLink";
        QTest::newRow("registration") << "/register"
                                      << "#loginLink";
    }
    void signedOutPagesShowEveryStop()
    {
        QFETCH(QString, path);
        QFETCH(QString, reaches);
        ShellFixture fixture;
        SignedOutWindow window(fixture, path);
        QVERIFY(window.ready());
        QStringList round;
        // The walk gives two results: the stops found at fault as the return value, and every stop
        // it passed in `round`.
        const QStringList faults = unseenStops(120, &round);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // A walk with no faults could still miss the link, so the stops are searched for it as
        // well. The whole round is printed on failure, to show where Tab did go.
        QVERIFY2(round.join(u'\n').contains(reaches), qPrintable(round.join(u'\n')));
    }

    // The links between the sign-in and the registration pages, reached with Tab, go with Enter as
    // with Space.
    void linksBetweenTheSignInPagesFromTheKeyboard_data()
    {
        // Each row starts on one page and names the link to follow, the key to press on it and the
        // route it must lead to.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("route");
        QTest::newRow("to the registration, Enter") << "/login"
                                                    << "registerLink" << int(Qt::Key_Return) << "Register";
        QTest::newRow("to the registration, Space") << "/login"
                                                    << "registerLink" << int(Qt::Key_Space) << "Register";
        QTest::newRow("back to the sign-in, Enter") << "/register"
                                                    << "loginLink" << int(Qt::Key_Return) << "Login";
    }
    void linksBetweenTheSignInPagesFromTheKeyboard()
    {
        QFETCH(QString, path);
        QFETCH(QString, link);
        QFETCH(int, key);
        QFETCH(QString, route);
        ShellFixture fixture;
        SignedOutWindow window(fixture, path);
        QVERIFY(window.ready());
        QWidget *target = nullptr;
        // As several widgets may share the link's name, the one in view is taken; a hidden one
        // could never receive the focus from Tab.
        for (QWidget *candidate : window.router->currentPage()->findChildren<QWidget *>(link))
            if (candidate->isVisible())
                target = candidate;
        QVERIFY(target);
        // The focus is brought to the link by Tab alone, never set directly, so a link left out of
        // the tab order fails the comparison below after 20 presses.
        for (int i = 0; i < 20 && QApplication::focusWidget() != target; ++i)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.router.get(),
                            Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key(key));
        // The expected value is the name of the route, such as "Register", and not its path
        // "/register".
        QTRY_COMPARE(window.router->currentRouteName(), route);
    }

    void updateRequiredShowsBothVersions_data()
    {
        QTest::addColumn<QString>("reported");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("logMessage");
        // The two texts treat a missing version differently: the label says "N/A", while the log
        // message keeps the empty value and ends after "newVersion: ".
        QTest::newRow("newer") << "1.4.0"
                               << "Nueva versión: 1.4.0"
                               << "newUpdate: true- newVersion: 1.4.0";
        QTest::newRow("none") << ""
                              << "Nueva versión: N/A"
                              << "newUpdate: true- newVersion: ";
    }
    void updateRequiredShowsBothVersions()
    {
        QFETCH(QString, reported);
        QFETCH(QString, shown);
        QFETCH(QString, logMessage);
        TestSession session;
        AccessBlockedWidget page(*session, true, reported);
        // The current version is a literal, so it has to change along with the version the page
        // shows.
        QCOMPARE(page.findChild<QLabel *>(QStringLiteral("currentVersionLabel"))->text(),
                 QStringLiteral("Versión actual: 1.3.0"));
        QCOMPARE(page.findChild<QLabel *>(QStringLiteral("newVersionLabel"))->text(), shown);
        QCOMPARE(page.message(), logMessage);
    }

    // Only "No volver a mostrar" turns the greeting off, and it is kept.
    void welcomeTurnsOffOnlyWhenAsked_data()
    {
        // The three buttons all close the card; only the last one may change the stored flag, so
        // the other two rows expect it to remain true.
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("showsAgain");
        QTest::newRow("understood") << "understoodButton" << true;
        QTest::newRow("close") << "closeButton" << true;
        QTest::newRow("never again") << "neverAgainButton" << false;
    }
    void welcomeTurnsOffOnlyWhenAsked()
    {
        QFETCH(QString, button);
        QFETCH(bool, showsAgain);
        // The folder is declared outside the block, so it outlasts the first session and its store
        // and can be opened again as after a restart.
        TempDir folder;
        {
            SecureStore store(folder.path(), SecureStore::KeySource::KeyFile);
            CvSession session(store);
            RecordingPrompts prompts;
            session.setPrompts(&prompts);
            QWidget host;
            host.resize(1000, 700);
            host.show();
            // In a new folder the flag has not been turned off yet, so the greeting is wanted and
            // the card must come up.
            WelcomeWidget::openIfWanted(session, &host);
            WelcomeWidget *card = nullptr;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    card = host.findChild<WelcomeWidget *>();
                    return card && card->isVisible();
                },
                kPatience));
            QTest::mouseClick(card->findChild<CvButtonWidget *>(button), Qt::LeftButton);
            // The card has to be gone from the host's tree, after which the flag in memory is
            // read.
            QVERIFY(QTest::qWaitFor([&] { return !host.findChild<WelcomeWidget *>(); }, kPatience));
            QCOMPARE(session.appState().appValues().isFirstTimeOpeningApp(), showsAgain);
            runSync(store.whenIdle()); // the queued write reaches the store
            // `prompts` is declared after the session and so is destroyed before it; the session
            // must not keep pointing at it.
            session.setPrompts(nullptr);
        }
        // A second store over the same folder and with the same key source stands for the next
        // start of the program. It is opened only after the block has destroyed the first one.
        SecureStore store(folder.path(), SecureStore::KeySource::KeyFile);
        CvAppState restarted(store);
        runSync(restarted.initializePersistedState());
        // Read from the restored state, not from the session that was clicked in: "never again"
        // must still give false here, and the other two buttons true.
        QCOMPARE(restarted.appValues().isFirstTimeOpeningApp(), showsAgain);
    }
};

// As the class is defined in a .cpp, its moc output is included after it.
VELMORA_TEST(TestSignInPages)
#include "tst_signin_pages.moc"
