#include "support/focus_walk.h"
#include "support/patience.h"
#include "support/shell_fixture.h"
#include "support/test_main.h"
#include "support/widget_input.h"

#include "app_routes.h"
#include "kit/nav/app_state_notifier.h"
#include "kit/router/cv_router.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"
#include "ui/account/dropdown_account_widget.h"
#include "ui/account/theme_switch.h"
#include "ui/help/shortcuts_widget.h"
#include "ui/navigation/bottom_nav_widget.h"
#include "ui/navigation/keyboard_shortcuts.h"
#include "ui/navigation/nav_entry_button.h"
#include "ui/navigation/new_floating_widget.h"
#include "ui/navigation/page_frame.h"
#include "ui/navigation/side_nav_widget.h"
#include "ui/navigation/top_header_widget.h"
#include "ui/shared/menu_item_widget.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <memory>

using velmora::test::press;

namespace {
// The main pages on the fixture's session, signed in and past the first opening, with the orders
// page on top.
struct Frame {
    explicit Frame(ShellFixture &fixture, int width)
    {
        fixture.signIn(
            ShellFixture::user(QStringLiteral("Ana"), QStringLiteral("Gil"), QStringLiteral("ana@shop.com")));
        // Past the first opening: no welcome dialog over the home page.
        AppValuesStruct values;
        values.setIsFirstTimeOpeningApp(false);
        fixture.state.setAppValues(values);
        AppStateNotifier &notifier = fixture.session->routeState();
        notifier.update({true, QStringLiteral("user-1")});
        notifier.stopShowingSplashImage();
        QCoreApplication::processEvents();
        router.reset(createRouter(*fixture.session));
        router->resize(width, 800);
        router->show();
        router->push(QStringLiteral("/orders"));
        router->activateWindow();
    }
    ~Frame() { shortcuts(nullptr, {}, {}, {}, false); }
    Frame(const Frame &) = delete;
    Frame &operator=(const Frame &) = delete;

    PageFrame *page() const { return qobject_cast<PageFrame *>(router->currentPage()); }

    std::unique_ptr<CvRouter> router;
};

// Presses Tab until `found` holds for the widget with the focus; at most `limit` presses.
template <typename Found> QWidget *tabTo(Found found, int limit = 40)
{
    for (int i = 0; i < limit; ++i) {
        press(Qt::Key_Tab);
        if (QWidget *focused = QApplication::focusWidget(); focused && found(focused))
            return focused;
    }
    return nullptr;
}

NavEntryButton *entryLabelled(QWidget *focused, const QString &label)
{
    auto *entry = qobject_cast<NavEntryButton *>(focused);
    return entry && entry->label() == label ? entry : nullptr;
}

// The colour the focus ring is drawn in, at the middle of a widget's left edge.
QColor leftEdge(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    return image.pixelColor(1, image.height() / 2);
}

QString focusedText(QWidget *focused)
{
    if (auto *row = qobject_cast<MenuItemWidget *>(focused))
        return row->label();
    return focused ? focused->accessibleName() : QString();
}

// Tabs to the account button and presses Enter on it, which opens its menu; the button, or null
// when Tab never reached it.
QWidget *openAccountMenu(const Frame &frame)
{
    QWidget *account = frame.page()->topHeader()->accountButton();
    if (!tabTo([&](QWidget *focused) { return focused == account; }))
        return nullptr;
    press(Qt::Key_Return);
    return account;
}
} // namespace

