// A paid order invoiced through the real sheet against the stand-in's simulated tax authority,
// and the invoice ticket printed afterwards; refusals change nothing in the stand-in's database.
#include "actions/cache_actions.h"
#include "actions/role_actions.h"
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/api_requests/api_calls/company_settings_group.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/app_settings.h"
#include "kit/controls/corvane_choice_chips.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/print/ticket_print_sink.h"
#include "sales_setup.h"
#include "screens/orders/arg_invoice_widget.h"
#include "screens/orders/invoice_issuing.h"
#include "support/kept_tickets.h"
#include "support/patience.h"
#include "support/pdf_tools.h"
#include "support/test_main.h"
#include "support/test_session.h"
#include "test_backend.h"
#include "ui/tickets/print_arg_ticket.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QRandomGenerator>
#include <QTest>

#include <memory>

using namespace flows;
using namespace velmora::test;

namespace {

// Takes paid orders through issuing and printing against a running backend and compares the
// outcome with the rows stored there. initTestCase prepares a company with tax data, a branch and
// a signed-in session, which the tests share along with one window. A test creates its own order,
// starts issueFrom without awaiting it, works the sheet that opens in the window and lets the
// event loop run until Run reports the end. For a refused attempt, snapshots of the stored rows
// from before and after must be equal, byte for byte.
const QString kConsumer = QStringLiteral("Consumidor Final");

// One run of the order screens' invoice road, whose end the test waits for.
struct Run {
    // Tells a road still running from one that ended without an invoice, since invoice is empty in
    // both cases.
    bool done = false;
    std::optional<ArgInvoicesStruct> invoice;
};

// Runs up to its first suspension when called, then continues from the event loop. The coroutine
// holds its own order and sink; session, window and run are plain pointers, so what they point to
// must live until done is set.
QCoro::Task<> issueFrom(CvSession *session, QWidget *window, OrdersStruct order,
                        std::shared_ptr<TicketPrintSink> sink, Run *run)
{
    run->invoice = co_await issueInvoiceAndPrint(*session, window, std::move(order), std::move(sink));
    run->done = true;
}

} // namespace

