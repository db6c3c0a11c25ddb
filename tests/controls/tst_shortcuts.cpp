// The application-wide shortcuts on a router of stand-in pages, driven by key events.
#include "support/patience.h"
#include "support/test_main.h"

#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "kit/cv_modal_overlay.h"
#include "kit/nav/app_state_notifier.h"
#include "kit/router/cv_router.h"
#include "kit/theme/keyboard_rules.h"
#include "screens/home/home_widget.h"
#include "support/run_sync.h"
#include "support/test_session.h"
#include "ui/account/dropdown_account_widget.h"
#include "ui/navigation/keyboard_shortcuts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

QWidget *page(const QString &name, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(name);
    auto *layout = new QVBoxLayout(widget);
    auto *field = new QLineEdit(widget);
    field->setObjectName(QStringLiteral("field"));
    layout->addWidget(field);
    auto *button = new QPushButton(QStringLiteral("Botón"), widget);
    button->setObjectName(QStringLiteral("button"));
    layout->addWidget(button);
    return widget;
}

// Tests compare the names, not the paths, with currentRouteName(), so their spelling and case
// matter. NotFound is also handed to the router by name in init().
std::vector<CvRoute> routes()
{
    std::vector<CvRoute> list;
    const QList<QPair<QString, QString>> table = {
        {QStringLiteral("Home"), QStringLiteral("/")},
        {QStringLiteral("Clients"), QStringLiteral("/clients")},
        {QStringLiteral("orders"), QStringLiteral("/orders")},
        {QStringLiteral("cashRegisters"), QStringLiteral("/cashRegisters")},
        {QStringLiteral("NotFound"), QStringLiteral("/404")}};
    for (const auto &[name, path] : table) {
        // The builder is called long after the table is gone, so it captures a copy of the name
        // and not the loop's reference.
        const QString routeName = name;
        CvRoute route;
        route.name = routeName;
        route.path = path;
        route.pageBuilder = [routeName](const CvParameters &, QWidget *parent) {
            return page(routeName, parent);
        };
        list.push_back(route);
    }
    return list;
}

// Delivers one event synchronously and tells whether it ended up accepted. A QKeyEvent starts out
// accepted, so false means that a receiver ignored it. Unlike QTest::keyClick this sends no
// release and no shortcut override, and it can carry a scan code.
bool press(QWidget *target, int key, Qt::KeyboardModifiers modifiers, const QString &text = {},
           quint32 scanCode = 0, bool autoRepeat = false, QEvent::Type type = QEvent::KeyPress)
{
    QKeyEvent event(type, key, modifiers, scanCode, 0, 0, text, autoRepeat);
    QApplication::sendEvent(target, &event);
    return event.isAccepted();
}

} // namespace

class TestShortcuts final : public QObject
{
    Q_OBJECT

    AppStateNotifier *m_notifier = nullptr;
    CvRouter *m_router = nullptr;
    int m_altM = 0;
    int m_altT = 0;
    int m_altS = 0;

    // Looks on the page that is current now, so call it again after each navigation instead of
    // keeping the widget. The name has to be one that page() gives, as a widget not found is not
    // caught here.
    QWidget *focused(const QString &name)
    {
        QWidget *widget = m_router->currentPage()->findChild<QWidget *>(name);
        widget->setFocus();
        return widget;
    }
    // Registers from the current page, so it has to run after the router has arrived at one. The
    // closing true registers; the same function with false withdraws.
    void enable()
    {
        shortcuts(
            m_router->currentPage(), [this] { ++m_altM; }, [this] { ++m_altT; }, [this] { ++m_altS; }, true);
    }

private slots:
    // Installed once on the application and not for each router, so the rules stay in force while
    // init() and cleanup() replace the routers.
    void initTestCase() { KeyboardRules::install(*qApp); }

