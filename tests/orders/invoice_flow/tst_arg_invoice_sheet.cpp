// The invoice sheet's rules, driven through its real widgets against a scripted loopback backend.
#include "app_state.h"
#include "kit/controls/corvane_choice_chips.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "screens/orders/arg_invoice_widget.h"
#include "support/loopback_server.h"
#include "support/patience.h"
#include "support/test_main.h"
#include "support/test_session.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace velmora::test;

namespace {

// Works the invoice sheet with mouse and keys and compares what it shows, what it posts and how it
// closes. Bench holds a loopback server, a session and the shown sheet; it fills in company,
// branch and role and scripts a success before building the sheet. A test may then pick a
// condition, type a number and press issue or close. Results are read from three places: the
// server's recorded requests, the prompts the session collected and the sheet's finished signal.
// Each test run builds its own Bench, so nothing carries over between rows.
const QString kOrder = QStringLiteral("order-1");
const QString kRole = QStringLiteral("role-1");
// Marks a field that is left unset, as opposed to one set to empty text; both cases have a row in
// derivesTheInvoice_data.
const QString kAbsent = QStringLiteral("<absent>");
// The adjacent raw literals join into one JSON array with a single row. Its type 6 does not follow
// a request for 1 or 11, so derivesTheInvoice checks just the id, cae and cuit of the answer. The
// last two exceed 2147483647, so a 32-bit step on the way would spoil them.
const QByteArray kIssued = R"([{"arg_invoice_id":"inv-1","cuit":30712345679,"punto_venta":3,)"
                           R"("tipo_comprobante":6,"numero_comprobante":125,"cae":71234567890123,)"
                           R"("importe_total":6290.0}])";

// A session whose current company has the given tax situation (none: the field is absent) and
// whose branch has the given number (none: absent), on a loopback backend.
struct Bench {
    Bench(const QString &taxSituation, std::optional<qint64> branchNumber)
    {
        session->setBackend(server.baseUrl(), QStringLiteral("anon-key"));
        CurrentCompanyStruct current;
        CompaniesStruct company;
        if (taxSituation != kAbsent)
            company.setTaxSituation(taxSituation);
        current.setCompany(company);
        BranchesStruct branch;
        if (branchNumber)
            branch.setBranchNumber(*branchNumber);
        current.setBranch(branch);
        UserRolesStruct role;
        role.setUserRoleId(kRole);
        current.setUserRole(role);
        session->appState().setCurrentCompany(current);
        reply(200, kIssued);
        sheet = std::make_unique<ArgInvoiceWidget>(*session, kOrder);
        sheet->resize(560, 420);
        sheet->show();
    }
    // Destroys the sheet before the session and server it was built on. As the last member it
    // would go first anyway, but the reset keeps that order if the members are moved.
    ~Bench() { sheet.reset(); }
    Bench(const Bench &) = delete;
    Bench &operator=(const Bench &) = delete;

    // Replaces the answer for requests from here on, so a test can change it halfway, as
    // refusalKeepsTheInput does from 400 to 200. A delay holds the answer back and leaves time to
    // look at the sheet while the request runs.
    void reply(int status, const QByteArray &body, int delayMs = 0)
    {
        ScriptedReply answer;
        answer.status = status;
        answer.body = body;
        answer.delayMs = delayMs;
        server.setDefaultReply(answer);
    }

    // Uses the text's position in ArgInvoiceModel::conditions() as the row number, which needs
    // list and rows in the same order. The click lands at (8, 16) in the row's own coordinates,
    // not at the centre QTest takes by default.
    void choose(const QString &condition)
    {
        const int index = ArgInvoiceModel::conditions().indexOf(condition);
        QVERIFY(index >= 0);
        QTest::mouseClick(sheet->conditionGroup()->optionRow(index), Qt::LeftButton, {}, QPoint(8, 16));
    }
    void type(const QString &text)
    {
        // The field exists once a condition that needs a number is chosen, so choose() has to come
        // first. The keys go one by one to the inner line edit, as they would from a keyboard.
        QVERIFY(sheet->documentField());
        QTest::keyClicks(sheet->documentField()->lineEdit(), text);
    }
    // Presses "Generar factura" and waits until its action has ended.
    bool pressIssue()
    {
        // The wait ends as soon as isLoading() is false, so when a request goes out the click must
        // leave the button loading by the time it returns. A press that starts no loading passes
        // straight through; a false result means kPatience ran out.
        QTest::mouseClick(sheet->issueButton(), Qt::LeftButton);
        return QTest::qWaitFor([this] { return !sheet->issueButton()->isLoading(); }, kPatience);
    }
    QList<RecordedRequest> issueRequests() const
    {
        // Leaves out other calls to the server, so a size of 1 means one attempt to issue. The
        // server's order is kept, which lets refusalKeepsTheInput read the newest attempt with
        // last().
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : server.requests())
            if (request.path() == "/rest/v1/rpc/fn_create_arg_invoice")
                found << request;
        return found;
    }