class TestInvoiceEndToEnd final : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests, and Qt Test skips them if it fails, so they can rely on the
    // members filled here.
    void initTestCase()
    {
        QVERIFY2(standInRunning(), "the local_backend fixture is not running");
        m_company = registerCompany(QStringLiteral("factura"));
        QVERIFY2(m_company.error.isEmpty(), qPrintable(m_company.error));
        // 307 plus eight random digits, from 10000000 up to 99999998, makes eleven: 12345678 gives
        // 30712345678.
        m_cuit = QStringLiteral("307%1").arg(QRandomGenerator::global()->bounded(10000000, 99999999));
        // The tax situation stored here is the one the backend holds voucher types against. The
        // second test changes the application's cached copy and leaves this one alone.
        const PatchCompanyCompleteCall::Args tax{.supabaseAccessToken = m_company.owner.token,
                                                 .companyId = m_company.companyId,
                                                 .companyName = QStringLiteral("Parrilla Don Facundo"),
                                                 .address = QStringLiteral("Calle 1"),
                                                 .description = QStringLiteral("Parrilla"),
                                                 .taxIdentification = m_cuit,
                                                 .userRoleId = m_company.ownerUserRoleId,
                                                 .startOfActivities = QStringLiteral("2020-01-01"),
                                                 .legalName = QStringLiteral("Don Facundo S.R.L."),
                                                 .taxSituation = QStringLiteral("Responsable Inscripto"),
                                                 .grossIncomeNumber = QStringLiteral("901-1")};
        QVERIFY2(run(CompanySettingsGroup::patchCompanyCompleteCall, tax).succeeded(), "tax data");
        m_place = populatedBranch(m_company, QStringLiteral("Salón comedor"), 2);
        QVERIFY2(m_place.error.isEmpty(), qPrintable(m_place.error));
        m_methods = paymentMethods(m_company.owner.token, m_company.companyId);
        QVERIFY(!m_methods.cash.isEmpty());

        // The application's session, signed in as the owner and working in the new branch, its
        // lists synchronised as after choosing the branch.
        const TestBackend &backend = TestBackend::instance();
        m_session->setBackend(backend.apiUrl, backend.anonKey);
        AppSettings settings;
        // The same address is passed to argInvoiceQrText() when the printed QR code is checked, so
        // the two have to change together.
        settings.setValue(QStringLiteral("taxAuthorityQrUrl"), QStringLiteral("https://www.afip.gob.ar"));
        settings.setValue(QStringLiteral("productWebsiteUrl"), QStringLiteral("https://velmora.example"));
        m_session->setSettings(settings);
        runSync(m_session->auth().signIn(m_company.owner.userId, m_company.owner.token, std::nullopt,
                                         std::nullopt, std::nullopt));
        const auto role = UserRolesStruct::maybeFromMap(
            readRows(m_company.owner.token, "/USER_ROLES?user_role_id=eq." + m_place.userRoleId).at(0));
        QVERIFY(role);
        CvAppState &state = m_session->appState();
        // Sets just the role and the branch id. The tax situation and branch number compared below
        // are not set here, so they show that the two calls after this filled in the rest.
        state.update([&] {
            CurrentCompanyStruct selection;
            selection.setUserRole(*role);
            BranchesStruct branch;
            branch.setBranchId(m_place.branchId);
            selection.setBranch(branch);
            state.setCurrentCompany(selection);
        });
        runSync(cacheManager(*m_session));
        runSync(updateCurrentCompany(*m_session, *role));
        QCOMPARE(state.currentCompany().company().taxSituation(), QStringLiteral("Responsable Inscripto"));
        QCOMPARE(state.currentCompany().branch().branchNumber(), qint64(2));
        QCOMPARE(m_session->currentUserRoleId(), m_place.userRoleId);

        // openSheet() searches this window and waits for isVisible(), which for a plain child
        // widget needs the window to be shown.
        m_window.resize(1000, 760);
        m_window.show();
    }

    void cleanupTestCase() { m_window.hide(); }

    // Close and pay an order, issue invoice B to a final consumer through the sheet, and print its
    // ticket. A second invoice for the same order is refused and changes nothing.
    void issuesInvoiceBAndPrintsIt()
    {
        const QString orderId = paidOrder();
        QVERIFY(!orderId.isEmpty());
        const OrdersStruct order = readOrder(orderId);
        QCOMPARE(order.total(), 13100.0);
        m_session.prompts.errors.clear();

        const auto sink = std::make_shared<KeptTickets>();
        Run first;
        // Not awaited: the call returns at the first suspension, and the test then plays the user
        // in the sheet while the event loop moves the coroutine on.
        auto running = issueFrom(m_session.session.get(), &m_window, order, sink, &first);
        ArgInvoiceWidget *sheet = openSheet();
        QVERIFY(sheet);
        choose(sheet, kConsumer);
        QCOMPARE(sheet->invoiceTypeLabel()->text(), QStringLiteral("Tipo de Factura: B"));
        QTest::mouseClick(sheet->issueButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return first.done; }, kPatience));
        QVERIFY2(m_session.prompts.errors.isEmpty(), qPrintable(m_session.prompts.errors.value(0).text));

        // The invoice the stand-in stored, linked to the order.
        QVERIFY(first.invoice);
        const ArgInvoicesStruct &invoice = *first.invoice;
        QCOMPARE(invoice.tipoComprobante(), qint64(6));
        QCOMPARE(invoice.tipoDocumentoComprador(), qint64(99));
        QCOMPARE(invoice.numeroDocumentoComprador(), qint64(0));
        QCOMPARE(invoice.puntoVenta(), qint64(2));
        QCOMPARE(invoice.cuit(), m_cuit.toLongLong());
        QCOMPARE(invoice.importeTotal(), 13100.0);
        // The bound is thirteen nines, so the code must have at least fourteen digits.
        QVERIFY(invoice.cae() > 9999999999999LL);
        const QString token = m_company.owner.token;
        // The link has two steps: the order names an ORDER_INVOICES row, and that row names the
        // ARG_INVOICES row.
        const QString link = readOrderRow(orderId).value(QStringLiteral("order_invoice_id")).toString();
        QVERIFY(!link.isEmpty());
        QCOMPARE(idAt(token, "/ORDER_INVOICES?order_invoice_id=eq." + link, "arg_invoice_id"),
                 invoice.argInvoiceId());
        // Counts the branch's invoices over the whole run; 1 holds because the tests in this class
        // issue one invoice between them.
        const QJsonArray stored = readRows(token, "/ARG_INVOICES?branch_id=eq." + m_place.branchId);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.at(0).toObject().value(QStringLiteral("cae")).toInteger(), invoice.cae());

        // One ticket: the invoice of this order.
        QCOMPARE(sink->printed.size(), 1);
        const tickets_test::PdfTools pdf;
        const QStringList lines = pdf.lines(sink->printed.first());
        const QString number = QStringLiteral("Factura B 2-") + QString::number(invoice.numeroComprobante());
        // contains() on the list compares whole lines, so a label with the right start but a
        // different value fails. The filter() calls below look for a part of a line instead.
        for (const QString &expected :
             {QStringLiteral("Parrilla Don Facundo"), QStringLiteral("C.U.I.T: ") + m_cuit, number,
              QStringLiteral("Consumidor Final: 0"), QStringLiteral("Sector: Salón"),
              QStringLiteral("Mozo: Paula Mesa: ") + QString::number(m_tableNumber),
              QStringLiteral("Total $13,100"), QStringLiteral("CAE: ") + QString::number(invoice.cae())})
            QVERIFY2(lines.contains(expected),
                     qPrintable(expected + QStringLiteral(" not in:\n") + lines.join('\n')));
        QVERIFY2(lines.filter(QStringLiteral("Milanesa con papas")).size() == 1,
                 qPrintable(lines.join('\n')));
        QVERIFY2(!lines.filter(QStringLiteral("IVA 21%")).size(), "an invoice B shows no VAT lines");
        // The expected text is built by argInvoiceQrText() from the invoice received, so this
        // shows that the PDF holds one readable code for this invoice, not that the text itself is
        // put together correctly.
        QCOMPARE(pdf.qrCodes(sink->printed.first()),
                 QStringList{argInvoiceQrText(QStringLiteral("https://www.afip.gob.ar"), invoice)});

        // The same order again: refused by the tax authority's stand-in, the sheet stays open with
        // what was chosen, and nothing changes.
        const QByteArray before = snapshots(orderId);
        Run second;
        auto again = issueFrom(m_session.session.get(), &m_window, order, sink, &second);
        sheet = openSheet();
        QVERIFY(sheet);
        choose(sheet, kConsumer);
        QTest::mouseClick(sheet->issueButton(), Qt::LeftButton);
        // The test cannot wait for done here: after a refusal the sheet stays open and the
        // coroutine stays suspended, so the prompt is the sign that the answer came.
        QVERIFY(QTest::qWaitFor([&] { return !m_session.prompts.errors.isEmpty(); }, kPatience));
        QVERIFY2(
            m_session.prompts.errors.first().text.contains(QStringLiteral("La orden ya tiene una factura.")),
            qPrintable(m_session.prompts.errors.first().text));
        // The close button is disabled while a request runs, so a click to leave before the
        // loading ends would have no effect.
        QVERIFY(QTest::qWaitFor([&] { return !sheet->issueButton()->isLoading(); }, kPatience));
        QVERIFY(!second.done);
        QCOMPARE(sheet->model()->radioButtonValue(), std::optional<QString>(kConsumer));
        leave(sheet);
        // Leaving lets the coroutine finish. This must happen before the test returns, because the
        // coroutine still points at second, a local variable.
        QVERIFY(QTest::qWaitFor([&] { return second.done; }, kPatience));
        QVERIFY(!second.invoice);
        QCOMPARE(sink->printed.size(), 1);
        QCOMPARE(snapshots(orderId), before);
    }

    // A company whose cached tax situation no longer matches the backend's derives a voucher type
    // the backend's tax situation forbids: refused, and nothing changes.
    void refusesAVoucherTypeTheTaxSituationForbids()
    {
        const QString orderId = paidOrder();
        QVERIFY(!orderId.isEmpty());
        const OrdersStruct order = readOrder(orderId);
        m_session.prompts.errors.clear();
        CvAppState &state = m_session->appState();
        // Changes the application's state and not the backend, which still holds Responsable
        // Inscripto. The company is copied, altered and set back so that its other fields survive.
        state.updateCurrentCompanyStruct([](CurrentCompanyStruct &current) {
            CompaniesStruct company = current.company();
            company.setTaxSituation(QStringLiteral("Monotributista"));
            current.setCompany(company);
        });
        const QByteArray before = snapshots(orderId);

        const auto sink = std::make_shared<KeptTickets>();
        Run attempt;
        auto running = issueFrom(m_session.session.get(), &m_window, order, sink, &attempt);
        ArgInvoiceWidget *sheet = openSheet();
        QVERIFY(sheet);
        choose(sheet, kConsumer);
        // C shows that the sheet took the cached value; the stored situation would have given B,
        // as in the test above.
        QCOMPARE(sheet->invoiceTypeLabel()->text(), QStringLiteral("Tipo de Factura: C"));
        QTest::mouseClick(sheet->issueButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !m_session.prompts.errors.isEmpty(); }, kPatience));
        QVERIFY2(m_session.prompts.errors.first().text.contains(QStringLiteral(
                     "El tipo de comprobante no corresponde a la condición fiscal de la empresa.")),
                 qPrintable(m_session.prompts.errors.first().text));
        QVERIFY(QTest::qWaitFor([&] { return !sheet->issueButton()->isLoading(); }, kPatience));
        leave(sheet);
        QVERIFY(QTest::qWaitFor([&] { return attempt.done; }, kPatience));
        QVERIFY(!attempt.invoice);
        QVERIFY(sink->printed.isEmpty());
        QCOMPARE(snapshots(orderId), before);
        QVERIFY(readOrderRow(orderId).value(QStringLiteral("order_invoice_id")).isNull());

        // The session is shared by the tests of this class, so the value loaded in initTestCase is
        // put back.
        state.updateCurrentCompanyStruct([](CurrentCompanyStruct &current) {
            CompaniesStruct company = current.company();
            company.setTaxSituation(QStringLiteral("Responsable Inscripto"));
            current.setCompany(company);
        });
    }

