/*
 * Tests the control ticket, the one a customer checks before the invoice is made. The first part
 * builds the PDF directly and compares its lines, its width and its page count with what the order
 * and the paper preference call for. The second part runs the whole print through the recording
 * sink, where an outcome is injected or a cached row is made unfindable, and looks at what was
 * handed over and what was reported. Each test builds its own fixture, so recorded prints and
 * reports do not carry over.
 */
#include "support/pdf_tools.h"
#include "support/test_main.h"
#include "ticket_fixture.h"
#include "ui/tickets/print_control_ticket.h"

#include <QTest>

using namespace tickets_test;

namespace {

const QString kControlMessage = QStringLiteral("Hubo un problema al generar/imprimir el ticket de control.");

// The complete text for the fixture's order, in printing order; the other tests derive their
// expectations from it. The date is the payment time, 18:30:15 UTC shown as local 15:30:15. Each
// item takes two lines, the second with quantity and unit price: 3000 / 2 gives "2 x $1,500".
const QStringList kOrderWithDiscounts{
    "Café Sur",
    "05/03/26 15:30:15",
    "Sector: Salón",
    "Mozo: Juan Mesa: 7",
    "Pizza - Muzzarella $3,000",
    "2 x $1,500",
    "Agua sin gas $800.5",
    "1 x $800.5",
    "Subtotal $3,800.5",
    "Descuentos:",
    "Descuento por Monto Fijo -$100",
    "Descuento por Porcentaje -10% ( -$380.05 )",
    "Descuento por Fidelización -$50",
    "Total $3,270.45",
    "Revise su pedido así le preparamos la factura.",
    "Desarrollado por",
    "velmora.example",
};

// Hands out an altered copy, so a row differs from the standard order just in what its lambda
// sets.
OrdersStruct changed(const std::function<void(OrdersStruct &)> &change)
{
    OrdersStruct order = TicketFixture::order();
    change(order);
    return order;
}

} // namespace

class TestControlTicket final : public QObject
{
    Q_OBJECT

private slots:
    void printsEveryLineOfAnOrderWithDiscounts()
    {
        TicketFixture fixture;
        const TicketPdf pdf = controlTicketPdf(*fixture.state, fixture.settings, TicketFixture::order(),
                                               TicketFixture::items());
        QVERIFY2(pdf.ok(), qPrintable(pdf.error));
        PdfTools tools;
        QCOMPARE(tools.lines(pdf.bytes), kOrderWithDiscounts);
        QCOMPARE(tools.page(pdf.bytes).pages, 1);
    }

    // Each case replaces lines of the full ticket: `removed` go, `added` stand in their place.
    void linesFollowTheOrder_data()
    {
        QTest::addColumn<OrdersStruct>("order");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QStringList>("added");
        QTest::newRow("no table: the waiter alone")
            << changed([](OrdersStruct &o) { o.setTableId(std::nullopt); })
            << QStringList{"Mozo: Juan Mesa: 7"} << QStringList{"Mozo: Juan"};
        // An absent discount and one of 0 count alike as no discount, and the heading goes with
        // the rows. The total line is not among the removed ones: it still reads $3,270.45, the
        // total stored in the order, not one worked out again from the subtotal.
        QTest::newRow("no discount: the total follows the rule")
            << changed([](OrdersStruct &o) {
                   o.setDiscountAmount(std::nullopt);
                   o.setDiscountPercentage(0.0);
                   o.setDiscountPercentageAmount(std::nullopt);
                   o.setDiscountBalance(0.0);
               })
            << QStringList{"Descuentos:", "Descuento por Monto Fijo -$100",
                           "Descuento por Porcentaje -10% ( -$380.05 )", "Descuento por Fidelización -$50"}
            << QStringList{};
        // The percentage is still 10, which is enough for the heading "Descuentos:", but its row
        // also needs an amount other than 0.
        QTest::newRow("percentage without its amount: the heading without the row")
            << changed([](OrdersStruct &o) {
                   o.setDiscountAmount(0.0);
                   o.setDiscountPercentageAmount(0.0);
                   o.setDiscountBalance(0.0);
               })
            << QStringList{"Descuento por Monto Fijo -$100", "Descuento por Porcentaje -10% ( -$380.05 )",
                           "Descuento por Fidelización -$50"}
            << QStringList{};
        // Without a payment time the closing time takes over: 18:00:00 UTC prints as 15:00:00.
        QTest::newRow("closed but not paid: the closing time")
            << changed([](OrdersStruct &o) { o.setPaidAt(std::nullopt); }) << QStringList{"05/03/26 15:30:15"}
            << QStringList{"05/03/26 15:00:00"};
        // An empty payment text counts as absent, just like a missing one. The date line then has
        // no text, so nothing of it appears among the lines read from the PDF.
        QTest::newRow("neither paid nor closed: an empty date line") << changed([](OrdersStruct &o) {
            o.setPaidAt(QString());
            o.setClosingAt(std::nullopt);
        }) << QStringList{"05/03/26 15:30:15"} << QStringList{};
    }
    void linesFollowTheOrder()
    {
        QFETCH(OrdersStruct, order);
        QFETCH(QStringList, removed);
        QFETCH(QStringList, added);
        TicketFixture fixture;
        const TicketPdf pdf =
            controlTicketPdf(*fixture.state, fixture.settings, order, TicketFixture::items());
        QVERIFY2(pdf.ok(), qPrintable(pdf.error));

        QStringList expected = kOrderWithDiscounts;
        // The position is taken before anything is removed, since afterwards the line can no
        // longer be found. For the order without a table it is 3: the old line leaves index 3 and
        // "Mozo: Juan" is inserted there.
        const qsizetype at = expected.indexOf(removed.constFirst());
        for (const QString &line : removed)
            QVERIFY(expected.removeOne(line));
        // Adding i keeps several added lines in the order given.
        for (qsizetype i = 0; i < added.size(); ++i)
            expected.insert(at + i, added[i]);
        QCOMPARE(PdfTools().lines(pdf.bytes), expected);
    }

