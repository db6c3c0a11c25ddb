// The sequences of the cash dialogs on a scripted backend: what opening a count, recording a
// movement, keeping a register and closing a count send, the checks that send nothing, and the
// arithmetic of the closing form.
#include "cash_fixture.h"
#include "kit/util/ordered_json.h"
#include "screens/branch_setup/crud_cash_register_model.h"
#include "screens/cash/cash_count_details_model.h"
#include "screens/cash/crud_cash_count_model.h"
#include "screens/cash/crud_cash_register_movement_model.h"
#include "support/patience.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

using namespace cash_test;
using velmora::test::runSync;

namespace {

// Paths serve both to script answers and to look up recorded requests, so the two uses have to
// agree.
const QString kCountsPath = QStringLiteral("/CASH_COUNTS");
const QString kMovementsPath = QStringLiteral("/CASH_REGISTER_MOVEMENTS");
const QString kClosePath = QStringLiteral("/rpc/fn_close_cash_count");

// Each list mixes records of the cashier's own branch or company with a foreign one (rx, sx,
// alien). The option lists checked below must leave the foreign ones out, which is why one
// register, one sector and the methods cash and card are expected.
void cacheAll(CashBackend &backend)
{
    backend.cache({cashRegister("r1", kBranch, "Caja 1"), cashRegister("rx", "branch-2", "Otra")},
                  {sector("s1", kBranch, "Salón"), sector("sx", "branch-2", "Otro")},
                  {method("cash", kCompany, "Efectivo", true),
                   method("change", kCompany, "Vuelto", false, true), method("card", kCompany, "Tarjeta"),
                   method("alien", "company-2", "Ajeno")});
}

// Keeps the order of the list, so comparing the result checks the order of the options as well as
// their presence.
QStringList idsOf(const QList<PaymentMethodsStruct> &methods)
{
    QStringList ids;
    for (const PaymentMethodsStruct &m : methods)
        ids << m.paymentMethodId();
    return ids;
}

// Leaves the closing time unset, which is what makes the details model treat the count as open; a
// test that needs a closed one sets closedAt on the result.
CashCountsStruct openCount(double totalSystem)
{
    CashCountsStruct count;
    count.setCashCountId(QStringLiteral("count-1"));
    count.setTotalSystem(totalSystem);
    return count;
}

} // namespace

// Each run of a test builds its own CashBackend, fills the cache and then creates the model, so
// the recorded requests and prompts belong to that run alone. runSync drives a model's coroutine
// to its end, after which both can be compared without waiting.
class TestCashDialogModels final : public QObject
{
    Q_OBJECT

private slots:
    // The opening amount travels as its exact decimal text whichever mark the cashier typed; an
    // amount that does not read, or no register, sends nothing.
    void openingACount_data()
    {
        QTest::addColumn<QString>("registerId");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // empty: nothing sent
        QTest::addColumn<QStringList>("errors");
        // Nothing typed is sent as a bare "0", without the two decimals the amounts with cents
        // get.
        QTest::newRow("empty is 0") << "r1"
                                    << ""
                                    << "0" << QStringList();
        QTest::newRow("decimal comma") << "r1"
                                       << "1500,50"
                                       << "1500.50" << QStringList();
        // The dot groups thousands here because a comma follows as the decimal mark, and the
        // single decimal is padded: 1.500,5 becomes 1500.50.
        QTest::newRow("thousands and cents") << "r1"
                                             << "1.500,5"
                                             << "1500.50" << QStringList();
        // A lone dot with two digits after it is the decimal mark, so this stays 0.05 and does not
        // become 5.
        QTest::newRow("decimal point") << "r1"
                                       << "0.05"
                                       << "0.05" << QStringList();
        // The last two characters are letters, not zeros. The refusal raises no prompt, so errors
        // stays empty and create() returning false is the sign of it.
        QTest::newRow("not an amount") << "r1"
                                       << "15OO"
                                       << "" << QStringList();
        QTest::newRow("negative") << "r1"
                                  << "-10"
                                  << "" << QStringList();
        // The amount is good, so the missing register is the one reason left for sending nothing;
        // unlike a bad amount, it does raise a prompt.
        QTest::newRow("no register") << ""
                                     << "100"
                                     << "" << QStringList{"Dato requerido"};
    }

