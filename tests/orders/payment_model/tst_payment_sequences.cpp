// The payment, discount, redemption and simple-order sequences against the loopback server:
// what each sends (bodies, the acting role), what it refuses before sending, and what it leaves
// behind when the backend refuses.
#include "backend/app_settings.h"
#include "screens/orders/create_simple_order_model.h"
#include "screens/orders/discounts_model.h"
#include "screens/orders/discounts_simple_model.h"
#include "screens/orders/pay_order_model.h"
#include "support/patience.h"
#include "support/payment_fixture.h"
#include "support/screen_answers.h"
#include "support/settle.h"
#include "support/test_main.h"
#include "ui/tickets/ticket_requests.h"

#include <QJsonArray>
#include <QTest>

using namespace payment_test;
using velmora::test::runSync;

namespace {

// The discounts default to 0 and are set on every order built here, so a test that passes only a
// subtotal and a client gets an order whose stored discounts are zeros, not absent ones.
OrdersStruct closedOrder(double subtotal, const QString &clientId, double balance = 0, double amount = 0,
                         double percentage = 0)
{
    OrdersStruct order;
    order.setOrderId(QStringLiteral("o1"));
    order.setOrderSubtotal(subtotal);
    // An empty id leaves the client unset instead of storing an empty string; the tests use that
    // to get an order without a client, for which no balance becomes available.
    if (!clientId.isEmpty())
        order.setClientId(clientId);
    order.setDiscountBalance(balance);
    order.setDiscountAmount(amount);
    order.setDiscountPercentage(percentage);
    return order;
}

} // namespace

// Each test builds its own Fixture, so queued replies, recorded requests and collected prompts do
// not carry over from one test or data row to the next. Replies are given to requests in the order
// they were queued, so the queue has to list them in the order the model sends its requests,
// including reads that a mere selection sets off. runSync runs a model's coroutine to its end and
// returns its result.
class TestPaymentSequences final : public QObject
{
    Q_OBJECT

private slots:
    void paymentWithoutRegisterSendsNothing()
    {
        Fixture fixture;
        PayOrderModel model(*fixture.session, QStringLiteral("o1"), CvMoney::fromCents(150000),
                            QStringLiteral("hall"));
        model.start();
        // The opening line already carries the whole total, so with a method set the register is
        // the one thing still missing and the refusal can be pinned to it.
        model.setLineMethod(0, QStringLiteral("cash"));
        QVERIFY(!runSync(model.pay()));
        QCOMPARE(fixture.session.prompts.errors.size(), 1);
        QCOMPARE(fixture.session.prompts.errors[0].title, QStringLiteral("Caja requerida"));
        QCOMPARE(fixture.session.prompts.errors[0].text,
                 QStringLiteral("Debe seleccionar una caja para pagar un a orden."));
        QVERIFY(fixture.server.requests().isEmpty());
        // The line count is unchanged, so a payment refused before sending leaves no extra line
        // behind.
        QCOMPARE(model.lines().size(), 1);
    }

