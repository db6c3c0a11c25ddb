/*
 * Checks the loyalty ticket in two stages: the PDF built from the company state, the settings and
 * an order, and the printing of it. The building tests read the page back as text and QR links for
 * paid, unpaid and unnumbered orders, and with no usable web address. The printing tests pass the
 * fixture's sink and failure reporter, and expect the ticket in the first or a report in the
 * second. Each test makes its own fixture, so changes to its paper, company or settings do not
 * carry over.
 */
#include "support/pdf_tools.h"
#include "support/test_main.h"
#include "ticket_fixture.h"
#include "ui/tickets/print_loyalty_ticket.h"

#include <QDateTime>
#include <QTest>

using namespace tickets_test;

namespace {

// Expected as the second part of a failure report, next to the technical text in the first.
const QString kLoyaltyMessage =
    QStringLiteral("Hubo un problema al generar/imprimir el ticket de fidelización.");
// Shared by the expected texts and by the test that wants it absent, so both follow the same
// wording.
const QString kInvitation =
    QStringLiteral("Escanea el código QR para agregar tu regalo en tu cuenta de Velmora.");

// The ticket's text as one line: the sentences wrap differently on each paper width.
QString flowingText(const QByteArray &pdf)
{
    // One space stands in for each line break, so expected texts are written with single spaces
    // and hold for 58 mm and 80 mm alike.
    return PdfTools().lines(pdf).join(u' ');
}

} // namespace

class TestLoyaltyTicket final : public QObject
{
    Q_OBJECT

private slots:
    void printsTheRedeemTicket_data()
    {
        QTest::addColumn<OrdersStruct>("order");
        QTest::addColumn<std::optional<qint64>>("minutes");
        QTest::addColumn<qint64>("paper");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("link");
        // Starts with a space because it follows the deadline sentence, where the joined lines
        // have one.
        const QString footer = QStringLiteral(" Desarrollado por velmora.example");
        QTest::newRow("paid order on 80 mm")
            << TicketFixture::order() << std::optional<qint64>(30) << 80LL
            << QStringLiteral("Café Sur 05/03/26 15:30:15 ") + kInvitation +
                   QStringLiteral(" Tienes un plazo de 30 minutos para canjear la orden.") + footer
            << QStringLiteral("https://velmora.example/redeem?order_id=o-1");
        // Both gaps are tolerated: without a payment time the date line is left out and the
        // invitation follows the name directly, and an unset redemption time prints as 0 minutes.
        QTest::newRow("no redemption time, no payment, on 58 mm")
            << OrdersStruct({.orderId = QStringLiteral("o-2")}) << std::optional<qint64>() << 58LL
            << QStringLiteral("Café Sur ") + kInvitation +
                   QStringLiteral(" Tienes un plazo de 0 minutos para canjear la orden.") + footer
            << QStringLiteral("https://velmora.example/redeem?order_id=o-2");
        // A missing id does not suppress the code; the link just ends at the equals sign. The
        // payment time of 18:30:15 UTC is expected as 15:30:15, so the ticket shows a clock three
        // hours behind UTC.
        QTest::newRow("no order id: nothing after the equals sign")
            << OrdersStruct({.paidAt = QStringLiteral("2026-03-05T18:30:15Z")}) << std::optional<qint64>(15)
            << 80LL
            << QStringLiteral("Café Sur 05/03/26 15:30:15 ") + kInvitation +
                   QStringLiteral(" Tienes un plazo de 15 minutos para canjear la orden.") + footer
            << QStringLiteral("https://velmora.example/redeem?order_id=");
    }
    void printsTheRedeemTicket()
    {
        QFETCH(OrdersStruct, order);
        QFETCH(std::optional<qint64>, minutes);
        QFETCH(qint64, paper);
        QFETCH(QString, text);
        QFETCH(QString, link);
        TicketFixture fixture;
        fixture.setPaperWidth(paper);
        fixture.state->updateCurrentCompanyStruct([minutes](CurrentCompanyStruct &current) {
            // This is a copy, so the new time reaches the state only through setCompany below.
            CompaniesStruct company = current.company();
            company.setTimeToRedeem(minutes);
            current.setCompany(company);
        });
        const TicketPdf pdf = loyaltyTicketPdf(*fixture.state, fixture.settings, order);
        QVERIFY2(pdf.ok(), qPrintable(pdf.error));

        PdfTools tools;
        QCOMPARE(flowingText(pdf.bytes), text);
        QCOMPARE(tools.qrCodes(pdf.bytes), QStringList{link});
        const PdfPage page = tools.page(pdf.bytes);
        QCOMPARE(page.pages, 1);
        // For 58 mm this is 58 * 72 / 25.4 = 164.41 points, so the page keeps the paper's width
        // without rounding to whole points.
        QVERIFY(std::abs(page.width - paper * 72.0 / 25.4) < 0.01);
    }