    void openingACount()
    {
        QFETCH(QString, registerId);
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QFETCH(QStringList, errors);
        CashBackend backend;
        cacheAll(backend);
        CrudCashCountModel model(*backend.session);
        // Two registers are cached, but rx belongs to branch-2.
        QCOMPARE(model.registerOptions().size(), 1);
        // Checked before the first setValue, so a form nobody has touched counts as holding no
        // input.
        QVERIFY(!model.isDirty());
        model.registerController.setValue(registerId);
        model.amountController.setValue(typed);
        model.commentController.setValue(QStringLiteral("Turno tarde"));
        const bool opened = runSync(model.create());
        // An empty sent doubles as the expected refusal: no success, and no request below.
        QCOMPARE(opened, !sent.isEmpty());
        QCOMPARE(backend.session.prompts.titles(), errors);
        const QList<RecordedRequest> posts = backend.requestsTo(kCountsPath);
        QCOMPARE(posts.size(), sent.isEmpty() ? 0 : 1);
        if (!sent.isEmpty()) {
            // The body is compared as bytes, which fixes the order of the keys and the amount as
            // quoted text. Reading it back as a number would make 1500.5 and 1500.50 look the
            // same.
            const QByteArray expected =
                "{\"cash_register_id\":\"r1\",\"initial_amount\":\"" + sent.toUtf8() +
                "\",\"initial_comment\":\"Turno tarde\",\"created_by\":\"role-cashier\"}";
            QCOMPARE(posts.first().compactBody(), expected);
        }
    }

