// The payment dialog through its widgets: the keyboard's first stop and Tab round, the first line,
// the enabling of "Finalizar orden", the change line, amounts typed right before a press, the
// missing register and the body sent.
#include "kit/controls/corvane_drop_down.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "screens/orders/pay_order_model.h"
#include "screens/orders/pay_order_widget.h"
#include "support/dialog_over_window.h"
#include "support/patience.h"
#include "support/payment_fixture.h"
#include "support/test_main.h"
#include "ui/shared/record_dialog_frame.h"
#include "ui/shared/select_payment_method_item_widget.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace payment_test;

namespace {

// The payment dialog of order "o-1", opened over a window of its own.
struct OpenDialog : velmora::test::DialogOverWindow {
    explicit OpenDialog(Fixture &fixture, qint64 totalCents = 150000,
                        const QString &sectorId = QStringLiteral("hall"))
        : DialogOverWindow([&fixture, totalCents, sectorId](QWidget *window) {
              return PayOrderWidget::openAndWait(*fixture.session, window, QStringLiteral("o-1"),
                                                 CvMoney::fromCents(totalCents), sectorId);
          }),
          view(window.findChild<PayOrderWidget *>()), frame(window.findChild<RecordDialogFrame *>())
    {
    }

    SelectPaymentMethodItemWidget *row(int index) const { return view->rows().value(index); }

    // Chooses a row's method; the row keeps it, and the other rows offer what is left.
    bool pickMethod(int index, const QString &methodId)
    {
        row(index)->methodDropDown()->pick(methodId);
        return QTest::qWaitFor(
            [&] { return row(index) && row(index)->methodDropDown()->currentValue() == methodId; },
            velmora::test::kPatience);
    }
    CvButtonWidget *finish() const { return frame->mainButton(); }

    PayOrderWidget *view = nullptr;
    RecordDialogFrame *frame = nullptr;
};

// The stops Tab goes through from where the keyboard is until it comes back there.
QList<QWidget *> tabRound()
{
    QList<QWidget *> round;
    QWidget *first = QApplication::focusWidget();
    for (QWidget *at = first; at && round.size() < 20; at = QApplication::focusWidget()) {
        if (!round.isEmpty() && at == first)
            break;
        round << at;
        QTest::keyClick(at, Qt::Key_Tab);
    }
    return round;
}

// Replaces a row's amount as a cashier types it.
void typeAmount(SelectPaymentMethodItemWidget *row, const QString &text)
{
    QLineEdit *field = row->amountField()->lineEdit();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

} // namespace

class TestPayOrderDialog final : public QObject
{
    Q_OBJECT

private slots:
    // The registers offered are those of the order's sector; a sector without one says so and
    // where to add it, rather than an empty list and a refusal after the press.
    void aSectorWithoutARegisterSaysWhereToAddOne_data()
    {
        QTest::addColumn<QString>("sector");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("hall: its register")
            << QStringLiteral("hall") << QStringList{QStringLiteral("Caja salón")};
        QTest::newRow("counter: none") << QStringLiteral("counter") << QStringList{};
    }
    void aSectorWithoutARegisterSaysWhereToAddOne()
    {
        QFETCH(QString, sector);
        QFETCH(QStringList, offered);
        Fixture fixture;
        OpenDialog dialog(fixture, 150000, sector);
        QVERIFY(dialog.view);
        QStringList names;
        for (const CashRegistersStruct &row : dialog.view->model()->offeredRegisters())
            names << row.cashRegisterName();
        QCOMPARE(names, offered);
        auto *note = dialog.view->findChild<QLabel *>(QStringLiteral("noRegisterNote"));
        QCOMPARE(note != nullptr, offered.isEmpty());
        if (note) {
            QVERIFY(note->isVisible());
            QVERIFY2(note->text().contains(QStringLiteral("Configuración")) &&
                         note->text().contains(QStringLiteral("\"Cajas\"")),
                     qPrintable(note->text()));
        }
    }