    // Without the address of the product's redeem page the QR code would hold a bare path that
    // leads nowhere: the ticket goes without the code and without the invitation to scan it.
    void noRedeemPageAddressLeavesTheQrOut_data()
    {
        QTest::addColumn<QString>("website");
        QTest::newRow("not set") << QString();
        QTest::newRow("a bare path") << QStringLiteral("/canje");
    }
    void noRedeemPageAddressLeavesTheQrOut()
    {
        QFETCH(QString, website);
        TicketFixture fixture;
        // Replaces the address the fixture provides; the rest of the ticket's input stays as it
        // was.
        fixture.settings.setValue(QStringLiteral("productWebsiteUrl"), website);
        const TicketPdf pdf = loyaltyTicketPdf(*fixture.state, fixture.settings, TicketFixture::order());
        QVERIFY2(pdf.ok(), qPrintable(pdf.error));
        PdfTools tools;
        QCOMPARE(tools.qrCodes(pdf.bytes), QStringList());
        const QString text = flowingText(pdf.bytes);
        QVERIFY2(!text.contains(kInvitation), qPrintable(text));
        // The deadline does not depend on the link, so it is still printed, with the fixture's 30
        // minutes.
        QVERIFY2(text.contains(QStringLiteral("Tienes un plazo de 30 minutos para canjear la orden.")),
                 qPrintable(text));
    }

    // The printing settings' test print: an order "null" paid at this moment, in the local text
    // form of a date and time.
    void testPrintLinksToNullAndShowsTheMoment()
    {
        TicketFixture fixture;
        // Taken once and used for both the order and the expected line, so a second that ticks
        // over during the test cannot make them differ.
        const QDateTime now = QDateTime::currentDateTime();
        const OrdersStruct order({.orderId = QStringLiteral("null"),
                                  .paidAt = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz000"))});
        velmora::test::runSync(printLoyaltyTicket(*fixture.state, fixture.settings, order, fixture.sink,
                                                  fixture.failures.reporter()));

        QVERIFY(fixture.failures.reports.isEmpty());
        QCOMPARE(fixture.sink.printed.size(), 1);
        PdfTools tools;
        const QStringList lines = tools.lines(fixture.sink.printed[0]);
        // Guards the index below: the payment date is the second line of the ticket.
        QVERIFY(lines.size() > 2);
        QCOMPARE(lines[1], now.toString(QStringLiteral("dd/MM/yy HH:mm:ss")));
        QCOMPARE(tools.qrCodes(fixture.sink.printed[0]),
                 QStringList{QStringLiteral("https://velmora.example/redeem?order_id=null")});
    }

    void aTicketThatCannotBeMadeIsReported()
    {
        TicketFixture fixture;
        // 10 mm is 28.35 points, less than the two 6 mm margins take together, so no page can be
        // laid out.
        fixture.setPaperWidth(10);
        // Must be registered before the print. It also makes the test fail if the warning never
        // comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^Error generating or printing PDF: a page .* wide")));
        velmora::test::runSync(printLoyaltyTicket(*fixture.state, fixture.settings, TicketFixture::order(),
                                                  fixture.sink, fixture.failures.reporter()));
        QVERIFY(fixture.sink.printed.isEmpty());
        QCOMPARE(fixture.failures.reports.size(), 1);
        // The technical text begins with the layout error and ends with the order written out, so
        // a report tells which order failed. Checking the two ends leaves the wording between them
        // free.
        QVERIFY(
            fixture.failures.reports[0].first.startsWith(QStringLiteral("Error: a page 28.35 points wide")));
        QVERIFY(fixture.failures.reports[0].first.endsWith(QStringLiteral(" Order: ") +
                                                           TicketFixture::order().toString()));
        QCOMPARE(fixture.failures.reports[0].second, kLoyaltyMessage);
    }
};

VELMORA_TEST(TestLoyaltyTicket)
#include "tst_loyalty_ticket.moc"