    // An excess goes out as a negative line of the change method, so the lines add up to the
    // total to the cent; the acting role rides along. Refused, the lines are the operator's again.
    void paymentSendsChangeAndKeepsLinesWhenRefused()
    {
        Fixture fixture;
        // Three requests take these replies in turn: the read set off by choosing the register,
        // the first payment, which is refused, and the second payment, which succeeds.
        fixture.server.enqueue(reply(200, R"([{"cash_count_id":"k1"}])")); // the register's open count
        fixture.server.enqueue(reply(400, kRefusal));
        fixture.server.enqueue(reply(204, QByteArray()));
        PayOrderModel model(*fixture.session, QStringLiteral("o1"), CvMoney::fromCents(123456),
                            QStringLiteral("hall"));
        model.start();
        model.setLineMethod(0, QStringLiteral("card"));
        model.setLineAmount(0, CvMoney::fromCents(23456)); // 234.56
        // The new line gets index 1. The lines then hold 234.56 + 2000.00 = 2234.56 against a
        // total of 1234.56, which leaves a change of exactly 1000.00.
        model.addEmptyLine();
        model.setLineMethod(1, QStringLiteral("cash"));
        model.setLineAmount(1, CvMoney::fromCents(200000)); // 2000, 1000 more than needed
        model.cashRegisterController.setValue(QStringLiteral("reg-1"));
        // Waiting for the count's answer makes sure that read has taken its own reply, so the 400
        // and the 204 are left for the two payments.
        QTRY_COMPARE(model.registerOpenCount(), PayOrderModel::OpenCount::open);
        // Copied before paying, because the payment sends one line more than was entered; the
        // comparison after the refusal fails if the change line stays among the operator's lines
        // or a typed amount is altered.
        const QList<PayOrderModel::Line> entered = model.lines();

        QVERIFY(!runSync(model.pay()));
        QCOMPARE(model.lines(), entered);
        QCOMPARE(fixture.session.prompts.errors.size(), 1);
        QCOMPARE(fixture.session.prompts.errors[0].text,
                 QStringLiteral("No tienes permiso para cobrar órdenes."));

        // Nothing is entered again before this second attempt. It has to work from the lines the
        // refusal left, and it must add the change line once, which is why both requests are held
        // to three lines below.
        QVERIFY(runSync(model.pay()));
        const auto sent = fixture.requestsTo("/rest/v1/rpc/fn_pay_order");
        QCOMPARE(sent.size(), 2);
        for (const auto &request : sent) {
            QCOMPARE(request.header("user_role_id"), QByteArray("r1"));
            const QJsonObject body = bodyOf(request);
            // Counting the keys catches an additional parameter, which the lookups by name that
            // follow would let through.
            QCOMPARE(body.keys().size(), 3);
            QCOMPARE(body.value("p_cash_register_id").toString(), QStringLiteral("reg-1"));
            QCOMPARE(body.value("p_order_id").toString(), QStringLiteral("o1"));
            const QJsonArray lines = body.value("p_order_payment_methods").toArray();
            QCOMPARE(lines.size(), 3);
            // The change comes last, after the entered lines in their order, and carries the
            // order's id as they do.
            QCOMPARE(lines[2].toObject().value("payment_method_id").toString(), QStringLiteral("change"));
            QCOMPARE(lines[2].toObject().value("order_id").toString(), QStringLiteral("o1"));
            // The numbers as written: exact cents, the change negative.
            QVERIFY2(request.compactBody().contains(R"("order_payment_method_amount":234.56)"),
                     request.body.constData());
            // Whole amounts go out with a decimal part, 2000.0 and not 2000. Only the text of the
            // body shows this, since a parsed JSON number is the same for both. Together the three
            // amounts give 234.56 + 2000.0 - 1000.0 = 1234.56, the order's total.
            QVERIFY2(request.compactBody().contains(R"("order_payment_method_amount":2000.0)"),
                     request.body.constData());
            QVERIFY2(request.compactBody().contains(R"("order_payment_method_amount":-1000.0)"),
                     request.body.constData());
        }
    }

    // Another person paid the order first: the refusal shows, and the dialog is done, since nothing
    // entered in it applies any more (the sheet beneath reads the order again).
    void paymentRefusedAsPaidMeanwhileIsDone()
    {
        Fixture fixture;
        fixture.server.enqueue(reply(200, R"([{"cash_count_id":"k1"}])")); // the register's open count
        fixture.server.enqueue(reply(400, kPaidMeanwhile));
        PayOrderModel model(*fixture.session, QStringLiteral("o1"), CvMoney::fromCents(150000),
                            QStringLiteral("hall"));
        model.start();
        model.setLineMethod(0, QStringLiteral("cash"));
        model.cashRegisterController.setValue(QStringLiteral("reg-1"));
        QTRY_COMPARE(model.registerOpenCount(), PayOrderModel::OpenCount::open);
        // The result is true although the server answered 400. A true result therefore means that
        // the dialog is finished, not that this payment was taken; a caller must not read it as
        // proof of payment. The ordinary refusal in the test above gives false.
        QVERIFY(runSync(model.pay()));
        QCOMPARE(fixture.session.prompts.errors.size(), 1);
        QCOMPARE(fixture.session.prompts.errors[0].text, QStringLiteral("La orden ya fue pagada."));
        // One request only: the model does not try again once it learns that the order is paid.
        QCOMPARE(fixture.requestsTo("/rest/v1/rpc/fn_pay_order").size(), 1);
    }