    // A register without an open count: the dialog says so, and where to open one, before the
    // payment is sent; a register with one shows nothing. The payment stays possible.
    void registerWithoutAnOpenCountIsSaid_data()
    {
        QTest::addColumn<QByteArray>("counts");
        QTest::addColumn<int>("known");
        QTest::newRow("no open count") << QByteArray("[]") << int(PayOrderModel::OpenCount::none);
        QTest::newRow("an open count")
            << QByteArray(R"([{"cash_count_id":"k1"}])") << int(PayOrderModel::OpenCount::open);
    }
    void registerWithoutAnOpenCountIsSaid()
    {
        QFETCH(QByteArray, counts);
        QFETCH(int, known);
        Fixture fixture;
        OpenDialog dialog(fixture);
        QTRY_COMPARE(dialog.view->rows().size(), 1);
        QLabel *note = dialog.view->noOpenCountNote();
        QVERIFY(note && note->isHidden());
        fixture.server.enqueue(reply(200, counts));
        dialog.view->registerDropDown()->pick(QStringLiteral("reg-1"));
        QTRY_COMPARE(int(dialog.view->model()->registerOpenCount()), known);
        const bool none = known == int(PayOrderModel::OpenCount::none);
        QCOMPARE(note->isVisible(), none);
        if (none)
            QVERIFY2(note->text().contains(QStringLiteral("no tiene un arqueo abierto")) &&
                         note->text().contains(QStringLiteral("\"Arqueos\"")) &&
                         note->text().contains(QStringLiteral("Cajas")),
                     qPrintable(note->text()));
        QVERIFY(dialog.pickMethod(0, QStringLiteral("cash")));
        QTRY_VERIFY(dialog.finish()->isEnabled());
    }

    // The dialog opens on its first field, the register, and Tab goes down the form in reading
    // order: the register, the line's method, its amount and its remove control, "Agregar método
    // de pago", "Finalizar orden" once it can pay, and the title row's close control last, then
    // round to the register again.
    void opensOnTheRegisterAndTabsInReadingOrder()
    {
        Fixture fixture;
        OpenDialog dialog(fixture);
        QVERIFY(dialog.view && dialog.frame);
        QTRY_COMPARE(dialog.view->rows().size(), 1);
        QWidget *registerBox = dialog.view->registerDropDown()->focusProxy();
        QTRY_COMPARE(QApplication::focusWidget(), registerBox);
        SelectPaymentMethodItemWidget *line = dialog.row(0);
        const QList<QWidget *> form = {registerBox, line->methodDropDown()->focusProxy(),
                                       line->amountField()->lineEdit(), line->removeButton(),
                                       dialog.view->addButton()};
        const QList<QWidget *> closing = {dialog.frame->closeButton()};
        QCOMPARE(tabRound(), form + closing);

        QVERIFY(dialog.pickMethod(0, QStringLiteral("cash")));
        QTRY_VERIFY(dialog.finish()->isEnabled());
        registerBox->setFocus(Qt::TabFocusReason);
        const QList<QWidget *> finishing = {dialog.finish(), dialog.frame->closeButton()};
        QCOMPARE(tabRound(), form + finishing);
    }

    // Opening with 1500: one row of 1500.0 without a method, and "Finalizar orden" waits for one.
    // A cash row of 2000 then shows the change, and pressing without a register sends nothing.
    void firstLineChangeAndMissingRegister()
    {
        Fixture fixture;
        OpenDialog dialog(fixture);
        QVERIFY(dialog.view && dialog.frame);
        QTRY_COMPARE(dialog.view->rows().size(), 1);
        QCOMPARE(dialog.row(0)->amountField()->lineEdit()->text(), QStringLiteral("1500.0"));
        QVERIFY(!dialog.finish()->isEnabled());

        QVERIFY(dialog.pickMethod(0, QStringLiteral("cash")));
        QTRY_VERIFY(dialog.finish()->isEnabled());
        typeAmount(dialog.row(0), QStringLiteral("2000,50"));
        QTRY_COMPARE(dialog.view->changeText(), QStringLiteral("Vuelto: $500.5"));

        QTest::mouseClick(dialog.finish(), Qt::LeftButton);
        QTRY_COMPARE(fixture.session.prompts.errors.size(), 1);
        QCOMPARE(fixture.session.prompts.errors.first().title, QStringLiteral("Caja requerida"));
        QVERIFY(fixture.requestsTo("/rest/v1/rpc/fn_pay_order").isEmpty());
        QVERIFY(!dialog.done);
    }

