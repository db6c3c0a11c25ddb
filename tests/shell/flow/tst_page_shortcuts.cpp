// Shift and a digit of the main row open the main pages from every main page, in the real window
// against the seeded stand-in: arriving on a page leaves no text field taking the keys, so Shift+4
// on the clients page opens "Cajas" rather than typing "$" into its search. A digit no page has
// changes nothing and types nothing. Nothing is written.
#include "app_state.h"
#include "backend/api_requests/api_manager.h"
#include "flow_backend.h"
#include "screens/clients/clients_widget.h"
#include "session/route_names.h"
#include "support/answer_waits.h"
#include "support/flow_helpers.h"
#include "support/patience.h"
#include "support/settle.h"
#include "support/test_main.h"
#include "ui/navigation/main_pages.h"
#include "ui/navigation/page_frame.h"
#include "ui/shared/empty_list_widget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

using namespace velmora::test;

namespace {

// What Shift and a digit of the main row give on a Latin American keyboard: the symbol's key and
// text, and the digit's key in the row (X11's key codes, which the shortcuts read there).
struct ShiftedDigit {
    Qt::Key key;
    const char *text;
};
const ShiftedDigit kShifted[] = {{Qt::Key_Exclam, "!"}, {Qt::Key_QuoteDbl, "\""}, {Qt::Key_NumberSign, "#"},
                                 {Qt::Key_Dollar, "$"}, {Qt::Key_Percent, "%"},   {Qt::Key_Ampersand, "&"}};

// Presses and lets go of Shift and `digit` where the keyboard is, as the platform delivers them.
void pressShiftAndDigit(int digit)
{
    const ShiftedDigit &shifted = kShifted[digit - 1];
    const quint32 scanCode = quint32(digit + 9);
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QWidget *target = keyboardTarget();
        QVERIFY(target);
        QKeyEvent event(type, shifted.key, Qt::ShiftModifier, scanCode, 0, 0,
                        QString::fromLatin1(shifted.text));
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(target, &event);
    }
}

// The texts typed into the window's fields, each named by where it stands.
QStringList typedTexts(QWidget *window)
{
    QStringList texts;
    for (const QLineEdit *line : window->findChildren<QLineEdit *>())
        if (line->isVisible() && !line->isReadOnly() && !line->text().isEmpty())
            texts << line->parentWidget()->objectName() + QStringLiteral(": ") + line->text();
    for (const QPlainTextEdit *text : window->findChildren<QPlainTextEdit *>())
        if (text->isVisible() && !text->isReadOnly() && !text->toPlainText().isEmpty())
            texts << text->parentWidget()->objectName() + QStringLiteral(": ") + text->toPlainText();
    return texts;
}

} // namespace

class TestPageShortcuts final : public QObject
{
    Q_OBJECT

    DemoOwnerWindow m_owner;
    AppSession *m_app = nullptr;

    // The page that Shift and `digit` open; empty for none.
    static QString pageOfDigit(int digit)
    {
        for (const MainPage &page : mainPages())
            if (page.shortcut && page.shortcut->digit == digit)
                return page.routeName;
        return QString();
    }