    // Choosing a register reads whether it has an open count; with none the payment is still
    // taken, but the dialog can say beforehand that it will belong to no count. A read that is
    // refused (a role that may not read counts) says nothing, and only the answer for the
    // register chosen last counts.
    void registerWithoutAnOpenCount()
    {
        Fixture fixture;
        PayOrderModel model(*fixture.session, QStringLiteral("o1"), CvMoney::fromCents(150000),
                            QStringLiteral("hall"));
        model.start();
        QCOMPARE(model.registerOpenCount(), PayOrderModel::OpenCount::unknown);

        // The reply has to be queued before the register is set, because setting the value is what
        // starts the read.
        fixture.server.enqueue(reply(200, "[]"));
        model.cashRegisterController.setValue(QStringLiteral("reg-1"));
        QTRY_COMPARE(model.registerOpenCount(), PayOrderModel::OpenCount::none);
        const auto reads = fixture.requestsTo("/rest/v1/CASH_COUNTS");
        QCOMPARE(reads.size(), 1);
        QCOMPARE(reads[0].method, QByteArray("GET"));
        // The filter leaves only counts of this register that have not been closed, so an empty
        // array means that none is open and a single row is enough to report one.
        QVERIFY2(reads[0].query().contains("cash_register_id=in.(reg-1)") &&
                     reads[0].query().contains("closed_at=is.null"),
                 reads[0].target.constData());
        QVERIFY(PayOrderModel::noOpenCountNotice().contains(QStringLiteral("\"Arqueos\"")));

        fixture.server.enqueue(reply(200, R"([{"cash_count_id":"k3"}])"));
        model.cashRegisterController.setValue(QStringLiteral("reg-3"));
        QTRY_COMPARE(model.registerOpenCount(), PayOrderModel::OpenCount::open);

        // The state is open at this point, from the register before. Ending at unknown shows that
        // a refused read does not leave the previous register's answer standing, and that it is
        // not taken for none either.
        fixture.server.enqueue(reply(403, R"({"code":"P0001","message":"No tienes permiso."})"));
        model.cashRegisterController.setValue(QStringLiteral("reg-1"));
        // The server's record tells that the answer went out, not that the model has handled it,
        // hence the settling before the state is checked.
        QTRY_VERIFY(fixture.server.requests().size() == 3 &&
                    fixture.server.lastRequest().answeredStatus == 403);
        velmora::test::settle();
        QCOMPARE(model.registerOpenCount(), PayOrderModel::OpenCount::unknown);

        // A slow answer for a register no longer chosen is dropped.
        velmora::test::ScriptedReply slow = reply(200, "[]");
        // The two answers differ on purpose: the late one for reg-3 would give none, the prompt
        // one for reg-1 gives open. If the late answer were applied, the state would visibly turn
        // to none.
        slow.delayMs = 150;
        fixture.server.enqueue(slow);
        fixture.server.enqueue(reply(200, R"([{"cash_count_id":"k3"}])"));
        model.cashRegisterController.setValue(QStringLiteral("reg-3"));
        // The second choice waits until the server has the fourth request. Otherwise the two reads
        // could arrive in the other order and the delayed reply would go to the wrong register.
        QTRY_VERIFY(fixture.server.requests().size() == 4);
        model.cashRegisterController.setValue(QStringLiteral("reg-1"));
        // Indexes 3 and 4 are the fourth and fifth requests, the slow read and the one that
        // overtook it. Both must have been answered, or the test could end before the late answer
        // had any chance to do harm.
        QTRY_VERIFY(fixture.server.requests().size() == 5 &&
                    fixture.server.requests()[3].answeredStatus == 200 &&
                    fixture.server.requests()[4].answeredStatus == 200);
        QTRY_COMPARE(model.registerOpenCount(), PayOrderModel::OpenCount::open);
        velmora::test::settle();
        // Checked a second time after settling, because the first check may pass before the late
        // answer has reached the model.
        QCOMPARE(model.registerOpenCount(), PayOrderModel::OpenCount::open);
        // No register, nothing known.
        model.cashRegisterController.setValue(QString());
        // Compared without waiting and with no reply queued: clearing the register resets the
        // state at once.
        QCOMPARE(model.registerOpenCount(), PayOrderModel::OpenCount::unknown);
    }