class TestKeyboard final : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { ThemeNotifier::instance().setThemeMode(ThemeMode::Light); }

    // Tab goes through the side navigation's entries in order, then to the account button.
    void tabReachesTheNavigationAndTheAccountButton()
    {
        ShellFixture fixture;
        Frame frame(fixture, 1200);
        QVERIFY(QTest::qWaitForWindowActive(frame.router.get(), velmora::test::kPatience));
        QStringList reached;
        QWidget *first = nullptr;
        for (int i = 0; i < 40; ++i) {
            press(Qt::Key_Tab);
            QWidget *focused = QApplication::focusWidget();
            if (focused == first)
                break;
            if (!first)
                first = focused;
            if (auto *entry = qobject_cast<NavEntryButton *>(focused))
                reached << entry->label();
            else if (focused == frame.page()->topHeader()->accountButton())
                reached << QStringLiteral("account");
        }
        QCOMPARE(reached, QStringList({"Inicio", "Clientes", "Órdenes", "Cajas", "account"}));
    }

    void enterOrSpaceOpensTheEntry_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("route");
        QTest::newRow("side, Enter") << 1200 << "Clientes" << int(Qt::Key_Return) << "Clients";
        QTest::newRow("side, keypad Enter") << 1200 << "Inicio" << int(Qt::Key_Enter) << "Home";
        QTest::newRow("side, Space") << 1200 << "Cajas" << int(Qt::Key_Space) << "cashRegisters";
        QTest::newRow("bottom, Enter") << 420 << "Clientes" << int(Qt::Key_Return) << "Clients";
        QTest::newRow("bottom, Space") << 420 << "Inicio" << int(Qt::Key_Space) << "Home";
    }
    void enterOrSpaceOpensTheEntry()
    {
        QFETCH(int, width);
        QFETCH(QString, label);
        QFETCH(int, key);
        QFETCH(QString, route);
        ShellFixture fixture;
        Frame frame(fixture, width);
        QVERIFY(QTest::qWaitForWindowActive(frame.router.get(), velmora::test::kPatience));
        PageFrame *page = frame.page();
        QWidget *entry = tabTo([&](QWidget *focused) { return entryLabelled(focused, label); });
        QVERIFY(entry);
        // The entry is the one of the navigation the window shows.
        QVERIFY(width > 800 ? page->sideNav()->isAncestorOf(entry)
                            : page->floating()->bottomNav()->isAncestorOf(entry));
        const int depth = frame.router->depth();
        press(Qt::Key(key));
        QTRY_COMPARE(frame.router->currentRouteName(), route);
        QCOMPARE(frame.router->depth(), depth + 1);
    }

    // A page opened from the keyboard arrives with the keyboard on its own entry: the ring moves
    // with the page shown, and no other entry (not "Inicio", the first) keeps one.
    void focusRingFollowsThePageShown_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("label");
        QTest::newRow("side, Clientes") << 1200 << "Clientes";
        QTest::newRow("side, Cajas") << 1200 << "Cajas";
        QTest::newRow("bottom, Clientes") << 420 << "Clientes";
    }
    void focusRingFollowsThePageShown()
    {
        QFETCH(int, width);
        QFETCH(QString, label);
        ShellFixture fixture;
        Frame frame(fixture, width);
        QVERIFY(QTest::qWaitForWindowActive(frame.router.get(), velmora::test::kPatience));
        QVERIFY(tabTo([&](QWidget *focused) { return entryLabelled(focused, label); }));
        press(Qt::Key_Return);
        QTRY_VERIFY(frame.page() && frame.page()->isVisible() &&
                    frame.router->currentRouteName() != QStringLiteral("Orders"));
        PageFrame *page = frame.page();
        const QList<NavEntryButton *> entries =
            width > 800 ? page->sideNav()->entries() : page->floating()->bottomNav()->entries();
        NavEntryButton *own = nullptr;
        for (NavEntryButton *entry : entries)
            if (entry->label() == label)
                own = entry;
        QVERIFY(own);
        QTRY_COMPARE(QApplication::focusWidget(), own);
        const QColor ring = CorvaneTheme::of().focusRing();
        QCOMPARE(leftEdge(own), ring);
        for (NavEntryButton *entry : entries)
            if (entry != own)
                QVERIFY2(leftEdge(entry) != ring, qPrintable(entry->label()));
        // Tab goes on from there.
        press(Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != own);
    }

    // A page without an entry of its own (the business settings), reached from the account menu,
    // arrives with the keyboard on its first control, ringed; no entry of the navigation (not
    // "Inicio", the first) keeps the ring.
    void aPageWithoutAnEntryTakesTheKeyboard()
    {
        ShellFixture fixture;
        Frame frame(fixture, 1200);
        QVERIFY(QTest::qWaitForWindowActive(frame.router.get(), velmora::test::kPatience));
        QVERIFY(openAccountMenu(frame));
        QVERIFY(
            tabTo([](QWidget *focused) { return focusedText(focused) == "Configuración del Negocio"; }, 13));
        press(Qt::Key_Return);
        QTRY_COMPARE(frame.router->currentRouteName(), QStringLiteral("Settings"));
        QTRY_VERIFY(frame.page() && frame.page()->isVisible());
        PageFrame *page = frame.page();
        QTRY_VERIFY2(page->content()->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(velmora::test::stopName(QApplication::focusWidget())));
        QWidget *first = QApplication::focusWidget();
        QVERIFY2(velmora::test::unseenBecause(first).isEmpty(), qPrintable(velmora::test::stopName(first)));
        const QColor ring = CorvaneTheme::of().focusRing();
        for (NavEntryButton *entry : page->sideNav()->entries())
            QVERIFY2(leftEdge(entry) != ring, qPrintable(entry->label()));
    }

    // No ring when the window opens or the pointer acts; a ring in the theme's focus colour once
    // Tab brings the keyboard.
    void focusRingShowsOnlyFromTheKeyboard()
    {
        ShellFixture fixture;
        Frame frame(fixture, 1200);
        QVERIFY(QTest::qWaitForWindowActive(frame.router.get(), velmora::test::kPatience));
        const QColor ring = CorvaneTheme::of().focusRing();
        for (NavEntryButton *entry : frame.page()->sideNav()->entries())
            QVERIFY(leftEdge(entry) != ring);
        QWidget *account = frame.page()->topHeader()->accountButton();
        QVERIFY(leftEdge(account) != ring);

        QWidget *entry =
            tabTo([](QWidget *focused) { return entryLabelled(focused, QStringLiteral("Clientes")); });
        QVERIFY(entry);
        QCOMPARE(leftEdge(entry), ring);
        QVERIFY(tabTo([&](QWidget *focused) { return focused == account; }));
        QCOMPARE(leftEdge(account), ring);
        QVERIFY(leftEdge(entry) != ring);

        // In the dark palette the ring is the dark palette's focus colour.
        ThemeNotifier::instance().setThemeMode(ThemeMode::Dark);
        QCoreApplication::processEvents();
        QCOMPARE(leftEdge(account), CorvaneTheme::dark().focusRing());
    }

    // Enter on the account button opens the menu with the keyboard on its first control, the
    // company drop-down; Tab and Backtab go round the menu's controls without leaving it; Escape
    // closes it and the keyboard goes back to the account button.
    void accountMenuFromTheKeyboard()
    {
        ShellFixture fixture;
        Frame frame(fixture, 1200);
        QVERIFY(QTest::qWaitForWindowActive(frame.router.get(), velmora::test::kPatience));
        QWidget *account = openAccountMenu(frame);
        QVERIFY(account);
        auto *menu = frame.page()->findChild<DropdownAccountWidget *>();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(focusedText(QApplication::focusWidget()), QStringLiteral("Empresa"));

        QStringList round;
        for (int i = 0; i < 30; ++i) {
            QWidget *focused = QApplication::focusWidget();
            QVERIFY2(menu->isAncestorOf(focused), qPrintable(focusedText(focused)));
            if (!round.isEmpty() && focusedText(focused) == round.first())
                break;
            round << focusedText(focused);
            press(Qt::Key_Tab);
        }
        QCOMPARE(round, QStringList({"Empresa", "Sucursal", "Rol", "Mi cuenta", "Invitaciones recibidas",
                                     "Configuración del Negocio", "Menú", "Acerca de Velmora",
                                     "Centro de Ayuda", "Manual de Uso", "Contacto", "Atajos de teclado",
                                     "Modo claro", "Modo oscuro", "Cerrar sesión"}));
        press(Qt::Key_Backtab);
        QCOMPARE(focusedText(QApplication::focusWidget()), QStringLiteral("Cerrar sesión"));
        QCOMPARE(leftEdge(QApplication::focusWidget()), CorvaneTheme::of().focusRing());

        press(Qt::Key_Escape);
        QTRY_VERIFY(!frame.page()->findChild<DropdownAccountWidget *>());
        QCOMPARE(QApplication::focusWidget(), account);
        // Space opens it as well.
        press(Qt::Key_Space);
        QTRY_VERIFY(frame.page()->findChild<DropdownAccountWidget *>());
        press(Qt::Key_Escape);
        QTRY_VERIFY(!frame.page()->findChild<DropdownAccountWidget *>());
    }

    void menuRowsActOnEnterAndSpace_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("key");
        QTest::newRow("shortcuts, Enter") << "Atajos de teclado" << int(Qt::Key_Return);
        QTest::newRow("dark mode, Space") << "Modo oscuro" << int(Qt::Key_Space);
        QTest::newRow("business settings, Space") << "Configuración del Negocio" << int(Qt::Key_Space);
    }
    void menuRowsActOnEnterAndSpace()
    {
        QFETCH(QString, row);
        QFETCH(int, key);
        ShellFixture fixture;
        Frame frame(fixture, 1200);
        QVERIFY(QTest::qWaitForWindowActive(frame.router.get(), velmora::test::kPatience));
        QVERIFY(!ThemeNotifier::instance().isDark());
        QWidget *account = openAccountMenu(frame);
        QVERIFY(account);
        QVERIFY(tabTo([&](QWidget *focused) { return focusedText(focused) == row; }, 13));
        press(Qt::Key(key));
        if (row == QStringLiteral("Modo oscuro")) {
            QVERIFY(ThemeNotifier::instance().isDark());
        } else if (row == QStringLiteral("Atajos de teclado")) {
            QPointer<ShortcutsWidget> dialog;
            // Drawn inside the window, over all of it; the menu closed as it opened it.
            QTRY_VERIFY((dialog = frame.router->window()->findChild<ShortcutsWidget *>()) &&
                        dialog->isVisible());
            QTRY_VERIFY(!frame.page()->findChild<DropdownAccountWidget *>());
            // A dismissible dialog: Escape where the keyboard is in it closes the dialog alone.
            QWidget *overlay = dialog;
            while (overlay->parentWidget() && !overlay->inherits("CvModalOverlay"))
                overlay = overlay->parentWidget();
            QVERIFY(overlay->inherits("CvModalOverlay"));
            QWidget *focused = QApplication::focusWidget();
            QTest::keyClick(focused && overlay->isAncestorOf(focused) ? focused : overlay, Qt::Key_Escape);
            QTRY_VERIFY(!dialog || !dialog->isVisible());
            // The keyboard is back where it opened the menu.
            QTRY_COMPARE(QApplication::focusWidget(), account);
        } else {
            QTRY_COMPARE(frame.router->currentRouteName(), QStringLiteral("Settings"));
        }
    }
};

VELMORA_TEST(TestKeyboard)
#include "tst_keyboard.moc"