    // An amount typed and followed at once by "Agregar método de pago" or "Finalizar orden" is
    // the amount kept and sent, with the change line: each keystroke reaches the lines.
    void amountTypedRightBeforeAPress()
    {
        Fixture fixture;
        fixture.server.enqueue(reply(200, ""));
        OpenDialog dialog(fixture);
        QTRY_COMPARE(dialog.view->rows().size(), 1);
        dialog.view->registerDropDown()->pick(QStringLiteral("reg-1"));
        QVERIFY(dialog.pickMethod(0, QStringLiteral("card")));
        typeAmount(dialog.row(0), QStringLiteral("1000,10"));
        QTest::mouseClick(dialog.view->addButton(), Qt::LeftButton);
        QTRY_COMPARE(dialog.view->rows().size(), 2);
        QCOMPARE(dialog.row(0)->amountField()->lineEdit()->text(), QStringLiteral("1000.1"));

        QVERIFY(dialog.pickMethod(1, QStringLiteral("cash")));
        typeAmount(dialog.row(1), QStringLiteral("600"));
        QTRY_VERIFY(dialog.finish()->isEnabled());
        QTest::mouseClick(dialog.finish(), Qt::LeftButton);
        QTRY_VERIFY(dialog.done);
        const auto sent = fixture.requestsTo("/rest/v1/rpc/fn_pay_order");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].header("user_role_id"), QByteArray("r1"));
        const QByteArray body = sent[0].compactBody();
        QVERIFY2(body.contains(R"("payment_method_id":"card","order_payment_method_amount":1000.1})"), body);
        QVERIFY2(body.contains(R"("payment_method_id":"cash","order_payment_method_amount":600.0})"), body);
        QVERIFY2(body.contains(R"("payment_method_id":"change","order_payment_method_amount":-100.1})"),
                 body);
        QVERIFY2(body.contains(R"("p_cash_register_id":"reg-1")"), body);
    }

    // A row lives as long as its line: choosing a method or removing an earlier line leaves the
    // other rows where they are (the same widgets, a half-typed amount and its message kept,
    // their choices updated in place), and each keystroke that reads as money is in the lines
    // at once.
    void rowsStayWhileTheLinesChange()
    {
        Fixture fixture;
        OpenDialog dialog(fixture);
        QTRY_COMPARE(dialog.view->rows().size(), 1);
        QTest::mouseClick(dialog.view->addButton(), Qt::LeftButton);
        QTRY_COMPARE(dialog.view->rows().size(), 2);
        QPointer<SelectPaymentMethodItemWidget> first = dialog.row(0);
        QPointer<SelectPaymentMethodItemWidget> second = dialog.row(1);

        typeAmount(second, QStringLiteral("700"));
        QCOMPARE(dialog.view->model()->lines().at(1).amount,
                 std::optional<CvMoney>(CvMoney::fromCents(70000)));
        // "12,5,0": the line holds what the last keystroke that read as money gave, "12,5".
        typeAmount(second, QStringLiteral("12,5,0"));
        QVERIFY(second->amountField()->errorText().has_value());
        QCOMPARE(dialog.view->model()->lines().at(1).amount,
                 std::optional<CvMoney>(CvMoney::fromCents(1250)));

        QVERIFY(dialog.pickMethod(0, QStringLiteral("card")));
        QCOMPARE(dialog.row(0), first.data());
        QCOMPARE(dialog.row(1), second.data());
        QCOMPARE(second->methodDropDown()->choices(), QStringList{QStringLiteral("cash")});
        QCOMPARE(second->amountField()->lineEdit()->text(), QStringLiteral("12,5,0"));

        QTest::mouseClick(first->removeButton(), Qt::LeftButton);
        QTRY_COMPARE(dialog.view->rows().size(), 1);
        QCOMPARE(dialog.row(0), second.data());
        QCOMPARE(second->methodDropDown()->choices(),
                 (QStringList{QStringLiteral("card"), QStringLiteral("cash")}));
        QCOMPARE(second->amountField()->lineEdit()->text(), QStringLiteral("12,5,0"));
        QVERIFY(second->amountField()->errorText().has_value());
        QTRY_VERIFY(!first);
        // The row's actions reach its line at its new place.
        typeAmount(second, QStringLiteral("1500"));
        QCOMPARE(dialog.view->model()->lines().size(), 1);
        QCOMPARE(dialog.view->model()->lines().at(0).amount,
                 std::optional<CvMoney>(CvMoney::fromCents(150000)));
    }

    // Lowering an amount below the total just before "Finalizar orden" leaves the lines short:
    // nothing is sent and the dialog stays open.
    void amountLoweredRightBeforeFinishing()
    {
        Fixture fixture;
        OpenDialog dialog(fixture);
        QTRY_COMPARE(dialog.view->rows().size(), 1);
        dialog.view->registerDropDown()->pick(QStringLiteral("reg-1"));
        QVERIFY(dialog.pickMethod(0, QStringLiteral("cash")));
        QTRY_VERIFY(dialog.finish()->isEnabled());
        typeAmount(dialog.row(0), QStringLiteral("1499,99"));
        QTest::mouseClick(dialog.finish(), Qt::LeftButton);
        QTRY_VERIFY(!dialog.finish()->isEnabled());
        QVERIFY(fixture.requestsTo("/rest/v1/rpc/fn_pay_order").isEmpty());
        QVERIFY(!dialog.done);
    }
};

VELMORA_TEST(TestPayOrderDialog)
#include "tst_pay_order_dialog.moc"