    // Rows with a client also give the server's answer to the balance read. An empty balanceText
    // leaves the field as the model filled it, and an empty refusal means the save is expected to
    // go through. The body is compared as one run of text, so the order of the three keys and the
    // way numbers are written count as well.
    void discountChecksAndBodies_data()
    {
        QTest::addColumn<QString>("clientId");
        QTest::addColumn<QByteArray>("balanceAnswer"); // the newest balance rows
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("balanceText");
        QTest::addColumn<QString>("fixedText");
        QTest::addColumn<QString>("percentageText");
        QTest::addColumn<QString>("refusal"); // "title / text", or "" when sent
        QTest::addColumn<QByteArray>("body"); // the three keys as sent

        const QByteArray fiveHundred = R"([{"balance":500.0}])";
        QTest::newRow("no client: the stored balance goes back, fixed 100")
            << QString() << QByteArray() << "Monto Fijo"
            << "0.0"
            << "100"
            << "" << QString()
            << QByteArray(R"("discount_balance":0.0,"discount_amount":100.0,"discount_percentage":null)");
        // Both entries are out of range, 600 against a balance of 500 and 5000 against a subtotal
        // of 1234.56. Only the message for the balance may appear, which fixes the order of the
        // checks.
        QTest::newRow("balance over what the client has, checked first")
            << "cl1" << fiveHundred << "Monto Fijo"
            << "600"
            << "5000"
            << ""
            << "El saldo a usar del cliente no es válido / Debe estar dentro del rango de 0 y 500.0"
            << QByteArray();
        // Using the balance to its last cent is allowed: the upper limit belongs to the range. The
        // comma typed in 1200,05 goes out as a decimal point.
        QTest::newRow("the whole balance and a fixed amount with cents")
            << "cl1" << fiveHundred << "Monto Fijo"
            << "500"
            << "1200,05"
            << "" << QString()
            << QByteArray(R"("discount_balance":500.0,"discount_amount":1200.05,"discount_percentage":null)");
        QTest::newRow("fixed amount a cent over the subtotal")
            << QString() << QByteArray() << "Monto Fijo"
            << ""
            << "1234.57"
            << ""
            << "El descuento no es válido / Debe estar dentro del rango de 0 y 1234.56" << QByteArray();
        QTest::newRow("percentage over 100")
            << QString() << QByteArray() << "Porcentaje"
            << ""
            << ""
            << "100.5"
            << "El descuento no es válido / Debe estar dentro del rango de 0 y 100." << QByteArray();
        QTest::newRow("negative percentage")
            << QString() << QByteArray() << "Porcentaje"
            << ""
            << ""
            << "-1"
            << "El descuento no es válido / Debe estar dentro del rango de 0 y 100." << QByteArray();
        // The 300 left in the fixed field is ignored because the chosen kind decides: the amount
        // goes out as null, which clears a stored one, and only the percentage carries a value.
        QTest::newRow("percentage with a decimal; the fixed amount cleared")
            << QString() << QByteArray() << "Porcentaje"
            << ""
            << "300"
            << "12.5" << QString()
            << QByteArray(R"("discount_balance":0.0,"discount_amount":null,"discount_percentage":12.5)");
        // An empty field of the chosen kind is sent as 0.0, while null is kept for the kind that
        // was not chosen.
        QTest::newRow("an emptied fixed amount is 0")
            << QString() << QByteArray() << "Monto Fijo"
            << ""
            << ""
            << "" << QString()
            << QByteArray(R"("discount_balance":0.0,"discount_amount":0.0,"discount_percentage":null)");
        // An empty answer counts as a balance of 0, so even one cent is over the limit, and the
        // message shows the upper end as 0.0.
        QTest::newRow("a client without balance rows: only 0")
            << "cl1" << QByteArray("[]") << "Monto Fijo"
            << "0,01"
            << "0"
            << ""
            << "El saldo a usar del cliente no es válido / Debe estar dentro del rango de 0 y 0.0"
            << QByteArray();
    }