    void init()
    {
        // The router is given the notifier by reference, so the notifier is made first and deleted
        // last.
        m_notifier = new AppStateNotifier;
        m_notifier->update({true, QStringLiteral("user-1")});
        m_notifier->stopShowingSplashImage();
        QCoreApplication::processEvents();
        m_router = new CvRouter(*m_notifier, routes(), QStringLiteral("NotFound"));
        m_router->resize(600, 400);
        m_router->show();
        QApplication::setActiveWindow(m_router);
        QVERIFY(QTest::qWaitForWindowActive(m_router, velmora::test::kPatience));
        m_router->go(QStringLiteral("/orders"));
        QTRY_VERIFY(m_router->currentPage());
        // QtTest runs all tests on one object, so counts left by the test before have to be
        // cleared.
        m_altM = m_altT = m_altS = 0;
        enable();
    }
    void cleanup()
    {
        // The registration belongs to the application and not to the router, so it has to be
        // withdrawn here for the next test to start from none. No page is needed for that.
        shortcuts(nullptr, {}, {}, {}, false);
        delete m_router;
        delete m_notifier;
    }

    void shiftDigitPushesPages_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("route");
        QTest::newRow("1") << int(Qt::Key_1) << "Home";
        QTest::newRow("2") << int(Qt::Key_2) << "Clients";
        QTest::newRow("3") << int(Qt::Key_3) << "orders";
        QTest::newRow("4") << int(Qt::Key_4) << "cashRegisters";
    }
    void shiftDigitPushesPages()
    {
        QFETCH(int, key);
        QFETCH(QString, route);
        const int depth = m_router->depth();
        QVERIFY(press(focused(QStringLiteral("button")), key, Qt::ShiftModifier));
        QCOMPARE(m_router->currentRouteName(), route);
        // The name alone is not enough: the row for 3 opens orders from orders, and only the depth
        // shows that a page was pushed.
        QCOMPARE(m_router->depth(), depth + 1);
    }

    // A sheet open over the page keeps Shift+digit and the Alt letters: the page beneath stays.
    void aSheetOverThePageKeepsTheKeys()
    {
        auto *content = new QPushButton(QStringLiteral("En la hoja"));
        auto *overlay = new CvModalOverlay(m_router, content, CvModalOverlay::Placement::BottomSheet);
        overlay->open();
        QVERIFY(overlay->isVisible());
        const int depth = m_router->depth();
        // Sent to the button on the sheet, because that is where the keyboard would be while the
        // sheet is open.
        press(content, Qt::Key_2, Qt::ShiftModifier);
        press(content, Qt::Key_M, Qt::AltModifier);
        QCOMPARE(m_router->currentRouteName(), QStringLiteral("orders"));
        QCOMPARE(m_router->depth(), depth);
        QCOMPARE(m_altM, 0);
        overlay->finishWith(QVariant());
        QTRY_VERIFY(!overlay->isVisible());
        // The same key that did nothing a moment ago works again, which shows that the sheet held
        // it back and that the registration was not lost.
        QVERIFY(press(focused(QStringLiteral("button")), Qt::Key_2, Qt::ShiftModifier));
        QCOMPARE(m_router->currentRouteName(), QStringLiteral("Clients"));
    }

    void shiftOneTwicePushesHomeTwice()
    {
        const int depth = m_router->depth();
        press(focused(QStringLiteral("button")), Qt::Key_1, Qt::ShiftModifier);
        // The page has changed since the first press, so the button is looked up anew. Home is
        // pushed over Home, and the depth goes up by 2 in all.
        press(focused(QStringLiteral("button")), Qt::Key_1, Qt::ShiftModifier);
        QCOMPARE(m_router->depth(), depth + 2);
        QCOMPARE(m_router->currentRouteName(), QStringLiteral("Home"));
    }

    // The page the shortcuts were registered from goes once another covers it; its place on the
    // router's stack stays, and the shortcuts with it.
    void coveredPageKeepsTheShortcuts()
    {
        // A QPointer turns null when its widget is destroyed, which is how the wait below notices
        // that the covered page has gone.
        const QPointer<QWidget> registeredFrom = m_router->currentPage();
        QVERIFY(press(focused(QStringLiteral("button")), Qt::Key_2, Qt::ShiftModifier));
        QTRY_VERIFY(!registeredFrom);
        QVERIFY(KeyboardShortcuts::registered()->isLive());
        const int depth = m_router->depth();
        // Pressed on the second page, though the shortcuts were registered from the first, which
        // no longer exists by now.
        QVERIFY(press(focused(QStringLiteral("button")), Qt::Key_4, Qt::ShiftModifier));
        QCOMPARE(m_router->currentRouteName(), QStringLiteral("cashRegisters"));
        QCOMPARE(m_router->depth(), depth + 1);
        QVERIFY(press(focused(QStringLiteral("button")), Qt::Key_M, Qt::AltModifier));
        QCOMPARE(m_altM, 1);
    }

