// The closing of a cash count through its real widgets, in the count's details over a window of
// their own: the counted rows live as long as their line (a pick or a typed amount elsewhere takes
// nothing from the others), a negative amount is refused as the opening and the movement dialogs
// refuse it, the difference box follows the amounts, and a redraw that brings no new answer
// neither builds nor restyles anything.
#include "cash/model/cash_fixture.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "screens/cash/cash_count_closing_widget.h"
#include "screens/cash/cash_count_details_widget.h"
#include "support/dialog_over_window.h"
#include "support/patience.h"
#include "support/restyle_counter.h"
#include "support/run_sync.h"
#include "support/test_main.h"
#include "support/widget_input.h"
#include "ui/shared/select_payment_method_item_widget.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace cash_test;

namespace {

const QString kStoredPath = QStringLiteral("/CASH_COUNT_PAYMENT_METHODS");

CashCountsStruct openCount(double totalSystem)
{
    CashCountsStruct count;
    count.setCashCountId(QStringLiteral("count-1"));
    count.setTotalSystem(totalSystem);
    return count;
}

QString shownMoney(qint64 cents)
{
    return CvMoney::fromCents(cents).toDisplayText();
}

} // namespace

class TestCashCountClosing final : public QObject
{
    Q_OBJECT

private slots:
    // Picking a method in one row keeps every row as it is: the same widgets, the amount as it
    // was typed (read or not), and the keyboard on the drop-down that was used.
    void pickingAMethodKeepsTheRows_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("picked");
        QTest::newRow("a readable amount, the other row picks") << QStringLiteral("1500,5") << 1;
        QTest::newRow("an amount not read yet, the other row picks") << QStringLiteral("12,345") << 1;
        QTest::newRow("a readable amount, its own row picks") << QStringLiteral("1500,5") << 0;
    }
    void pickingAMethodKeepsTheRows()
    {
        QFETCH(QString, typed);
        QFETCH(int, picked);
        CashBackend backend;
        cacheMethods(backend);
        velmora::test::DialogOverWindow dialog([&backend](QWidget *window) {
            return CashCountDetailsWidget::openAndWait(*backend.session, window, openCount(1000));
        });
        dialog.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog.window, velmora::test::kPatience));
        auto *details = dialog.window.findChild<CashCountDetailsWidget *>();
        QVERIFY(details);
        CashCountClosingWidget *closing = details->closing();
        QVERIFY(addRows(closing, 2));
        const QPointer<SelectPaymentMethodItemWidget> first(closing->rows().at(0));
        const QPointer<SelectPaymentMethodItemWidget> second(closing->rows().at(1));
        velmora::test::typeIntoField(first->amountField(), typed);

        CorvaneDropDown *dropDown = closing->rows().at(picked)->methodDropDown();
        dropDown->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(dropDown->hasFocus());
        dropDown->pick(QStringLiteral("card"));
        QTRY_COMPARE(details->model()->cashCountPaymentMethods().at(picked).paymentMethodId,
                     std::optional<QString>(QStringLiteral("card")));

        QVERIFY(first && second);
        QCOMPARE(closing->rows(), (QList<SelectPaymentMethodItemWidget *>{first.data(), second.data()}));
        QCOMPARE(first->amountField()->text(), typed);
        QWidget *focused = QApplication::focusWidget();
        QVERIFY2(focused == dropDown || dropDown->isAncestorOf(focused),
                 focused ? focused->metaObject()->className() : "no focus");
        // The other row no longer offers the method picked.
        SelectPaymentMethodItemWidget *other = closing->rows().at(1 - picked);
        QCOMPARE(other->methodDropDown()->choices(), QStringList{QStringLiteral("cash")});
    }

    // A closing row refuses a negative amount with the words of the opening and the movement
    // dialogs, and the count keeps the last amount it read; what a closing row reads, it counts.
    void aClosingRowRefusesANegativeAmount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("counted");
        QTest::newRow("negative") << QStringLiteral("-100")
                                  << QStringLiteral("El monto no puede ser negativo.") << qint64(0);
        QTest::newRow("negative with cents")
            << QStringLiteral("-0,50") << QStringLiteral("El monto no puede ser negativo.") << qint64(0);
        QTest::newRow("zero") << QStringLiteral("0") << QString() << qint64(0);
        QTest::newRow("positive with a comma") << QStringLiteral("100,25") << QString() << qint64(10025);
    }
    void aClosingRowRefusesANegativeAmount()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(qint64, counted);
        CashBackend backend;
        cacheMethods(backend);
        velmora::test::DialogOverWindow dialog([&backend](QWidget *window) {
            return CashCountDetailsWidget::openAndWait(*backend.session, window, openCount(1000));
        });
        auto *details = dialog.window.findChild<CashCountDetailsWidget *>();
        QVERIFY(details);
        CashCountClosingWidget *closing = details->closing();
        QVERIFY(addRows(closing, 1));
        SelectPaymentMethodItemWidget *row = closing->rows().at(0);
        row->methodDropDown()->pick(QStringLiteral("cash"));
        velmora::test::typeIntoField(row->amountField(), typed);

        QTRY_COMPARE(row->amountField()->errorText().value_or(QString()), message);
        QCOMPARE(details->model()->cashCountPaymentMethods().at(0).amount.cents(), counted);
        QCOMPARE(closing->totalText(), shownMoney(counted));
        // "Finalizar arqueo" stops at the field: nothing asked, nothing sent.
        backend.session.prompts.confirmAnswer = true;
        const bool closed = velmora::test::runSync(closing->finish());
        if (!message.isEmpty()) {
            QVERIFY(!closed);
            QVERIFY(backend.session.prompts.questions.isEmpty());
            QVERIFY(backend.requestsTo(QStringLiteral("/rpc/fn_close_cash_count")).isEmpty());
            QCOMPARE(row->amountField()->errorText().value_or(QString()), message);
        } else {
            QVERIFY(closed);
        }
    }

    // The difference box shows the rows' total minus the system's and takes its surface from its
    // sign: over in the success surface, short in the error one, even or without rows outlined.
    void theDifferenceBoxFollowsTheAmounts_data()
    {
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("surface");
        QTest::newRow("no row") << QStringList{} << QStringLiteral("$0") << QStringLiteral("outlinedBox");
        QTest::newRow("short") << QStringList{"600", "300"} << shownMoney(-10000)
                               << QStringLiteral("errorBox");
        QTest::newRow("over") << QStringList{"600", "500"} << shownMoney(10000)
                              << QStringLiteral("successBox");
        QTest::newRow("even") << QStringList{"600", "400"} << shownMoney(0) << QStringLiteral("outlinedBox");
    }
    void theDifferenceBoxFollowsTheAmounts()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, shown);
        QFETCH(QString, surface);
        CashBackend backend;
        cacheMethods(backend);
        velmora::test::DialogOverWindow dialog([&backend](QWidget *window) {
            return CashCountDetailsWidget::openAndWait(*backend.session, window, openCount(1000));
        });
        auto *details = dialog.window.findChild<CashCountDetailsWidget *>();
        QVERIFY(details);
        CashCountClosingWidget *closing = details->closing();
        QVERIFY(addRows(closing, int(amounts.size())));
        for (int i = 0; i < amounts.size(); ++i)
            velmora::test::typeIntoField(closing->rows().at(i)->amountField(), amounts.at(i));

        QTRY_COMPARE(closing->differenceText(), shown);
        auto *box = closing->findChild<QFrame *>(QStringLiteral("differenceBox"));
        QVERIFY(box);
        QCOMPARE(box->property("cvSurface").toString(), surface);
    }

    // A closed count shows the difference the backend stored, its box by the figure's sign read
    // as money: a stored figure that rounds to no cent shows "$0" in the outlined box, not in the
    // success one.
    void theStoredDifferenceBoxFollowsItsSignAsMoney_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("surface");
        QTest::newRow("short") << -19.5 << shownMoney(-1950) << QStringLiteral("errorBox");
        QTest::newRow("over") << 20.0 << shownMoney(2000) << QStringLiteral("successBox");
        QTest::newRow("even") << 0.0 << shownMoney(0) << QStringLiteral("outlinedBox");
        QTest::newRow("even, as a sum of doubles")
            << (0.1 + 0.2) - 0.3 << shownMoney(0) << QStringLiteral("outlinedBox");
    }
    void theStoredDifferenceBoxFollowsItsSignAsMoney()
    {
        QFETCH(double, stored);
        QFETCH(QString, shown);
        QFETCH(QString, surface);
        CashBackend backend;
        cacheMethods(backend);
        CashCountsStruct count = openCount(1000);
        count.setClosedAt(QStringLiteral("2024-05-01T20:00:00+00:00"));
        count.setDifference(stored);
        velmora::test::DialogOverWindow dialog([&backend, &count](QWidget *window) {
            return CashCountDetailsWidget::openAndWait(*backend.session, window, count);
        });
        auto *details = dialog.window.findChild<CashCountDetailsWidget *>();
        QVERIFY(details);
        CashCountClosingWidget *closing = details->closing();
        QCOMPARE(closing->differenceText(), shown);
        auto *box = closing->findChild<QFrame *>(QStringLiteral("differenceBox"));
        QVERIFY(box);
        QCOMPARE(box->property("cvSurface").toString(), surface);
    }

    // A redraw that brings no new answer (a resize, the panel toggled away and back) keeps what
    // the closing shows as it is: the rows and the stored lines are the same widgets, and nothing
    // in the closing is styled again.
    void aRedrawWithoutAnAnswerChangesNothing_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("open: the form") << false;
        QTest::newRow("closed: the stored amounts") << true;
    }
    void aRedrawWithoutAnAnswerChangesNothing()
    {
        QFETCH(bool, closed);
        CashBackend backend;
        cacheMethods(backend);
        backend.bodies.insert(
            kStoredPath,
            R"([{"cash_count_id":"count-1","payment_method_id":"cash","payment_method_amount":600.5},)"
            R"({"cash_count_id":"count-1","payment_method_id":"card","payment_method_amount":380}])");
        CashCountsStruct count = openCount(1000);
        if (closed) {
            count.setClosedAt(QStringLiteral("2024-05-01T20:00:00+00:00"));
            count.setDifference(-19.5);
        }
        // `count` outlives the dialog; a copy held by the dialog's coroutine was freed twice under
        // GCC 12 (see the conventions on co_await).
        velmora::test::DialogOverWindow dialog([&backend, &count](QWidget *window) {
            return CashCountDetailsWidget::openAndWait(*backend.session, window, count);
        });
        auto *details = dialog.window.findChild<CashCountDetailsWidget *>();
        QVERIFY(details);
        CashCountClosingWidget *closing = details->closing();
        QList<QPointer<QWidget>> shown;
        if (closed) {
            QTRY_COMPARE(closing->storedLines().size(), 2);
            for (QLabel *line : closing->findChildren<QLabel *>(QStringLiteral("storedLine")))
                shown << line;
            QCOMPARE(closing->differenceText(), shownMoney(-1950));
        } else {
            QVERIFY(addRows(closing, 2));
            velmora::test::typeIntoField(closing->rows().at(0)->amountField(), QStringLiteral("600"));
            QTRY_COMPARE(closing->differenceText(), shownMoney(-40000));
            for (SelectPaymentMethodItemWidget *row : closing->rows())
                shown << row;
        }
        const QStringList before = closed ? closing->storedLines() : QStringList();
        const int width = details->width();

        velmora::test::RestyleCounter restyled;
        dialog.window.resize(dialog.window.width() + 120, dialog.window.height());
        QTRY_VERIFY(details->width() > width);
        QTest::mouseClick(details->panelToggle(), Qt::LeftButton);
        QTRY_VERIFY(!details->showsDetailsPanel());
        QTest::mouseClick(details->panelToggle(), Qt::LeftButton);
        QTRY_VERIFY(details->showsDetailsPanel());

        for (const QPointer<QWidget> &widget : shown)
            QVERIFY(widget);
        QCOMPARE(closing->storedLines(), before);
        QCOMPARE(restyled.restyledIn(closing), QStringList());
    }

private:
    static void cacheMethods(CashBackend &backend)
    {
        backend.cache({}, {},
                      {method("cash", kCompany, "Efectivo", true),
                       method("change", kCompany, "Vuelto", false, true), method("card", kCompany, "Tarjeta"),
                       method("alien", "company-2", "Ajeno")});
    }
    static bool addRows(CashCountClosingWidget *closing, int count)
    {
        for (int i = 0; i < count; ++i) {
            const qsizetype before = closing->rows().size();
            QTest::mouseClick(closing->addButton(), Qt::LeftButton);
            if (!QTest::qWaitFor([&] { return closing->rows().size() == before + 1; },
                                 velmora::test::kPatience))
                return false;
        }
        return true;
    }
};

VELMORA_TEST(TestCashCountClosing)
#include "tst_cash_count_closing.moc"