    // The order keeps its discount percentage from 0 to 100, as the discount dialog writes it.
    void percentageDiscountPrintsAsTheOrderSheetShowsIt_data()
    {
        QTest::addColumn<double>("percentage");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("line");
        QTest::newRow("10") << 10.0 << 380.05 << "Descuento por Porcentaje -10% ( -$380.05 )";
        // The percentage is rounded to a whole number for display, with the half going up, but the
        // amount is printed from its own field: 12.5% of 3800.5 is 475.06, not the 494.07 that 13%
        // would give.
        QTest::newRow("12.5 rounds to 13") << 12.5 << 475.06 << "Descuento por Porcentaje -13% ( -$475.06 )";
        QTest::newRow("1") << 1.0 << 38.01 << "Descuento por Porcentaje -1% ( -$38.01 )";
        QTest::newRow("100") << 100.0 << 3800.5 << "Descuento por Porcentaje -100% ( -$3,800.5 )";
    }
    void percentageDiscountPrintsAsTheOrderSheetShowsIt()
    {
        QFETCH(double, percentage);
        QFETCH(double, amount);
        QFETCH(QString, line);
        TicketFixture fixture;
        const OrdersStruct order = changed([&](OrdersStruct &o) {
            o.setDiscountPercentage(percentage);
            o.setDiscountPercentageAmount(amount);
        });
        const TicketPdf pdf =
            controlTicketPdf(*fixture.state, fixture.settings, order, TicketFixture::items());
        QVERIFY2(pdf.ok(), qPrintable(pdf.error));
        const QStringList lines = PdfTools().lines(pdf.bytes);
        // The order's total is not adjusted to the changed discount, so just this line is looked
        // for. On failure all lines are shown.
        QVERIFY2(lines.contains(line), qPrintable(lines.join(QLatin1Char('\n'))));
    }

    void paperWidthComesFromThePreference_data()
    {
        QTest::addColumn<std::optional<qint64>>("preference");
        QTest::addColumn<double>("points");
        // Points are millimetres × 72 / 25.4, rounded here to two decimals: 58 mm gives 164.41 and
        // 80 mm gives 226.77.
        QTest::newRow("58 mm") << std::optional<qint64>(58) << 164.41;
        QTest::newRow("80 mm") << std::optional<qint64>(80) << 226.77;
        // Neither an absent preference nor a 0 is taken as a width; both fall back to 80 mm.
        QTest::newRow("absent: 80 mm") << std::optional<qint64>() << 226.77;
        QTest::newRow("0: 80 mm") << std::optional<qint64>(0) << 226.77;
    }
    void paperWidthComesFromThePreference()
    {
        QFETCH(std::optional<qint64>, preference);
        QFETCH(double, points);
        TicketFixture fixture;
        fixture.setPaperWidth(preference);
        const TicketPdf pdf = controlTicketPdf(*fixture.state, fixture.settings, TicketFixture::order(),
                                               TicketFixture::items());
        QVERIFY2(pdf.ok(), qPrintable(pdf.error));
        const PdfPage page = PdfTools().page(pdf.bytes);
        QCOMPARE(page.pages, 1);
        // The tolerance covers the rounding of the expected value, since 80 mm is 226.7717 points.
        QVERIFY2(std::abs(page.width - points) < 0.01, qPrintable(QString::number(page.width)));
    }