private:
    // A table order of two sodas and a milanesa (13,100), closed and paid in cash through the
    // application's calls; its id, or empty on failure.
    QString paidOrder()
    {
        ApiManager &api = m_session->api();
        const QString orderId = tableOrder(api, m_place, m_place.tableId, /*close=*/true);
        if (orderId.isEmpty())
            return {};
        PayOrderCall::Args pay;
        pay.pOrderPaymentMethodsJson = QList<OrderedJson>{payment(m_methods.cash, 13100.0)};
        pay.pCashRegisterId = m_place.hallRegister;
        pay.pOrderId = orderId;
        pay.userRoleId = m_place.userRoleId;
        const ApiCallResponse paid = runSync(OrdersGroup::payOrderCall.call(api, pay));
        // Logs the answer and returns an empty id, which the callers check. QVERIFY cannot be used
        // here, because on failure it returns without a value.
        if (!paid.succeeded()) {
            qWarning() << describe(paid);
            return {};
        }
        // A side result for the ticket check: the line with Mesa is compared with m_tableNumber,
        // so paidOrder() has to run first.
        m_tableNumber = readRows(m_company.owner.token, "/TABLES?table_id=eq." + m_place.tableId)
                            .at(0)
                            .toObject()
                            .value(QStringLiteral("table_number"))
                            .toInteger();
        return orderId;
    }

    QJsonObject readOrderRow(const QString &orderId) const
    {
        return readRows(m_company.owner.token, "/ORDERS?order_id=eq." + orderId).at(0).toObject();
    }
    OrdersStruct readOrder(const QString &orderId) const
    {
        return OrdersStruct::maybeFromMap(readOrderRow(orderId)).value_or(OrdersStruct());
    }

    // The order's row and every invoice and invoice link of the branch.
    QByteArray snapshots(const QString &orderId) const
    {
        const QString token = m_company.owner.token;
        // Both invoice queries are sorted by id, so equal content gives equal bytes whatever order
        // the rows would otherwise come in. The order query needs no sorting, as it asks for one
        // id.
        return snapshot(token, "/ORDERS?order_id=eq." + orderId) +
               snapshot(token, "/ARG_INVOICES?branch_id=eq." + m_place.branchId + "&order=arg_invoice_id") +
               snapshot(token,
                        "/ORDER_INVOICES?branch_id=eq." + m_place.branchId + "&order=order_invoice_id");
    }

    ArgInvoiceWidget *openSheet()
    {
        // Stays null if no sheet turns up within kPatience; the wait's own result is dropped
        // because callers test the pointer. The search is repeated on each pass, since the sheet
        // may not exist until the event loop has run.
        ArgInvoiceWidget *sheet = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                sheet = m_window.findChild<ArgInvoiceWidget *>();
                return sheet && sheet->isVisible();
            },
            kPatience);
        return sheet;
    }

    static void choose(ArgInvoiceWidget *sheet, const QString &condition)
    {
        QTest::mouseClick(
            sheet->conditionGroup()->optionRow(ArgInvoiceModel::conditions().indexOf(condition)),
            Qt::LeftButton, {}, QPoint(8, 16));
    }

    // The close button, answering "Hay información sin guardar" with leaving.
    void leave(ArgInvoiceWidget *sheet)
    {
        // Set before the click, so the answer is ready when the question comes. It does come,
        // because both callers have chosen a condition.
        m_session.prompts.confirmAnswer = true;
        QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    }

    Company m_company;
    Place m_place;
    Methods m_methods;
    QString m_cuit;
    qint64 m_tableNumber = 0;
    // Declared before m_window and so destroyed after it: the session outlives the window and the
    // sheets inside it that were built on this session.
    TestSession m_session;
    QWidget m_window;
};

VELMORA_TEST(TestInvoiceEndToEnd)
#include "tst_invoice_end_to_end.moc"