    LoopbackServer server;
    TestSession session;
    std::unique_ptr<ArgInvoiceWidget> sheet;
};

// The body's keys in the order sent.
QStringList keysOf(const QByteArray &body)
{
    QStringList keys;
    // Reads the raw text because QJsonObject sorts its keys and would lose the order sent. A match
    // is a quoted run of lower-case letters and underscores directly followed by a colon:
    // "p_punto_venta":3 gives p_punto_venta, while a value such as "order-1" is passed over. A key
    // with a digit in it, or with a space before its colon, would be missed.
    static const QRegularExpression key(QStringLiteral("\"([a-z_]+)\":"));
    for (auto it = key.globalMatch(QString::fromUtf8(body)); it.hasNext();)
        keys << it.next().captured(1);
    return keys;
}

} // namespace

class TestArgInvoiceSheet final : public QObject
{
    Q_OBJECT

private slots:
    // The invoice follows from the company's tax situation and the buyer's condition; what the
    // sheet shows and what it sends agree with it, and it closes with the backend's first row.
    void derivesTheInvoice_data()
    {
        // Values are streamed in column order and their type must match the column's, hence
        // qint64(3) where a plain 3 would be an int.
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("buyer");
        QTest::addColumn<qint64>("branchNumber"); // -1: absent
        QTest::addColumn<QString>("letter");
        QTest::addColumn<qint64>("typeCode");
        QTest::addColumn<qint64>("documentType");
        QTest::addColumn<QString>("fieldLabel"); // empty: no field
        QTest::addColumn<QString>("digits");
        QTest::addColumn<qint64>("pointOfSale");

        const QString ri = QStringLiteral("Responsable Inscripto");
        const QString mono = QStringLiteral("Monotributista");
        const QString consumer = QStringLiteral("Consumidor Final");
        // In these rows letter and type code go in pairs: A with 1, B with 6, C with 11. A
        // registered company gives A, or B to a final consumer; the other situations give C.
        // Document type 80 comes with a CUIT field, 86 with a CUIL field and 99 with no field.
        QTest::newRow("registered company, registered buyer")
            << ri << ri << qint64(3) << "A" << qint64(1) << qint64(80) << "CUIT"
            << "30712345679" << qint64(3);
        QTest::newRow("registered company, monotributista buyer")
            << ri << mono << qint64(3) << "A" << qint64(1) << qint64(80) << "CUIT"
            << "20304050607" << qint64(3);
        QTest::newRow("registered company, final consumer")
            << ri << consumer << qint64(12) << "B" << qint64(6) << qint64(99) << ""
            << "" << qint64(12);
        QTest::newRow("monotributista company, registered buyer")
            << mono << ri << qint64(1) << "C" << qint64(11) << qint64(86) << "CUIL"
            << "27111222333" << qint64(1);
        QTest::newRow("monotributista company, monotributista buyer")
            << mono << mono << qint64(1) << "C" << qint64(11) << qint64(86) << "CUIL"
            << "20999888776" << qint64(1);
        QTest::newRow("monotributista company, final consumer")
            << mono << consumer << qint64(1) << "C" << qint64(11) << qint64(99) << ""
            << "" << qint64(1);
        QTest::newRow("empty tax situation counts as not registered")
            << "" << ri << qint64(1) << "C" << qint64(11) << qint64(86) << "CUIL"
            << "30712345679" << qint64(1);
        QTest::newRow("absent tax situation counts as not registered")
            << kAbsent << consumer << qint64(1) << "C" << qint64(11) << qint64(99) << ""
            << "" << qint64(1);
        // Differs from the registered text in its capitals alone, so a comparison that ignores
        // case would give B here and fail the row.
        QTest::newRow("only the exact text counts as registered")
            << "responsable inscripto" << consumer << qint64(1) << "C" << qint64(11) << qint64(99) << ""
            << "" << qint64(1);
        QTest::newRow("branch without a number sends point of sale 0")
            << ri << consumer << qint64(-1) << "B" << qint64(6) << qint64(99) << ""
            << "" << qint64(0);
    }
    void derivesTheInvoice()
    {
        QFETCH(QString, company);
        QFETCH(QString, buyer);
        QFETCH(qint64, branchNumber);
        QFETCH(QString, letter);
        QFETCH(qint64, typeCode);
        QFETCH(qint64, documentType);
        QFETCH(QString, fieldLabel);
        QFETCH(QString, digits);
        QFETCH(qint64, pointOfSale);

        // -1 becomes nullopt, Bench then leaves the branch number unset, and the last row expects
        // 0 to be sent.
        Bench bench(company, branchNumber < 0 ? std::nullopt : std::optional<qint64>(branchNumber));
        // Nothing is derived before a choice. The label exists but is hidden, whereas the document
        // field is not there at all, so it is tested as a null pointer.
        QVERIFY(bench.sheet->invoiceTypeLabel()->isHidden());
        QVERIFY(!bench.sheet->documentField());
        bench.choose(buyer);
        QCOMPARE(bench.sheet->invoiceTypeLabel()->text(), QStringLiteral("Tipo de Factura: ") + letter);
        QVERIFY(!bench.sheet->invoiceTypeLabel()->isHidden());
        if (fieldLabel.isEmpty()) {
            QVERIFY(!bench.sheet->documentField());
        } else {
            QVERIFY(bench.sheet->documentField());
            QCOMPARE(bench.sheet->documentField()->label(), fieldLabel);
            bench.type(digits);
        }

        QSignalSpy finished(bench.sheet.get(), &ArgInvoiceWidget::finished);
        QVERIFY(bench.pressIssue());
        QCOMPARE(bench.issueRequests().size(), 1);
        const RecordedRequest sent = bench.issueRequests().first();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.header("user_role_id"), kRole.toUtf8());
        QCOMPARE(keysOf(sent.body),
                 (QStringList{"p_tipo_comprobante", "p_punto_venta", "p_tipo_documento_comprador",
                              "p_numero_documento_comprador", "p_order_id"}));
        const QJsonObject body = QJsonDocument::fromJson(sent.body).object();
        // toInteger(-1) gives -1 for a missing key or a value that is not a number. With the usual
        // default of 0, a missing p_punto_venta would pass the row that expects 0.
        QCOMPARE(body.value("p_tipo_comprobante").toInteger(-1), typeCode);
        QCOMPARE(body.value("p_punto_venta").toInteger(-1), pointOfSale);
        QCOMPARE(body.value("p_tipo_documento_comprador").toInteger(-1), documentType);
        // isDouble() is true for a JSON number and false for a string, so a document number sent
        // in quotes fails here.
        QVERIFY(body.value("p_numero_documento_comprador").isDouble());
        QCOMPARE(body.value("p_numero_documento_comprador").toInteger(-1),
                 digits.isEmpty() ? 0 : digits.toLongLong());
        QCOMPARE(body.value("p_order_id").toString(), kOrder);