    void printsThroughTheSinkAndReportsOnlyFailures_data()
    {
        QTest::addColumn<TicketPrintOutcome>("outcome");
        QTest::addColumn<QString>("report");
        QTest::newRow("printed") << TicketPrintOutcome::printed() << QString();
        // Closing the dialog is the user's choice, so it has no report, just like a successful
        // print.
        QTest::newRow("dialog closed without printing") << TicketPrintOutcome::cancelled() << QString();
        // The text ends at "Order: " because the test appends the order's own text to it.
        QTest::newRow("printer failed")
            << TicketPrintOutcome::failed(QStringLiteral("the printer is out of paper"))
            << QStringLiteral("Error: the printer is out of paper Order: ");
    }
    void printsThroughTheSinkAndReportsOnlyFailures()
    {
        QFETCH(TicketPrintOutcome, outcome);
        QFETCH(QString, report);
        TicketFixture fixture;
        fixture.sink.answer = outcome;
        // The warning is expected for the failing printer alone, and the test fails if it does not
        // come.
        if (!report.isEmpty())
            QTest::ignoreMessage(QtWarningMsg,
                                 "Error generating or printing PDF: the printer is out of paper");
        velmora::test::runSync(printControlTicket(*fixture.state, fixture.settings, TicketFixture::order(),
                                                  TicketFixture::items(), fixture.sink,
                                                  fixture.failures.reporter()));

        // The document is complete before it is handed over.
        QCOMPARE(fixture.sink.printed.size(), 1);
        QCOMPARE(PdfTools().lines(fixture.sink.printed.constFirst()), kOrderWithDiscounts);
        if (report.isEmpty()) {
            QVERIFY(fixture.failures.reports.isEmpty());
        } else {
            QCOMPARE(fixture.failures.reports.size(), 1);
            QCOMPARE(fixture.failures.reports[0].first, report + TicketFixture::order().toString());
            QCOMPARE(fixture.failures.reports[0].second, kControlMessage);
        }
    }

    void missingCachedRowIsReportedInsteadOfPrinted_data()
    {
        QTest::addColumn<OrdersStruct>("order");
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("failure");
        const QString v1 = QStringLiteral("v1");
        // Each row breaks one link in the chain of lookups, and the message must name the table,
        // the key and the id that was not found. v1 is in the cache, so in the rows that use it
        // the order itself is the cause.
        QTest::newRow("sector") << changed([](OrdersStruct &o) { o.setSectorId(QStringLiteral("s9")); }) << v1
                                << QStringLiteral("no cached sector has sector_id 's9'");
        QTest::newRow("creator's user role")
            << changed([](OrdersStruct &o) { o.setCreatedBy(QStringLiteral("ur9")); }) << v1
            << QStringLiteral("no cached user role has user_role_id 'ur9'");
        // The role ur2 exists, so this lookup passes the role and fails one step later, on the
        // user it names.
        QTest::newRow("user of the role")
            << changed([](OrdersStruct &o) { o.setCreatedBy(QStringLiteral("ur2")); }) << v1
            << QStringLiteral("no cached user has user_id 'u-gone'");
        QTest::newRow("table") << changed([](OrdersStruct &o) { o.setTableId(QStringLiteral("t9")); }) << v1
                               << QStringLiteral("no cached table has table_id 't9'");
        QTest::newRow("item's variant")
            << TicketFixture::order() << QStringLiteral("v9")
            << QStringLiteral("no cached product variant has product_variant_id 'v9'");
        // The variant v3 is found, but the product it belongs to is not.
        QTest::newRow("variant's product") << TicketFixture::order() << QStringLiteral("v3")
                                           << QStringLiteral("no cached product has product_id 'p-gone'");
    }
    void missingCachedRowIsReportedInsteadOfPrinted()
    {
        QFETCH(OrdersStruct, order);
        QFETCH(QString, variant);
        QFETCH(QString, failure);
        TicketFixture fixture;
        QList<SubOrderItemsStruct> items = TicketFixture::items();
        // Added after the two regular items, so an unknown variant must fail the ticket even when
        // the items before it resolve.
        items.append(SubOrderItemsStruct({.productVariantId = variant, .quantity = 1}));

        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("Error generating or printing PDF: ") + failure));
        velmora::test::runSync(printControlTicket(*fixture.state, fixture.settings, order, items,
                                                  fixture.sink, fixture.failures.reporter()));

        // The ticket is given up as a whole: no partial document reaches the sink, and the failure
        // is reported once.
        QVERIFY(fixture.sink.printed.isEmpty());
        QCOMPARE(fixture.failures.reports.size(), 1);
        QCOMPARE(fixture.failures.reports[0].first,
                 QStringLiteral("Error: ") + failure + QStringLiteral(" Order: ") + order.toString());
        QCOMPARE(fixture.failures.reports[0].second, kControlMessage);
    }
};

VELMORA_TEST(TestControlTicket)
#include "tst_control_ticket.moc"