    void discountChecksAndBodies()
    {
        QFETCH(QString, clientId);
        QFETCH(QByteArray, balanceAnswer);
        QFETCH(QString, kind);
        QFETCH(QString, balanceText);
        QFETCH(QString, fixedText);
        QFETCH(QString, percentageText);
        QFETCH(QString, refusal);
        QFETCH(QByteArray, body);

        Fixture fixture;
        // Queued only when there is a client, since without one no balance is read and the save
        // would receive this reply in place of its own.
        if (!clientId.isEmpty())
            fixture.server.enqueue(reply(200, balanceAnswer));
        // Queued for the refused rows too; there it stays unused, as the check for no PATCH
        // confirms.
        fixture.server.enqueue(reply(204, QByteArray()));
        DiscountsModel model(*fixture.session, closedOrder(1234.56, clientId));
        runSync(model.loadBalance());
        // Without a client the balance is absent, not 0, so the two cases can be told apart.
        QCOMPARE(model.availableBalance().has_value(), !clientId.isEmpty());
        if (!balanceText.isEmpty())
            model.balanceController.setValue(balanceText);
        model.radioButtonValue.setValue(kind);
        model.fixedAmountController.setValue(fixedText);
        model.percentageController.setValue(percentageText);

        const bool saved = runSync(model.save());
        const auto patches = fixture.requestsTo("/rest/v1/ORDERS");
        if (!refusal.isEmpty()) {
            QVERIFY(!saved);
            // A refused save must stop before the network, so the absence of any request to the
            // orders matters as much as the message.
            QVERIFY(patches.isEmpty());
            QCOMPARE(fixture.session.prompts.errors.size(), 1);
            QCOMPARE(fixture.session.prompts.errors[0].title + " / " + fixture.session.prompts.errors[0].text,
                     refusal);
            return;
        }
        QVERIFY(saved);
        QCOMPARE(patches.size(), 1);
        QCOMPARE(patches[0].method, QByteArray("PATCH"));
        QCOMPARE(patches[0].header("user_role_id"), QByteArray("r1"));
        QVERIFY2(patches[0].compactBody().contains(body), patches[0].compactBody().constData());
    }

    // The stored discounts fill the fields; a client's balance fills an emptied balance field.
    void discountFieldsStartFromTheOrder()
    {
        Fixture fixture;
        // With an amount of 0 and a percentage of 10 the order opens on the percentage kind. The
        // fields that hold no discount show 0.0 and are not blank.
        DiscountsModel stored(*fixture.session, closedOrder(1500, QString(), 0, 0, 10));
        QCOMPARE(stored.radioButtonValue.value(), std::optional<QString>(QStringLiteral("Porcentaje")));
        QCOMPARE(stored.percentageController.value(), QStringLiteral("10.0"));
        QCOMPARE(stored.fixedAmountController.value(), QStringLiteral("0.0"));
        QCOMPARE(stored.balanceController.value(), QStringLiteral("0.0"));

        fixture.server.enqueue(reply(200, R"([{"balance":150.25}])"));
        DiscountsModel withClient(*fixture.session, closedOrder(1500, QStringLiteral("cl1")));
        // The field has to be emptied by hand here, because the order's stored balance of 0 fills
        // it with 0.0 when the model is created, as in the model above.
        withClient.balanceController.setValue(QString());
        runSync(withClient.loadBalance());
        QCOMPARE(withClient.balanceController.value(), QStringLiteral("150.25"));
    }