    // The type gives the sign of the amount typed; the checks run amount, method, register.
    void recordingAMovement_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("methodId");
        QTest::addColumn<QString>("registerId");
        QTest::addColumn<std::optional<double>>("sent"); // none: nothing sent
        QTest::addColumn<QStringList>("errors");
        // Typed without a sign; the type turns 250 into -250.
        QTest::newRow("expense") << "Egreso"
                                 << "250"
                                 << "cash"
                                 << "r1" << std::optional<double>(-250) << QStringList();
        QTest::newRow("income with cents") << "Ingreso"
                                           << "12,5"
                                           << "card"
                                           << "r1" << std::optional<double>(12.5) << QStringList();
        // A typed minus is refused rather than combined with the type's own sign, so -250 under
        // Egreso sends neither -250 nor 250.
        QTest::newRow("expense typed with its sign") << "Egreso"
                                                     << "-250"
                                                     << "cash"
                                                     << "r1" << std::optional<double>() << QStringList();
        QTest::newRow("not an amount") << "Ingreso"
                                       << "abc"
                                       << "cash"
                                       << "r1" << std::optional<double>() << QStringList();
        // Unlike the opening amount, which reads as 0 when empty, a movement needs a figure.
        QTest::newRow("empty") << "Ingreso"
                               << ""
                               << "cash"
                               << "r1" << std::optional<double>() << QStringList();
        // Method and register are both missing, yet one error is expected: the first check that
        // fails ends the sequence.
        QTest::newRow("no method first") << "Egreso"
                                         << "10"
                                         << ""
                                         << "" << std::optional<double>() << QStringList{"Campo requerido"};
        // With the method given, the same amount gets one check further and stops at the register.
        QTest::newRow("then no register") << "Egreso"
                                          << "10"
                                          << "cash"
                                          << "" << std::optional<double>() << QStringList{"Campo requerido"};
    }

    void recordingAMovement()
    {
        QFETCH(QString, type);
        QFETCH(QString, typed);
        QFETCH(QString, methodId);
        QFETCH(QString, registerId);
        QFETCH(std::optional<double>, sent);
        QFETCH(QStringList, errors);
        CashBackend backend;
        cacheAll(backend);
        CrudCashRegisterMovementModel model(*backend.session);
        // A new model starts as an expense, before any type is set.
        QCOMPARE(model.choiceChipsValue(), QStringLiteral("Egreso"));
        // The change method belongs to the company and is still not offered; alien is left out as
        // another company's.
        QCOMPARE(idsOf(model.paymentMethodOptions()), (QStringList{"cash", "card"}));
        model.setChoiceChipsValue(type);
        model.amountController.setValue(typed);
        model.methodController.setValue(methodId);
        model.registerController.setValue(registerId);
        // Adds 1 for a callback told true and 100 for one told false, so a single comparison with
        // 1 catches a missing call, a repeated call and a wrong argument.
        int changes = 0;
        // The callback holds changes by reference, which works because runSync finishes the
        // coroutine within this statement.
        const bool recorded = runSync(model.create([&changes](bool saved) -> QCoro::Task<> {
            changes += saved ? 1 : 100;
            co_return;
        }));
        QCOMPARE(recorded, sent.has_value());
        QCOMPARE(changes, sent ? 1 : 0);
        QCOMPARE(backend.session.prompts.titles(), errors);
        // Both missing choices share the title "Campo requerido", so the text is what tells which
        // check stopped the recording.
        if (!errors.isEmpty()) {
            QCOMPARE(backend.session.prompts.errors.first().text,
                     methodId.isEmpty() ? QStringLiteral("Debes seleccionar un método de pago.")
                                        : QStringLiteral("Debes seleccionar una caja."));
        }
        const QList<RecordedRequest> posts = backend.requestsTo(kMovementsPath);
        QCOMPARE(posts.size(), sent ? 1 : 0);
        if (sent) {
            // The body is parsed here because the amount travels as a JSON number, unlike the
            // opening amount's text, and three of its fields are compared.
            const QJsonObject body = CashBackend::bodyOf(posts.first());
            QCOMPARE(body.value("cash_register_movement_amount").toDouble(), *sent);
            QCOMPARE(body.value("branch_id").toString(), kBranch);
            QCOMPARE(body.value("created_by").toString(), kRole);
        }
    }

    // The rules the amount fields are given: what each refuses carries the money reader's
    // message; an opening amount may be left empty (it is 0), a movement's may not.
    void amountRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("countRefuses");
        QTest::addColumn<bool>("movementRefuses");
        QTest::newRow("whole") << "250" << false << false;
        QTest::newRow("decimal comma") << "12,5" << false << false;
        QTest::newRow("empty") << "" << false << true;
        QTest::newRow("negative") << "-250" << true << true;
        QTest::newRow("two commas") << "12,3,4" << true << true;
        QTest::newRow("letters") << "abc" << true << true;
    }

    void amountRules()
    {
        QFETCH(QString, typed);
        QFETCH(bool, countRefuses);
        QFETCH(bool, movementRefuses);
        // A rule answers nothing for an amount it accepts and the message to show for one it
        // refuses, so has_value() means refused.
        const std::optional<QString> count = CrudCashCountModel::amountRule(typed);
        const std::optional<QString> movement = CrudCashRegisterMovementModel::amountRule(typed);
        QCOMPARE(count.has_value(), countRefuses);
        QCOMPARE(movement.has_value(), movementRefuses);
        // The field's message must be the one readAmount gives for the same text, so what the
        // field shows and what the reader says cannot drift apart.
        if (count)
            QCOMPARE(*count, CrudCashCountModel::readAmount(typed).error);
        if (movement) {
            // Without this, two empty messages would pass the comparison that follows.
            QVERIFY(!movement->isEmpty());
            QCOMPARE(*movement, CrudCashRegisterMovementModel::readAmount(typed).error);
        }
    }

    // A refused movement runs no change callback and keeps the input.
    void refusedMovementKeepsInput()
    {
        CashBackend backend;
        cacheAll(backend);
        // The scripted 400 carries its reason in the JSON body, and the prompt is expected to show
        // that message word for word.
        backend.statuses.insert(kMovementsPath, 400);
        backend.bodies.insert(kMovementsPath, R"({"code":"P0001","message":"No tienes permiso."})");
        CrudCashRegisterMovementModel model(*backend.session);
        model.amountController.setValue(QStringLiteral("10"));
        model.methodController.setValue(QStringLiteral("cash"));
        model.registerController.setValue(QStringLiteral("r1"));
        // Set whatever argument the callback gets, so being told false after the refusal would
        // fail the test too.
        bool called = false;
        QVERIFY(!runSync(model.create([&called](bool) -> QCoro::Task<> {
            called = true;
            co_return;
        })));
        QVERIFY(!called);
        QCOMPARE(backend.session.prompts.errors.first().text, QStringLiteral("No tienes permiso."));
        // The amount is still typed and the form still dirty, so the cashier can try again without
        // entering it a second time.
        QCOMPARE(model.amountController.value(), QStringLiteral("10"));
        QVERIFY(model.isDirty());
    }

    // A movement's dialog holds input once anything is entered, a comment alone too: closing it
    // asks before it goes.
    void aMovementHoldsWhatWasEntered_data()
    {
        QTest::addColumn<QString>("entered");
        // The null string matches none of the branches in the test, so no field is set and the
        // model must stay clean.
        QTest::newRow("nothing") << QString();
        QTest::newRow("an amount") << QStringLiteral("amount");
        QTest::newRow("a method") << QStringLiteral("method");
        QTest::newRow("a comment") << QStringLiteral("comment");
    }
    void aMovementHoldsWhatWasEntered()
    {
        QFETCH(QString, entered);
        CashBackend backend;
        cacheAll(backend);
        CrudCashRegisterMovementModel model(*backend.session);
        QVERIFY(!model.isDirty());
        // Each row fills a single field, which shows that any one of these three makes the dialog
        // hold input without help from the others.
        if (entered == QStringLiteral("amount"))
            model.amountController.setValue(QStringLiteral("10"));
        else if (entered == QStringLiteral("method"))
            model.methodController.setValue(QStringLiteral("cash"));
        else if (entered == QStringLiteral("comment"))
            model.commentController.setValue(QStringLiteral("Cambio para la caja"));
        QCOMPARE(model.isDirty(), !entered.isEmpty());
    }

    // Create mode needs a sector first; edit mode sends the name and description only.
    void keepingARegister()
    {
        CashBackend backend;
        cacheAll(backend);
        // Without a record the model creates a register; given one, as further down, it edits it.
        CrudCashRegisterModel create(*backend.session, std::nullopt);
        QCOMPARE(create.sectorOptions().size(), 1);
        create.nameController.setValue(QStringLiteral("Caja barra"));
        // The name is filled in and the sector is not, so the missing sector is what stops the
        // save.
        QVERIFY(!runSync(create.save()));
        QCOMPARE(backend.session.prompts.titles(), QStringList{"Datos requeridos"});
        QVERIFY(backend.requestsTo(QStringLiteral("/CASH_REGISTERS")).isEmpty());

        CashRegistersStruct existing = cashRegister("r1", kBranch, "Caja 1");
        existing.setSectorId(QStringLiteral("s1"));
        existing.setDescription(QStringLiteral("Junto a la puerta"));
        CrudCashRegisterModel edit(*backend.session, existing);
        // The record carries just the id s1; the name shown comes from the cached sectors.
        QCOMPARE(edit.sectorName(), QStringLiteral("Salón"));
        // Values loaded from the record are not input. The form turns dirty when a field differs
        // from what was loaded.
        QVERIFY(!edit.isDirty());
        // Clearing a field is a change like any other, and it is sent as an empty string rather
        // than left out, so the stored description is emptied.
        edit.descriptionController.setValue(QString());
        QVERIFY(edit.isDirty());
        QVERIFY(runSync(edit.save()));
        const QList<RecordedRequest> patches = backend.requestsTo(QStringLiteral("/CASH_REGISTERS"));
        // The refused creation above used the same path, so a count of 1 also confirms that it
        // sent nothing.
        QCOMPARE(patches.size(), 1);
        // The filter ties the change to one register; without it the request would not say which
        // row it means.
        QCOMPARE(CashBackend::queryOf(patches.first()), QStringLiteral("cash_register_id=eq.r1"));
        // Comparing the whole body shows that the sector and the branch, though set in the record,
        // are not sent.
        QCOMPARE(patches.first().compactBody(),
                 QByteArray(R"({"cash_register_name":"Caja 1","description":""})"));
    }

    // The closing rows: methods offered (never the change method, one row per method), the total
    // and the difference in exact cents, and the maps sent.
    void closingForm()
    {
        CashBackend backend;
        cacheAll(backend);
        CashCountDetailsModel model(*backend.session, openCount(1000.10));
        QVERIFY(model.isOpen());
        QCOMPARE(idsOf(model.closingMethods()), (QStringList{"cash", "card"}));
        // With no row added there is nothing counted to compare, so there is no difference at all
        // rather than one of -1000.10.
        QVERIFY(!model.difference());
        model.addToCashCountPaymentMethods();
        model.setRowMethod(0, QStringLiteral("cash"));
        // Row amounts are held in whole cents, so 60005 is 600.05 and adding rows brings in no
        // rounding.
        model.setRowAmount(0, CvMoney::fromCents(60005));
        // One of the two offered methods is still unused, so a second row has something left to
        // take.
        QVERIFY(model.canAddRow());
        model.addToCashCountPaymentMethods();
        // Two rows for two methods is the limit, even while the second row has no method chosen
        // yet.
        QVERIFY(!model.canAddRow());
        QCOMPARE(idsOf(model.methodsForRow(1)), QStringList{"card"});
        // A row without a method takes nothing from the others.
        QCOMPARE(idsOf(model.methodsForRow(0)), (QStringList{"cash", "card"}));
        model.setRowMethod(1, QStringLiteral("card"));
        // Once row 1 takes card, row 0 is left with its own choice. A row keeps its chosen method
        // among its options, otherwise it could not show it.
        QCOMPARE(idsOf(model.methodsForRow(0)), QStringList{"cash"});
        model.setRowAmount(1, CvMoney::fromCents(30002));
        // 60005 + 30002 = 90007 cents.
        QCOMPARE(model.rowsTotal(), CvMoney::fromCents(90007));
        // Counted minus system: 90007 - 100010 = -10003 cents, so a negative difference means
        // money is missing.
        QCOMPARE(model.difference(), std::optional<CvMoney>(CvMoney::fromCents(-10003)));

        // Closing is asked once, with the system's total, what was counted and the difference; a
        // no sends nothing, a yes closes on the system's total it showed.
        backend.session.prompts.confirmAnswer = false;
        // Declining is reported like a failure, by false, but leaves the rows in place for the
        // second try below.
        QVERIFY(!runSync(model.close()));
        QVERIFY(backend.requestsTo(kClosePath).isEmpty());
        QCOMPARE(backend.session.prompts.questions.size(), 1);
        QCOMPARE(backend.session.prompts.questions.first().title, QStringLiteral("Finalizar arqueo"));
        const QString question = backend.session.prompts.questions.first().text;
        // The shortfall appears twice: signed as the difference, and without its sign after
        // "Faltan". The figures are built with toDisplayText() so that the test does not depend on
        // how money is written.
        QVERIFY2(question.startsWith(QStringLiteral("Sistema: %1. Contado: %2. Diferencia: %3. ")
                                         .arg(CvMoney::fromCents(100010).toDisplayText(),
                                              CvMoney::fromCents(90007).toDisplayText(),
                                              CvMoney::fromCents(-10003).toDisplayText())) &&
                     question.contains(QStringLiteral("Faltan ") + CvMoney::fromCents(10003).toDisplayText()),
                 qPrintable(question));
        backend.session.prompts.confirmAnswer = true;
        // The same model closes with the rows entered before the refusal; nothing is typed again.
        QVERIFY(runSync(model.close()));
        const QList<RecordedRequest> closes = backend.requestsTo(kClosePath);
        QCOMPARE(closes.size(), 1);
        // Cents turn back into decimal numbers on the way out: 60005 is sent as 600.05 and 30002
        // as 300.02, in row order. The total sent is the system's 1000.1, not the 900.07 counted.
        QCOMPARE(
            closes.first().compactBody(),
            QByteArray(
                R"({"p_cash_count_payment_methods":[)"
                R"({"cash_count_id":"count-1","payment_method_id":"cash","payment_method_amount":600.05},)"
                R"({"cash_count_id":"count-1","payment_method_id":"card","payment_method_amount":300.02}],)"
                R"("p_closed_by":"role-cashier","p_final_commnet":"","p_cash_count_id":"count-1",)"
                R"("p_total_system":1000.1})"));

        // Removing row 0 moves the card row up to index 0. It is then offered cash again as well
        // as its own card, because no other row holds cash any more.
        model.removeAtIndexFromCashCountPaymentMethods(0);
        QCOMPARE(idsOf(model.methodsForRow(0)), (QStringList{"cash", "card"}));
        QVERIFY(model.canAddRow());
    }

    // The system's total moved between the question and the closing (another person's movement):
    // the backend refuses in words, the count's figures are read again, and the question is asked
    // again with the new difference; the closing then carries the total that second question
    // showed. A refusal of another kind asks nothing more.
    void closingAskedAgainWhenTheTotalMoved_data()
    {
        QTest::addColumn<QByteArray>("firstRefusal");
        // Questions and closings are total counts for the run: 2 each when the first refusal leads
        // to another round, 1 each when it ends the closing.
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("closings");
        QTest::newRow("the system's total moved")
            << QByteArray(
                   R"({"code":"P0001","message":"El total del sistema del arqueo cambió mientras tanto; )"
                   R"(revisa la nueva diferencia antes de finalizarlo."})")
            << 2 << 2;
        QTest::newRow("another refusal")
            << QByteArray(R"({"code":"P0001","message":"No tienes permiso para cerrar arqueos de caja."})")
            << 1 << 1;
    }
    void closingAskedAgainWhenTheTotalMoved()
    {
        QFETCH(QByteArray, firstRefusal);
        QFETCH(int, questions);
        QFETCH(int, closings);
        CashBackend backend;
        cacheAll(backend);
        int closed = 0;
        // Plays a backend whose total has moved: the first closing is refused with the row's
        // message and later ones succeed. firstRefusal is captured by value, closed by reference
        // so that the count lasts from one request to the next.
        backend.handler = [&closed, firstRefusal](const RecordedRequest &,
                                                  const QString &path) -> std::optional<ScriptedReply> {
            ScriptedReply reply;
            if (path == kClosePath) {
                // The status reads closed before it goes up and the body reads it after, so both
                // describe the same call. On the first, 0 gives 400 and 1 gives the refusal; on
                // the second, 1 gives 204 and 2 gives an empty body.
                reply.status = closed++ == 0 ? 400 : 204;
                reply.body = closed == 1 ? firstRefusal : QByteArray();
                return reply;
            }
            // Answers the fresh read of the count between the two questions: 3000 of income less
            // 2000 of expenses leaves a total of 1000.
            if (path == kCountsPath) {
                // Another person's expense of 2,000 went into the count.
                reply.body = R"([{"cash_count_id":"count-1","income_system":3000,"egress_system":2000,)"
                             R"("total_system":1000}])";
                return reply;
            }
            return std::nullopt;
        };
        backend.session.prompts.confirmAnswer = true;
        // The model starts from the old total of 3000, which the scripted backend no longer agrees
        // with.
        CashCountDetailsModel model(*backend.session, openCount(3000));
        model.addToCashCountPaymentMethods();
        model.setRowMethod(0, QStringLiteral("cash"));
        model.setRowAmount(0, CvMoney::fromCents(300000));
        // The closing succeeds exactly when it was sent twice, so the expected number of closings
        // also gives the expected result.
        QCOMPARE(runSync(model.close()), closings == 2);
        QCOMPARE(backend.session.prompts.questions.size(), questions);
        QVERIFY2(backend.session.prompts.questions.first().text.contains(
                     QStringLiteral("Sistema: $3,000. Contado: $3,000. Diferencia: $0. ")),
                 qPrintable(backend.session.prompts.questions.first().text));
        // Both rows show one error: the refusal is told to the cashier even when the question is
        // asked again afterwards.
        QCOMPARE(backend.session.prompts.errors.size(), 1);
        const QList<RecordedRequest> sent = backend.requestsTo(kClosePath);
        QCOMPARE(sent.size(), closings);
        // The first closing carries the total the first question showed, so the backend has a
        // figure to hold against its own.
        QCOMPARE(CashBackend::bodyOf(sent.first()).value("p_total_system").toDouble(), 3000.0);
        if (closings == 2) {
            // The counted row is kept and set against the new total: 3000 - 1000 = 2000. The sign
            // is now positive, so the wording changes to "Sobran".
            QVERIFY2(backend.session.prompts.questions.last().text.contains(QStringLiteral(
                         "Sistema: $1,000. Contado: $3,000. Diferencia: $2,000. Sobran $2,000")),
                     qPrintable(backend.session.prompts.questions.last().text));
            QCOMPARE(CashBackend::bodyOf(sent.last()).value("p_total_system").toDouble(), 1000.0);
            // The model itself took over the total it read again, not just the text of the
            // question.
            QCOMPARE(model.count().totalSystem(), 1000.0);
        }
    }

    // What a form works out is checked against its bound before it is sent, in a sentence naming
    // the figure and the bound: a closing whose counted total or difference from the system would
    // be past what the count keeps, and a movement into an open count already at its bound.
    void sumsPastTheirBoundSendNothing_data()
    {
        // The part before the comma picks the model the test builds, and the last word picks which
        // figure goes past its bound.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("said");
        const QString bound = QStringLiteral(" no puede superar $999,999,999,999.99.");
        QTest::newRow("closing: two rows at the bound")
            << "closing, counted" << QStringLiteral("El total contado del arqueo") + bound;
        QTest::newRow("closing: a difference past the bound")
            << "closing, difference" << QStringLiteral("La diferencia entre lo contado y el sistema") + bound;
        // The 7 comes from the cash_count_number of the scripted open count, so the message names
        // the count the register belongs to.
        QTest::newRow("movement: income into a count at the bound")
            << "movement, income" << QStringLiteral("El total de ingresos del arqueo de caja #7") + bound;
        QTest::newRow("movement: expense from a count at the bound")
            << "movement, expense" << QStringLiteral("El total de egresos del arqueo de caja #7") + bound;
    }
    void sumsPastTheirBoundSendNothing()
    {
        QFETCH(QString, form);
        QFETCH(QString, said);
        CashBackend backend;
        cacheAll(backend);
        // Confirmation is set to yes, so a closing that stopped at the question instead of the
        // bound check would go on and be caught.
        backend.session.prompts.confirmAnswer = true;
        // The register's open count, at the bound on both sides.
        backend.bodies.insert(kCountsPath,
                              R"([{"cash_count_id":"count-7","cash_count_number":7,)"
                              R"("income_system":999999999999.99,"egress_system":999999999999.99,)"
                              R"("total_system":0}])");
        // In cents this is 999,999,999,999.99, the bound itself: one row of it is still allowed
        // and the smallest addition goes past.
        const CvMoney top = CvMoney::fromCents(99'999'999'999'999);
        if (form.startsWith(QStringLiteral("closing"))) {
            const bool counted = form.endsWith(QStringLiteral("counted"));
            // For the counted case the system's total is 0 and two rows at the bound make the sum
            // too large. For the difference case one row stays within the bound, but subtracting a
            // system's total of minus the bound doubles it.
            CashCountDetailsModel model(*backend.session, openCount(counted ? 0 : -999999999999.99));
            model.addToCashCountPaymentMethods();
            model.setRowMethod(0, QStringLiteral("cash"));
            model.setRowAmount(0, top);
            if (counted) {
                model.addToCashCountPaymentMethods();
                model.setRowMethod(1, QStringLiteral("card"));
                model.setRowAmount(1, top);
            }
            QVERIFY(!runSync(model.close()));
            // The bound is checked before the question, so nobody is asked to confirm a closing
            // that cannot be sent.
            QVERIFY(backend.session.prompts.questions.isEmpty());
            QVERIFY(backend.requestsTo(kClosePath).isEmpty());
        } else {
            CrudCashRegisterMovementModel model(*backend.session);
            model.setChoiceChipsValue(form.endsWith(QStringLiteral("income")) ? QStringLiteral("Ingreso")
                                                                              : QStringLiteral("Egreso"));
            // One peso is enough, because the open count already stands at the bound for income
            // and for expenses.
            model.amountController.setValue(QStringLiteral("1"));
            model.methodController.setValue(QStringLiteral("cash"));
            model.registerController.setValue(QStringLiteral("r1"));
            // Choosing the register starts a read of its open count that ends later. The check
            // needs the figures from that read, so the test waits for them before recording.
            QTRY_COMPARE(model.openCount()->state(), OpenCountModel::State::open);
            QVERIFY(!runSync(model.create({})));
            // Filtered by method, so a read of the movements would not count as a recorded one.
            QVERIFY(backend.requestsTo(kMovementsPath, "POST").isEmpty());
        }
        QCOMPARE(backend.session.prompts.errors.size(), 1);
        // Compares just the start of the message; whatever advice follows the bound may change
        // freely.
        QVERIFY2(backend.session.prompts.errors.first().text.startsWith(said),
                 qPrintable(backend.session.prompts.errors.first().text));
    }

    // The movement dialog says, as the payment's does, when the chosen register has no open
    // count: the movement is recorded all the same, into no count. Only the answer for the
    // register chosen last counts, and nothing is said while it is not known.
    void aMovementSaysWhenItsRegisterHasNoOpenCount()
    {
        CashBackend backend;
        cacheAll(backend);
        CrudCashRegisterMovementModel model(*backend.session);
        // With no register chosen there is nothing to look up, so the state is unknown rather than
        // none, and the notice has no ground to appear.
        QCOMPARE(model.openCount()->state(), OpenCountModel::State::unknown);
        // An empty list is a real answer, that this register has no open count, and turns the
        // state from unknown to none.
        backend.bodies.insert(kCountsPath, "[]");
        model.registerController.setValue(QStringLiteral("r1"));
        QTRY_COMPARE(model.openCount()->state(), OpenCountModel::State::none);
        const QList<RecordedRequest> reads = backend.requestsTo(kCountsPath, "GET");
        QCOMPARE(reads.size(), 1);
        // The read asks for the chosen register and for counts without a closing time; without the
        // second filter an old closed count would pass for an open one.
        QVERIFY2(CashBackend::queryOf(reads.first()).contains(QStringLiteral("cash_register_id=in.(r1)")) &&
                     CashBackend::queryOf(reads.first()).contains(QStringLiteral("closed_at=is.null")),
                 qPrintable(CashBackend::queryOf(reads.first())));
        backend.bodies.insert(kCountsPath, R"([{"cash_count_id":"count-1"}])");
        // The cache holds no r2, which shows that the lookup follows the id set in the controller
        // and not the list of options.
        model.registerController.setValue(QStringLiteral("r2"));
        QTRY_COMPARE(model.openCount()->state(), OpenCountModel::State::open);
        model.registerController.setValue(QString());
        // Compared at once instead of waited for: clearing the register resets the state without
        // asking the backend.
        QCOMPARE(model.openCount()->state(), OpenCountModel::State::unknown);
        // The caller passes the subject of the sentence, and it is used twice, the second time
        // starting in lower case would not fit: here "El movimiento" opens the second sentence.
        QCOMPARE(
            OpenCountModel::noOpenCountNotice(QStringLiteral("El movimiento")),
            QStringLiteral("Esta caja no tiene un arqueo abierto. El movimiento se registrará igual, pero no "
                           "quedará en ningún arqueo de caja. Para que cuente, abre uno antes en Cajas, "
                           "pestaña \"Arqueos\"."));
    }

    // No counted row, a row without a method, or a delete that is not confirmed, sends nothing;
    // the closing is not even asked while something is missing.
    void closingChecks()
    {
        CashBackend backend;
        cacheAll(backend);
        // Answering yes in advance means that a question asked too early would lead to a closing
        // and fail the checks below.
        backend.session.prompts.confirmAnswer = true;
        CashCountDetailsModel model(*backend.session, openCount(0));
        QVERIFY(!model.hasClosingInput());
        // No row at all stops at its own message, before rows are looked at one by one.
        QVERIFY(!runSync(model.close()));
        QCOMPARE(backend.session.prompts.titles(), QStringList{"Nada contado"});
        model.addToCashCountPaymentMethods();
        // A row counts as closing input as soon as it is added, even with no method and no amount.
        QVERIFY(model.hasClosingInput());
        QVERIFY(!runSync(model.close()));
        // Prompts pile up over the test, so the list holds the earlier title as well as the new
        // one.
        QCOMPARE(backend.session.prompts.titles(), (QStringList{"Nada contado", "Campo requerido"}));
        QVERIFY(backend.session.prompts.questions.isEmpty());
        QVERIFY(backend.requestsTo(kClosePath).isEmpty());

        backend.session.prompts.confirmAnswer = false;
        QVERIFY(!runSync(model.remove()));
        // This is the first question of the whole test, since both refused closings ended before
        // asking.
        QCOMPARE(backend.session.prompts.questions.size(), 1);
        QVERIFY(backend.requestsTo(kCountsPath).isEmpty());
        backend.session.prompts.confirmAnswer = true;
        QVERIFY(runSync(model.remove()));
        QCOMPARE(backend.requestsTo(kCountsPath).size(), 1);
        // Closing goes through the function's path and deleting through the table's, so the one
        // request found here is the confirmed delete; the declined one left no trace.
        QCOMPARE(backend.requestsTo(kCountsPath).first().method, QByteArray("DELETE"));
    }

    // The reads of the details: a closed count also reads what was counted; a newer read wins.
    void detailReads()
    {
        CashBackend backend;
        cacheAll(backend);
        backend.bodies.insert(
            QStringLiteral("/vw_cash_count_details"),
            R"([{"movement_type":"Venta","payment_method_id":"cash","payment_method_name":"Efectivo","amount":100.5},)"
            R"({"movement_type":"Venta","payment_method_id":"change","payment_method_name":"Vuelto","amount":-0.5}])");
        backend.bodies.insert(
            QStringLiteral("/CASH_COUNT_PAYMENT_METHODS"),
            R"([{"payment_method_id":"cash","payment_method_amount":99.99},{"payment_method_id":"card","payment_method_amount":0.02}])");
        CashCountsStruct closed = openCount(100);
        // A closing time is what turns isOpen() false; its value is not compared.
        closed.setClosedAt(QStringLiteral("2024-05-01T20:00:00+00:00"));
        CashCountDetailsModel model(*backend.session, closed);
        QVERIFY(!model.isOpen());
        runSync(model.reload());
        // What was counted adds up in cents: 9999 + 2 = 10001.
        QCOMPARE(model.storedTotal(), CvMoney::fromCents(10001));
        const std::optional<CashCountBreakdown> breakdown = model.breakdown();
        // The breakdown is optional and is read through below, so its presence is checked first.
        QVERIFY(breakdown);
        QCOMPARE(breakdown->income.size(), 1);
        // The sign of the amount picks the side: 100.5 becomes 10050 cents of income, and -0.5
        // becomes -50 cents of expense under the change method's name.
        QCOMPARE(breakdown->income.first().amount, CvMoney::fromCents(10050));
        QCOMPARE(breakdown->egress.size(), 1);
        QCOMPARE(breakdown->egress.first().paymentMethodName, QStringLiteral("Vuelto"));
        QCOMPARE(breakdown->egress.first().amount, CvMoney::fromCents(-50));
        QCOMPARE(backend.requestsTo(QStringLiteral("/vw_cash_count_details")).first().header("user_role_id"),
                 QByteArray());
    }

    // A row of a read that does not read as its record is left out, and said so in the log: the
    // stored lines keep the ones that read, and the total counts only them.
    void anUnreadableRowIsLeftOutAndSaidSo()
    {
        CashBackend backend;
        cacheAll(backend);
        // Of the three entries one reads; the second has text where the amount belongs and the
        // third is a bare number instead of a record.
        backend.bodies.insert(QStringLiteral("/CASH_COUNT_PAYMENT_METHODS"),
                              R"([{"payment_method_id":"cash","payment_method_amount":99.99},)"
                              R"({"payment_method_id":"card","payment_method_amount":"mucho"},7])");
        CashCountsStruct closed = openCount(100);
        closed.setClosedAt(QStringLiteral("2024-05-01T20:00:00+00:00"));
        CashCountDetailsModel model(*backend.session, closed);
        // Has to be announced before the read that logs it. Qt Test fails the test if the warning
        // never comes, so this line checks the message as well as silencing it; the field named
        // belongs to the first of the two bad entries.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^2 rows of an answer did not read as records and "
                                               "were left out; the first: payment_method_amount")));
        runSync(model.reload());
        QVERIFY(model.storedMethods());
        QCOMPARE(model.storedMethods()->size(), 1);
        // The sum is the 99.99 of the row that read; the other two add nothing, and they do not
        // make the whole read fail.
        QCOMPARE(model.storedTotal(), CvMoney::fromCents(9999));
    }
};

VELMORA_TEST(TestCashDialogModels)
#include "tst_cash_dialog_models.moc"