    // The shown page once it has arrived and nothing is on its way.
    [[nodiscard]] bool arrivedOn(const QString &routeName)
    {
        const bool arrived = QTest::qWaitFor(
            [&] {
                auto *page = qobject_cast<PageFrame *>(m_app->router()->currentPage());
                return m_app->router()->currentRouteName() == routeName && page && page->arrived() &&
                       page->isVisible();
            },
            kPatience);
        return arrived && quiet(*m_app->session->api().network());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_owner.start());
        m_app = m_owner.app.get();
    }

    void cleanupTestCase() { m_owner.app.reset(); }

    // From each main page a person works on, every digit of 1 to 6: a digit of a page opens it,
    // one of none leaves the page as it was; no key lands in a field.
    void shiftAndADigitOpenItsPageFromEveryPage_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("digit");
        QTest::addColumn<bool>("worked");
        // The side navigation, and the bottom one of a narrow window.
        for (const int width : {1280, 420})
            for (const char *from : {"Home", "Clients", "orders", "cashRegisters", "Settings"})
                for (int digit = 1; digit <= 6; ++digit)
                    for (const bool worked : {false, true})
                        QTest::addRow("%d px, %s, Shift+%d%s", width, from, digit,
                                      worked ? ", from a page's control" : "")
                            << width << QString::fromLatin1(from) << digit << worked;
    }
    void shiftAndADigitOpenItsPageFromEveryPage()
    {
        QFETCH(int, width);
        QFETCH(QString, from);
        QFETCH(int, digit);
        QFETCH(bool, worked);
        // A window as wide as the side navigation's needs takes the narrow width once the bottom
        // navigation stands in its place.
        for (int step = 0; step < 3 && m_app->window->width() != width; ++step) {
            m_app->window->resize(width, 800);
            velmora::test::settle();
        }
        QCOMPARE(m_app->window->width(), width);
        const MainPage *start = mainPageNamed(from);
        QVERIFY(start);
        // The person has worked on the page shown: the keyboard is on its first control that takes
        // no text (in a text field, Shift and a digit type a sign).
        if (worked) {
            auto *shown = qobject_cast<PageFrame *>(m_app->router()->currentPage());
            QVERIFY(shown && shown->content());
            QWidget *first = shown->content();
            do
                first = first->nextInFocusChain();
            while (first != shown->content() &&
                   !(shown->content()->isAncestorOf(first) && first->isVisible() && first->isEnabled() &&
                     (first->focusPolicy() & Qt::TabFocus) && !qobject_cast<QLineEdit *>(first)));
            first->setFocus(Qt::TabFocusReason);
        }
        // As a person goes there: by the page's own shortcut, the business settings from the
        // account menu (which pushes the page as the navigation does, keeping the page beneath
        // that registered the shortcuts).
        if (start->shortcut)
            pressShiftAndDigit(start->shortcut->digit);
        else
            m_app->router()->pushNamed(start->routeName);
        QVERIFY(arrivedOn(from));

        pressShiftAndDigit(digit);
        const QString expected = pageOfDigit(digit).isEmpty() ? from : pageOfDigit(digit);
        QVERIFY2(arrivedOn(expected), qPrintable(m_app->router()->currentRouteName()));
        QCOMPARE(m_app->router()->currentRouteName(), expected);
        QCOMPARE(typedTexts(m_app->window), QStringList());
        // The demo company's clients still show, not "No se encontraron clientes".
        if (auto *clients = qobject_cast<ClientsWidget *>(m_app->router()->currentPage())) {
            QTRY_VERIFY(!clients->showsSpinner());
            QVERIFY(!clients->emptyList()->isVisible());
        }
    }

    // The clients page's search with the keyboard the window gave it (as Qt gives it to a page
    // arriving in place of the one that had it): Shift+4 opens "Cajas", nothing is typed and the
    // list stays. Once the person has gone to the search, Shift+4 types "$" into it.
    void theSearchTakesTheSignOnlyWhereThePersonWentToIt_data()
    {
        QTest::addColumn<bool>("pressed");
        QTest::newRow("given by the window") << false;
        QTest::newRow("pressed by the person") << true;
    }
    void theSearchTakesTheSignOnlyWhereThePersonWentToIt()
    {
        QFETCH(bool, pressed);
        m_app->window->resize(1280, 800);
        pressShiftAndDigit(2);
        QVERIFY(arrivedOn(routeNames::clients));
        auto *page = qobject_cast<ClientsWidget *>(m_app->router()->currentPage());
        QVERIFY(page);
        QLineEdit *search = page->searchField()->lineEdit();
        if (pressed)
            QTest::mouseClick(search, Qt::LeftButton);
        else
            search->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), search);

        pressShiftAndDigit(4);
        if (pressed) {
            QCOMPARE(search->text(), QStringLiteral("$"));
            QCOMPARE(m_app->router()->currentRouteName(), QString(routeNames::clients));
        } else {
            QVERIFY(arrivedOn(routeNames::cashRegisters));
            QCOMPARE(typedTexts(m_app->window), QStringList());
        }
    }
};

VELMORA_TEST(TestPageShortcuts)
#include "tst_page_shortcuts.moc"