    // The client's balance is its newest balance row read as a record: a row that does not read
    // gives no balance to use and says why, as every answer read into records does.
    void clientBalanceIsTheNewestRowsRecord_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<bool>("warned");
        QTest::newRow("a balance") << QByteArray(R"([{"balance":150.25}])") << qint64(15025) << false;
        QTest::newRow("no row yet") << QByteArray("[]") << qint64(0) << false;
        // A number inside quotes is not converted: the row counts as unreadable, the balance
        // becomes 0 and a warning is logged.
        QTest::newRow("a balance that is no number")
            << QByteArray(R"([{"balance":"150.25"}])") << qint64(0) << true;
        QTest::newRow("a row that is no object") << QByteArray("[150.25]") << qint64(0) << true;
    }
    void clientBalanceIsTheNewestRowsRecord()
    {
        QFETCH(QByteArray, answer);
        QFETCH(qint64, cents);
        QFETCH(bool, warned);
        Fixture fixture;
        fixture.server.enqueue(reply(200, answer));
        DiscountsModel model(*fixture.session, closedOrder(1500, QStringLiteral("cl1")));
        // This makes the warning compulsory as well as tolerated, since Qt Test fails a test whose
        // expected message never comes. Messages matched here do not trip the failOnWarning that
        // follows, so rows with warned false fail on any warning and the others on any further
        // one.
        if (warned)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("did not read")));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        runSync(model.loadBalance());
        // The fallback of -1 cent keeps a missing balance apart from a balance of 0. The
        // unreadable rows must give a real 0, so they would fail if the model left the balance
        // unset.
        QCOMPARE(model.availableBalance().value_or(CvMoney::fromCents(-1)).cents(), cents);
    }

    // The order is worth 300.50 and the client has 500. The first row redeems exactly the subtotal
    // and is accepted; 400 fits the balance but not the order; 600 exceeds both and gets the
    // balance's message, so that check comes first. Zero and unreadable text are refused with the
    // same message.
    void redemptionChecks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("part of the balance") << "300,50" << QString();
        QTest::newRow("more than the subtotal")
            << "400"
            << "El descuento es mayor al subtotal / Debe estar dentro del rango de 0 y 300.5";
        QTest::newRow("more than the balance")
            << "600"
            << "El saldo a usar del cliente no es válido / Debe estar dentro del rango de 0 y 500.0";
        QTest::newRow("zero")
            << "0"
            << "El saldo a usar del cliente no es válido / Debe estar dentro del rango de 0 y 500.0";
        QTest::newRow("not an amount")
            << "abc"
            << "El saldo a usar del cliente no es válido / Debe estar dentro del rango de 0 y 500.0";
    }

    void redemptionChecks()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        Fixture fixture;
        // Selecting the client sends two reads, first the client's record and then its balance,
        // and the replies are queued in that order.
        fixture.server.enqueue(reply(200, R"([{"client_id":"cl1","client_name":"Ana"}])"));
        fixture.server.enqueue(reply(200, R"([{"balance":500}])"));
        std::optional<CvMoney> handedAmount;
        std::optional<QString> handedClient;
        int calls = 0;
        // This model does not send the redemption itself but hands amount and client to the
        // callback. The lambda captures the locals by reference, so they are declared before the
        // model and outlive it.
        DiscountsSimpleModel model(
            *fixture.session, CvMoney::fromCents(30050), std::nullopt,
            [&](std::optional<CvMoney> amount, std::optional<QString> client) -> QCoro::Task<> {
                ++calls;
                handedAmount = amount;
                handedClient = client;
                co_return;
            });
        runSync(model.selectClientModel()->start(QStringLiteral("cl1")));
        QCOMPARE(model.selectClientModel()->balance(), std::optional<CvMoney>(CvMoney::fromCents(50000)));
        model.redemptionController.setValue(typed);
        const bool applied = runSync(model.apply());
        if (!refusal.isEmpty()) {
            QVERIFY(!applied);
            QCOMPARE(calls, 0);
            QCOMPARE(fixture.session.prompts.errors.size(), 1);
            QCOMPARE(fixture.session.prompts.errors[0].title + " / " + fixture.session.prompts.errors[0].text,
                     refusal);
            return;
        }
        QVERIFY(applied);
        QCOMPARE(calls, 1);
        QCOMPARE(handedAmount, std::optional<CvMoney>(CvMoney::fromCents(30050)));
        QCOMPARE(handedClient, std::optional<QString>(QStringLiteral("cl1")));
        // What the client keeps after the redemption: 500.00 - 300.50 = 199.50.
        QCOMPARE(model.after(), std::optional<CvMoney>(CvMoney::fromCents(19950)));
    }

    // In the first row the sale of 1500.30 less 200.10 leaves 1300.20, written as 1300.2. That
    // reduced total is also what the payment line carries, so the payment matches what is still
    // owed and not the amount typed.
    void simpleOrderBodies_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("redeem");
        QTest::addColumn<QByteArray>("tail"); // client, discount and total as sent
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("a redemption of 200.10 on 1500,30")
            << "1500,30" << true
            << QByteArray(R"("p_client_id":"cl1","p_discount_to_apply":200.1,"p_total":1300.2})")
            << QByteArray(R"({"payment_method_id":"cash","order_payment_method_amount":1300.2})");
        QTest::newRow("no redemption: 0,10 + nothing")
            << "0,10" << false << QByteArray(R"("p_total":0.1})")
            << QByteArray(R"({"payment_method_id":"cash","order_payment_method_amount":0.1})");
    }

    void simpleOrderBodies()
    {
        QFETCH(QString, amount);
        QFETCH(bool, redeem);
        QFETCH(QByteArray, tail);
        QFETCH(QByteArray, line);
        Fixture fixture;
        // A simple order has no fields for register or method and takes both from the user's
        // preferences, so they must be set before checkDefaults, which refuses without them.
        fixture.session->appState().updateUserPreferencesStruct([](UserPreferencesStruct &p) {
            p.setDefaultCashRegisterId(QStringLiteral("reg-1"));
            p.setDefaultPaymentMethodId(QStringLiteral("cash"));
        });
        velmora::test::ScreenAnswers screens(*fixture.session);
        screens.on<PrintLoyaltyTicketRequest>(
            [](const PrintLoyaltyTicketRequest &) { return QStringLiteral("loyalty ticket"); });
        fixture.server.enqueue(reply(200, R"([{"order_id":"o9","order_number":9}])"));
        int done = 0;
        CreateSimpleOrderModel model(*fixture.session, QStringLiteral("simple"), [&]() -> QCoro::Task<> {
            ++done;
            co_return;
        });
        QVERIFY(runSync(model.checkDefaults()));
        model.amountController.setValue(amount);
        // The redemption follows the amount because it belongs to it: editing the amount drops it
        // again.
        if (redeem)
            model.setRedemption(CvMoney::fromCents(20010), QStringLiteral("cl1"));
        // The QR label depends on a usable product address, which this test leaves to the
        // fixture's own settings.
        QCOMPARE(model.mainButtonText(),
                 redeem ? QStringLiteral("Cerrar orden") : QStringLiteral("Imprimir QR"));
        QVERIFY(runSync(model.create()));
        QCOMPARE(done, 1);
        const auto sent = fixture.requestsTo("/rest/v1/rpc/fn_create_order_simple");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].header("user_role_id"), QByteArray("r1"));
        // The expected tail includes the closing brace, so the total must be the last key of the
        // body.
        QVERIFY2(sent[0].compactBody().endsWith(tail), sent[0].compactBody().constData());
        QVERIFY2(sent[0].compactBody().contains(line), sent[0].compactBody().constData());
        QVERIFY2(sent[0].compactBody().contains(R"("p_cash_register_id":"reg-1","p_sector_id":"simple")"),
                 sent[0].compactBody().constData());
        // A sale without a redemption prints its loyalty ticket.
        QCOMPARE(screens.opened, redeem ? QStringList() : QStringList{QStringLiteral("loyalty ticket")});
    }

    // The loyalty ticket's QR code leads to the product's redeem page: with its address a sale
    // without a redemption prints the ticket; without it the button closes the order and nothing
    // is printed.
    void simpleSalePrintsTheQrOnlyWithTheRedeemPage_data()
    {
        QTest::addColumn<QString>("website");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("tickets");
        QTest::newRow("address set") << QStringLiteral("https://velmora.example")
                                     << QStringLiteral("Imprimir QR") << 1;
        QTest::newRow("not set") << QString() << QStringLiteral("Cerrar orden") << 0;
        // A value that is present but has no scheme or host counts as no address, so checking for
        // an empty string would not be enough.
        QTest::newRow("a bare path") << QStringLiteral("/canje") << QStringLiteral("Cerrar orden") << 0;
    }
    void simpleSalePrintsTheQrOnlyWithTheRedeemPage()
    {
        QFETCH(QString, website);
        QFETCH(QString, button);
        QFETCH(int, tickets);
        Fixture fixture;
        AppSettings settings;
        settings.setValue(QStringLiteral("productWebsiteUrl"), website);
        fixture.session->setSettings(settings);
        fixture.session->appState().updateUserPreferencesStruct([](UserPreferencesStruct &p) {
            p.setDefaultCashRegisterId(QStringLiteral("reg-1"));
            p.setDefaultPaymentMethodId(QStringLiteral("cash"));
        });
        velmora::test::ScreenAnswers screens(*fixture.session);
        screens.on<PrintLoyaltyTicketRequest>(
            [](const PrintLoyaltyTicketRequest &) { return QStringLiteral("loyalty ticket"); });
        fixture.server.enqueue(reply(200, R"([{"order_id":"o9","order_number":9}])"));
        // No callback is given here, and creating the order must still succeed without one.
        CreateSimpleOrderModel model(*fixture.session, QStringLiteral("simple"), {});
        QVERIFY(runSync(model.checkDefaults()));
        model.amountController.setValue(QStringLiteral("1500"));
        QCOMPARE(model.mainButtonText(), button);
        QVERIFY(runSync(model.create()));
        // The order is created once in every row; the address decides only about the button and
        // the ticket.
        QCOMPARE(fixture.requestsTo("/rest/v1/rpc/fn_create_order_simple").size(), 1);
        QCOMPARE(screens.opened.size(), tickets);
    }

    // What the simple-order buttons allow, and how a redemption belongs to its amount.
    void simpleOrderEnablingAndDefaults()
    {
        Fixture fixture;
        CreateSimpleOrderModel model(*fixture.session, QStringLiteral("simple"), {});
        // The preferences hold no default register or method here, so the check fails and explains
        // itself in a single prompt.
        QVERIFY(!runSync(model.checkDefaults()));
        QCOMPARE(fixture.session.prompts.errors.size(), 1);
        QCOMPARE(fixture.session.prompts.errors[0].title, QStringLiteral("Órdenes simples no configuradas"));

        // A typed 0 blocks the button just as unreadable text does, and NaN is not let through as
        // a number. Contrast this with the total of 0 further down, which comes from a redemption
        // and is allowed.
        for (const QString &unusable : {QString(), QStringLiteral("0"), QStringLiteral("NaN"),
                                        QStringLiteral("12,5,3"), QStringLiteral("abc")}) {
            model.amountController.setValue(unusable);
            QVERIFY2(!model.mainEnabled() && !model.redemptionEnabled(), qPrintable(unusable));
        }
        model.amountController.setValue(QStringLiteral("0.3"));
        QVERIFY(model.mainEnabled());
        model.setRedemption(CvMoney::fromCents(30), QStringLiteral("cl1"));
        QCOMPARE(model.total(), CvMoney()); // a redemption of the whole amount may still be created
        QVERIFY(model.mainEnabled());
        QCOMPARE(model.redemptionButtonText(), QStringLiteral("Editar"));
        // The text is still 0.3 when this is called: being told of an edit is enough to drop the
        // redemption, without comparing old and new amounts. The buttons then return to their
        // labels for a sale without one.
        model.amountEdited();
        QVERIFY(!model.redemption());
        QCOMPARE(model.mainButtonText(), QStringLiteral("Imprimir QR"));
        QCOMPARE(model.redemptionButtonText(), QStringLiteral("Canjear saldo"));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included here, after the
// class definition it refers to.
VELMORA_TEST(TestPaymentSequences)
#include "tst_payment_sequences.moc"