#ifdef Q_OS_LINUX
    void shiftedSymbolOfTheDigitRow()
    {
        // What a US keyboard sends for Shift+1: the key is "!", the physical key is the 1.
        QVERIFY(press(focused(QStringLiteral("button")), Qt::Key_Exclam, Qt::ShiftModifier,
                      QStringLiteral("!"), 10));
        QCOMPARE(m_router->currentRouteName(), QStringLiteral("Home"));
    }
#endif

    // A field the person went to keeps the signs Shift and a digit type; the order shortcuts still
    // work from it. A field the window gave the keyboard to by itself (a page arriving in place of
    // the one that had it, the control before it hidden) is not where the person types: Shift and
    // the digit open the page, and the field stays empty.
    void aFieldThePersonWentToKeepsItsSymbols_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("keeps");
        QTest::newRow("a press of the pointer") << "press" << true;
        QTest::newRow("Backtab") << "backtab" << true;
        QTest::newRow("given by the window, then typed into") << "typed" << true;
        QTest::newRow("given by the window") << "given" << false;
        QTest::newRow("the control that had it hidden") << "hidden" << false;
    }
    // Brings the keyboard to the field in one of five ways, then types Shift+1. What decides is
    // how the field came by the focus, not merely that it has it.
    void aFieldThePersonWentToKeepsItsSymbols()
    {
        QFETCH(QString, how);
        QFETCH(bool, keeps);
        const int depth = m_router->depth();
        auto *field = m_router->currentPage()->findChild<QLineEdit *>(QStringLiteral("field"));
        auto *button = m_router->currentPage()->findChild<QPushButton *>(QStringLiteral("button"));
        QString typed;
        if (how == QStringLiteral("press")) {
            QTest::mouseClick(field, Qt::LeftButton);
        } else if (how == QStringLiteral("backtab")) {
            button->setFocus(Qt::OtherFocusReason);
            // The field comes before the button on the page, so Backtab from the button lands on
            // it, with Backtab's own focus reason.
            QTest::keyClick(button, Qt::Key_Backtab, Qt::ShiftModifier);
        } else if (how == QStringLiteral("hidden")) {
            // Qt moves the keyboard on from a control it hides, with Tab's reason.
            button->setFocus(Qt::OtherFocusReason);
            // While the field takes no focus, Backtab cannot land on it. Only hiding the button
            // then hands it the keyboard, so a Backtab was pressed shortly before but is not what
            // brought the focus here.
            field->setFocusPolicy(Qt::NoFocus);
            QTest::keyClick(button, Qt::Key_Backtab, Qt::ShiftModifier);
            field->setFocusPolicy(Qt::StrongFocus);
            button->hide();
        } else {
            // As Qt gives it to a page arriving in place of the one that had it.
            field->setFocus(Qt::OtherFocusReason);
            // Typing a letter makes the field the person's own, even though the window gave it the
            // focus. The letter is remembered because it stays in front of the signs checked
            // below.
            if (how == QStringLiteral("typed")) {
                QTest::keyClicks(field, QStringLiteral("a"));
                typed = QStringLiteral("a");
            }
        }
        // Each way has to end with the focus on the field, or the presses below would prove
        // nothing.
        QCOMPARE(QApplication::focusWidget(), field);
        press(field, Qt::Key_Exclam, Qt::ShiftModifier, QStringLiteral("!"), 10);
        if (keeps) {
            // The second form of the same stroke, with the digit as its key. Both have to reach
            // the field, so it holds "!!", or "a!!" when a letter was typed first.
            press(field, Qt::Key_1, Qt::ShiftModifier, QStringLiteral("!"));
            QCOMPARE(field->text(), typed + QStringLiteral("!!"));
            QCOMPARE(m_router->depth(), depth);
            QCOMPARE(m_router->currentRouteName(), QStringLiteral("orders"));
            press(field, Qt::Key_M, Qt::AltModifier);
            QCOMPARE(m_altM, 1);
        } else {
            // Put no wait before this read: the page is covered now and will be destroyed, and the
            // field with it.
            QCOMPARE(field->text(), QString());
            QCOMPARE(m_router->currentRouteName(), QStringLiteral("Home"));
            QCOMPARE(m_router->depth(), depth + 1);
        }
    }

    void altLettersRunTheCallbacks()
    {
        QWidget *button = focused(QStringLiteral("button"));
        QVERIFY(press(button, Qt::Key_M, Qt::AltModifier));
        // Control held along with Alt does not keep the letter from matching.
        QVERIFY(press(button, Qt::Key_T, Qt::AltModifier | Qt::ControlModifier));
        QVERIFY(press(button, Qt::Key_S, Qt::AltModifier));
        QCOMPARE((QList<int>{m_altM, m_altT, m_altS}), (QList<int>{1, 1, 1}));
    }

    // Each row is a near miss of a working shortcut: a digit past 4, another letter, no modifier,
    // the keypad's 1, a repeat from a key held down, a release.
    void otherKeysAreLeftAlone_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<bool>("release");
        QTest::newRow("shift 5") << int(Qt::Key_5) << int(Qt::ShiftModifier) << false << false;
        QTest::newRow("alt x") << int(Qt::Key_X) << int(Qt::AltModifier) << false << false;
        QTest::newRow("plain 1") << int(Qt::Key_1) << int(Qt::NoModifier) << false << false;
        QTest::newRow("keypad 1") << int(Qt::Key_1) << int(Qt::ShiftModifier | Qt::KeypadModifier) << false
                                  << false;
        QTest::newRow("held down") << int(Qt::Key_1) << int(Qt::ShiftModifier) << true << false;
        QTest::newRow("released") << int(Qt::Key_1) << int(Qt::ShiftModifier) << false << true;
        QTest::newRow("alt m held") << int(Qt::Key_M) << int(Qt::AltModifier) << true << false;
    }
    void otherKeysAreLeftAlone()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, autoRepeat);
        QFETCH(bool, release);
        const int depth = m_router->depth();
        QKeyEvent event(release ? QEvent::KeyRelease : QEvent::KeyPress, key,
                        Qt::KeyboardModifiers(modifiers), QString(), autoRepeat);
        // Asks the handler directly first, where false means that it leaves the key alone. The
        // same event then goes the usual way through the application, and neither may move the
        // router.
        QVERIFY(!KeyboardShortcuts::registered()->handleKeyPress(event));
        QApplication::sendEvent(focused(QStringLiteral("button")), &event);
        QCOMPARE(m_router->depth(), depth);
        QCOMPARE(m_altM, 0);
    }

    void firstRegistrationStays()
    {
        KeyboardShortcuts *first = KeyboardShortcuts::registered();
        int second = 0;
        // The registration from init() is still live, so this call changes nothing: the handler
        // stays the same object, and Alt+M raises the old counter and not this one.
        shortcuts(
            m_router->currentPage(), [&second] { ++second; }, {}, {}, true);
        QCOMPARE(KeyboardShortcuts::registered(), first);
        press(focused(QStringLiteral("button")), Qt::Key_M, Qt::AltModifier);
        QCOMPARE(m_altM, 1);
        QCOMPARE(second, 0);
    }

    // After a withdrawal registered() is null. cleanup() withdraws yet again, so repeated calls
    // have to be allowed.
    void disabledShortcutsDoNothing()
    {
        shortcuts(nullptr, {}, {}, {}, false);
        shortcuts(nullptr, {}, {}, {}, false); // twice in a row: nothing more happens
        QVERIFY(!KeyboardShortcuts::registered());
        const int depth = m_router->depth();
        press(focused(QStringLiteral("button")), Qt::Key_1, Qt::ShiftModifier);
        press(focused(QStringLiteral("button")), Qt::Key_M, Qt::AltModifier);
        QCOMPARE(m_router->depth(), depth);
        QCOMPARE(m_altM, 0);
    }

    void destroyedPageIsNotNavigatedFrom()
    {
        // The page the shortcuts were registered from goes away.
        shortcuts(nullptr, {}, {}, {}, false);
        // A child of the router but not a page on its stack. Deleting it therefore ends the
        // shortcuts, whereas a page that is merely covered keeps its place and they live on.
        auto *gone = new QWidget(m_router);
        shortcuts(
            gone, [this] { ++m_altM; }, {}, {}, true);
        delete gone;
        const int depth = m_router->depth();
        press(focused(QStringLiteral("button")), Qt::Key_1, Qt::ShiftModifier);
        press(focused(QStringLiteral("button")), Qt::Key_M, Qt::AltModifier);
        QCOMPARE(m_router->depth(), depth);
        QCOMPARE(m_altM, 0);

        // The next registration (a new home page in place of the old one) takes its place.
        int fresh = 0;
        // No withdrawal comes first: a registration whose page is gone does not block the next
        // one, as a live one would.
        shortcuts(
            m_router->currentPage(), [&fresh] { ++fresh; }, {}, {}, true);
        press(focused(QStringLiteral("button")), Qt::Key_M, Qt::AltModifier);
        QCOMPARE(fresh, 1);
        press(focused(QStringLiteral("button")), Qt::Key_1, Qt::ShiftModifier);
        QCOMPARE(m_router->depth(), depth + 1);
        // The callback refers to the local counter, so it has to be withdrawn before this function
        // returns.
        shortcuts(nullptr, {}, {}, {}, false);
    }

    // The home page registers the handler once it is drawn; signing out from the account menu
    // of the same session takes it away.
    void homePageRegistersAndSignOutRemoves()
    {
        // Clears the registration made by init(), so that the one awaited below can only come from
        // the home page.
        shortcuts(nullptr, {}, {}, {}, false);
        velmora::test::TestSession session;
        UsersStruct user;
        user.setEmail(QStringLiteral("ana@shop.com"));
        // The sign-in is a coroutine, run to its end here. The expiry lies 3600 seconds, one hour,
        // ahead, so the session is not out of date during the test.
        velmora::test::runSync(session->auth().signIn(QStringLiteral("user-1"), QStringLiteral("token"),
                                                      QStringLiteral("refresh"),
                                                      QDateTime::currentDateTime().addSecs(3600), user));
        session->appState().updateAppValuesStruct(
            [](AppValuesStruct &values) { values.setIsFirstTimeOpeningApp(false); });
        auto *home = new HomeWidget(*session, m_router);
        QTRY_VERIFY(KeyboardShortcuts::registered());

        // Set before signing out, because the question is asked during signOut() and needs its
        // answer ready.
        session.prompts.confirmAnswer = true;
        DropdownAccountWidget menu(*session);
        velmora::test::runSync(menu.signOut());
        QCOMPARE(session.prompts.questions.size(), 1);
        QVERIFY(!session->auth().loggedIn());
        QVERIFY(!KeyboardShortcuts::registered());
        // The home page was built on the session, which ends with this function, while its parent,
        // the router, lives until cleanup(). It is deleted here so that it does not outlive the
        // session.
        delete home;
    }
};

VELMORA_TEST(TestShortcuts)
#include "tst_shortcuts.moc"