        // Closed with the first row, its 64-bit numbers exact.
        QCOMPARE(finished.size(), 1);
        QVERIFY(bench.sheet->issuedInvoice());
        QCOMPARE(bench.sheet->issuedInvoice()->argInvoiceId(), QStringLiteral("inv-1"));
        QCOMPARE(bench.sheet->issuedInvoice()->cae(), qint64(71234567890123));
        QCOMPARE(bench.sheet->issuedInvoice()->cuit(), qint64(30712345679));
    }

    // The document number: digits only, at most eleven, checked only when issuing; nothing is sent
    // while it fails.
    void checksTheDocumentNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("error"); // empty: none
        QTest::newRow("nothing typed") << ""
                                       << ""
                                       << "Campo requerido";
        QTest::newRow("ten digits") << "2030405060"
                                    << "2030405060"
                                    << "El largo debe ser igual a 11.";
        QTest::newRow("one digit") << "2"
                                   << "2"
                                   << "El largo debe ser igual a 11.";
        // 21 keys but 11 digits: the letters go and 23456789123 is left. The limit must therefore
        // count the digits kept, not the keys pressed.
        QTest::newRow("letters are dropped") << "2o3o4o5o6o7o8o9o1o2o3"
                                             << "23456789123"
                                             << "";
        QTest::newRow("a twelfth digit cannot be typed") << "203040506071"
                                                         << "20304050607"
                                                         << "";
    }
    void checksTheDocumentNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, error);

        Bench bench(QStringLiteral("Responsable Inscripto"), 3);
        bench.choose(QStringLiteral("Monotributista"));
        bench.type(typed);
        QCOMPARE(bench.sheet->documentField()->text(), shown);
        // Not checked while typing.
        QVERIFY(!bench.sheet->documentField()->errorText());

        QVERIFY(bench.pressIssue());
        if (error.isEmpty()) {
            QVERIFY(!bench.sheet->documentField()->errorText());
            QCOMPARE(bench.issueRequests().size(), 1);
            const QJsonObject body = QJsonDocument::fromJson(bench.issueRequests().first().body).object();
            QCOMPARE(body.value("p_numero_documento_comprador").toInteger(), shown.toLongLong());
        } else {
            // value_or turns a missing error into empty text, so the comparison fails with both
            // texts shown instead of reading an empty optional.
            QCOMPARE(bench.sheet->documentField()->errorText().value_or(QString()), error);
            QVERIFY(bench.issueRequests().isEmpty());
            QVERIFY(!bench.sheet->issuedInvoice());
        }
        // A bad number is reported at the field, without a prompt; a missing condition, in the
        // next test, does raise one.
        QVERIFY(bench.session.prompts.errors.isEmpty());
    }

    void asksForAConditionFirst()
    {
        Bench bench(QStringLiteral("Responsable Inscripto"), 3);
        QVERIFY(bench.pressIssue());
        QCOMPARE(bench.session.prompts.errors.size(), 1);
        QCOMPARE(bench.session.prompts.errors.first().title, QStringLiteral("Campo requerido"));
        QCOMPARE(bench.session.prompts.errors.first().text,
                 QStringLiteral("Es necesario seleccionar una condición ante el impuesto del cliente."));
        QVERIFY(bench.issueRequests().isEmpty());
        QVERIFY(!bench.sheet->issuedInvoice());
    }

    // A new condition empties the number and derives the invoice again.
    void changingTheConditionEmptiesTheNumber()
    {
        Bench bench(QStringLiteral("Responsable Inscripto"), 3);
        bench.choose(QStringLiteral("Responsable Inscripto"));
        bench.type(QStringLiteral("30712345679"));
        // Both conditions give letter A and a CUIT field for this company, so the emptying must
        // come from the change itself and not from a different field type.
        bench.choose(QStringLiteral("Monotributista"));
        QCOMPARE(bench.sheet->documentField()->text(), QString());
        // The text is held in the model as well as in the field. Once the field is gone, below,
        // the model is where a leftover 307 would show.
        QCOMPARE(bench.sheet->model()->textFieldDocNroTextController.value(), QString());
        bench.type(QStringLiteral("307"));
        bench.choose(QStringLiteral("Consumidor Final"));
        QVERIFY(!bench.sheet->documentField());
        QCOMPARE(bench.sheet->invoiceTypeLabel()->text(), QStringLiteral("Tipo de Factura: B"));
        QCOMPARE(bench.sheet->model()->textFieldDocNroTextController.value(), QString());
    }

    // A refusal is shown by the error check; the sheet stays open with its input and can send
    // again. While the request runs the waiting text shows and the sheet cannot be closed.
    void refusalKeepsTheInput()
    {
        Bench bench(QStringLiteral("Responsable Inscripto"), 3);
        // The 300 ms delay keeps the request open while the waiting state is checked.
        bench.reply(400, R"({"code":"P0001","message":"La orden ya tiene una factura."})", 300);
        bench.choose(QStringLiteral("Responsable Inscripto"));
        bench.type(QStringLiteral("30712345679"));
        QVERIFY(!bench.sheet->showsWaiting());

        // Clicked directly, because pressIssue() would return after the loading ended and the
        // waiting state would have passed.
        QTest::mouseClick(bench.sheet->issueButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return bench.sheet->showsWaiting(); }, kPatience));
        QCOMPARE(bench.sheet->waitingLabel()->text(), QStringLiteral("Esperando confirmación de la AFIP..."));
        QVERIFY(!bench.sheet->closeButton()->isEnabled());
        QSignalSpy finished(bench.sheet.get(), &ArgInvoiceWidget::finished);
        // Should Escape ask about leaving, this would answer yes and close the sheet. The empty
        // finished and questions lists afterwards thus show that the key neither closed the sheet
        // nor asked.
        bench.session.prompts.confirmAnswer = true;
        QTest::keyClick(bench.sheet.get(), Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return !bench.sheet->issueButton()->isLoading(); }, kPatience));

        QVERIFY(finished.isEmpty());
        QVERIFY(bench.session.prompts.questions.isEmpty());
        QVERIFY(!bench.sheet->showsWaiting());
        QVERIFY(bench.sheet->closeButton()->isEnabled());
        QCOMPARE(bench.session.prompts.errors.size(), 1);
        QVERIFY2(bench.session.prompts.errors.first().text.contains(
                     QStringLiteral("La orden ya tiene una factura.")),
                 qPrintable(bench.session.prompts.errors.first().text));
        QCOMPARE(bench.sheet->model()->radioButtonValue(),
                 std::optional<QString>(QStringLiteral("Responsable Inscripto")));
        QCOMPARE(bench.sheet->documentField()->text(), QStringLiteral("30712345679"));
        QVERIFY(!bench.issueRequests().isEmpty());
        QCOMPARE(bench.issueRequests().last().answeredStatus, 400);

        bench.reply(200, kIssued);
        QVERIFY(bench.pressIssue());
        QCOMPARE(bench.issueRequests().size(), 2);
        QCOMPARE(finished.size(), 1);
        QVERIFY(bench.sheet->issuedInvoice());
    }

    // A success without the invoice cannot be printed: the user is told and the sheet stays open.
    void answerWithoutInvoiceStaysOpen()
    {
        Bench bench(QStringLiteral("Responsable Inscripto"), 3);
        // The status is a success but there is no first row to take the invoice from.
        bench.reply(200, "[]");
        bench.choose(QStringLiteral("Consumidor Final"));
        QSignalSpy finished(bench.sheet.get(), &ArgInvoiceWidget::finished);
        QVERIFY(bench.pressIssue());
        QCOMPARE(bench.issueRequests().size(), 1);
        QVERIFY(finished.isEmpty());
        QVERIFY(!bench.sheet->showsWaiting());
        QCOMPARE(bench.session.prompts.titles(), QStringList{"Error"});
    }

    // Closing: at once with nothing chosen; otherwise after "Hay información sin guardar".
    void closing_data()
    {
        QTest::addColumn<QString>("condition"); // empty: none chosen
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        QTest::newRow("nothing chosen closes at once") << ""
                                                       << "" << false << false << true;
        QTest::newRow("a condition chosen, stay") << "Consumidor Final"
                                                  << "" << false << true << false;
        QTest::newRow("a condition chosen, leave") << "Consumidor Final"
                                                   << "" << true << true << true;
        QTest::newRow("a number typed, stay") << "Monotributista"
                                              << "2030" << false << true << false;
    }
    void closing()
    {
        QFETCH(QString, condition);
        QFETCH(QString, typed);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closed);

        Bench bench(QStringLiteral("Responsable Inscripto"), 3);
        if (!condition.isEmpty())
            bench.choose(condition);
        if (!typed.isEmpty())
            bench.type(typed);
        // Set before the click, so the answer is ready when the question comes. In the first row
        // it is false, so a question asked there by mistake would also keep the sheet open.
        bench.session.prompts.confirmAnswer = answer;
        QSignalSpy finished(bench.sheet.get(), &ArgInvoiceWidget::finished);
        QTest::mouseClick(bench.sheet->closeButton(), Qt::LeftButton);
        // Waits for whichever comes first, the close or the question, as the rows differ in which
        // of them occurs.
        QVERIFY(QTest::qWaitFor(
            [&] { return !finished.isEmpty() || !bench.session.prompts.questions.isEmpty(); }, kPatience));
        QCOMPARE(bench.session.prompts.questions.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(bench.session.prompts.questions.first().title,
                     QStringLiteral("Hay información sin guardar"));
            QCOMPARE(bench.session.prompts.questions.first().text,
                     QStringLiteral("¿Quieres salir de todos modos?"));
            QCOMPARE(bench.sheet->model()->confirmExitAnswer, std::optional<bool>(answer));
        }
        QCOMPARE(finished.size(), closed ? 1 : 0);
        QVERIFY(!bench.sheet->issuedInvoice());
        QVERIFY(bench.issueRequests().isEmpty());
    }
};

// The .moc include that follows belongs to this class: it is declared in a .cpp file, so the code
// moc generates for Q_OBJECT has to be compiled in here.
VELMORA_TEST(TestArgInvoiceSheet)
#include "tst_arg_invoice_sheet.moc"
