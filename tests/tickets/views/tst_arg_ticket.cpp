/*
 * Tests the invoice ticket at three depths: the JSON payload for the tax authority, the link text
 * that wraps it in base64, and the finished PDF, whose lines are read back and whose QR code is
 * scanned and decoded again. Most cases start from the fixture's invoice A and alter a copy
 * through changed(). The last test runs the whole print with the recording sink and checks that a
 * failure ends in one report and no document. Qt Test runs each function once for every row that
 * its _data partner adds.
 */
#include "kit/util/ordered_json.h"
#include "support/pdf_tools.h"
#include "support/test_main.h"
#include "ticket_fixture.h"
#include "ui/tickets/print_arg_ticket.h"

#include <QTest>

using namespace tickets_test;

namespace {

const QString kInvoiceMessage = QStringLiteral("Hubo un problema al generar/imprimir la factura.");
// The configured address followed by the fixed path and query. What comes after it is the base64
// payload alone.
const QString kQrPrefix = QStringLiteral("https://www.afip.gob.ar/fe/qr/?p=");

// The complete text of the ticket for the unaltered fixture, in printing order. The date line is
// the invoice's own, 15:31:02, not the payment time of the order. The invoice number joins point
// of sale and voucher number as 3-125, amounts group thousands with a comma and drop trailing
// zeros, and the CAE due date appears just as it is stored.
const QStringList kInvoiceA{
    "Café Sur",
    "Café Sur S.R.L.",
    "C.U.I.T: 30-71234567-8",
    "Ingresos Brutos: 901-123456-7",
    "Responsable Inscripto",
    "Inicio de Actividades: 01/03/2020",
    "Domicilio: Av. Corrientes 1234",
    "Factura A 3-125",
    "05/03/26 15:31:02",
    "Cliente:",
    "C.U.I.T: 20304050607",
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
    "Neto sin IVA $2,702.85",
    "IVA 21% $567.6",
    "Total $3,270.45",
    "CAE: 74123456789012",
    "CAE Vencimiento: 2026-03-15",
    "Desarrollado por",
    "velmora.example",
};

// Works on a fresh copy, so rows cannot affect one another.
ArgInvoicesStruct changed(const std::function<void(ArgInvoicesStruct &)> &change)
{
    ArgInvoicesStruct invoice = TicketFixture::invoice();
    change(invoice);
    return invoice;
}

// 01:30 UTC on 5 March is 22:30 on 4 March in local time, so the date is wrong by a day if it is
// cut from the stamp without conversion. The whole amount of 80.0 also checks that the total keeps
// its decimal point in the JSON.
ArgInvoicesStruct finalConsumerInOtherZone()
{
    return changed([](ArgInvoicesStruct &i) {
        i.setTipoComprobante(6);
        i.setTipoDocumentoComprador(99);
        i.setNumeroDocumentoComprador(0);
        i.setFechaComprobante(QStringLiteral("2026-03-05T01:30:00+00:00"));
        i.setImporteTotal(80.0);
    });
}

} // namespace

class TestArgTicket final : public QObject
{
    Q_OBJECT

private slots:
    void payloadIsTheTaxAuthorityJson()
    {
        // Compared byte for byte, which fixes the order of the members, the absence of spaces and
        // the form of the numbers, not just their values.
        QCOMPARE(argInvoiceQrPayload(TicketFixture::invoice()),
                 QByteArray(R"({"ver":1,"fecha":"2026-03-05","cuit":30712345678,"ptoVta":3,"tipoCmp":1,)"
                            R"("nroCmp":125,"importe":3270.45,"moneda":"PES","ctz":1,"tipoDocRec":80,)"
                            R"("nroDocRec":20304050607,"tipoCodAut":"E","codAut":74123456789012})"));
    }

    void payloadMembersFollowTheInvoice_data()
    {
        QTest::addColumn<ArgInvoicesStruct>("invoice");
        QTest::addColumn<QByteArray>("part");
        // The trailing comma in the expected part closes the number, so that a longer one such as
        // 80.05 would not match.
        QTest::newRow("a whole amount is written as a real")
            << changed([](ArgInvoicesStruct &i) { i.setImporteTotal(80.0); })
            << QByteArray(R"("importe":80.0,)");
        // A short floating-point format would turn this into 1e+07.
        QTest::newRow("ten million in plain digits")
            << changed([](ArgInvoicesStruct &i) { i.setImporteTotal(1e7); })
            << QByteArray(R"("importe":10000000.0,)");
        QTest::newRow("final consumer")
            << finalConsumerInOtherZone() << QByteArray(R"("tipoDocRec":99,"nroDocRec":0,)");
        QTest::newRow("local date of a time stamp in another zone")
            << finalConsumerInOtherZone() << QByteArray(R"("fecha":"2026-03-04",)");
        QTest::newRow("no date") << changed([](ArgInvoicesStruct &i) { i.setFechaComprobante(std::nullopt); })
                                 << QByteArray(R"("fecha":"",)");
        // A default invoice has no values at all. Numbers fall back to 0, the total to 0.0 and the
        // date to an empty string, while ver, moneda, ctz and tipoCodAut are the same as for a
        // full invoice.
        QTest::newRow("nothing known: zeros, not nulls")
            << ArgInvoicesStruct()
            << QByteArray(
                   R"({"ver":1,"fecha":"","cuit":0,"ptoVta":0,"tipoCmp":0,"nroCmp":0,"importe":0.0,)"
                   R"("moneda":"PES","ctz":1,"tipoDocRec":0,"nroDocRec":0,"tipoCodAut":"E","codAut":0})");
    }
    void payloadMembersFollowTheInvoice()
    {
        QFETCH(ArgInvoicesStruct, invoice);
        QFETCH(QByteArray, part);
        const QByteArray payload = argInvoiceQrPayload(invoice);
        // Only the part named by the row is looked for; on failure the whole payload is shown.
        QVERIFY2(payload.contains(part), payload.constData());
    }

    void qrTextKeepsTheBase64AsItIs()
    {
        // With number 125 the payload is 207 bytes, a multiple of three, and its base64 has no
        // padding. With 1250 it is 208 bytes and ends in "==", so the test also shows that the
        // equals signs go into the link without being percent-encoded.
        const ArgInvoicesStruct invoice = changed([](ArgInvoicesStruct &i) { i.setNumeroComprobante(1250); });
        QCOMPARE(
            argInvoiceQrText(QStringLiteral("https://www.afip.gob.ar"), invoice),
            kQrPrefix +
                QStringLiteral(
                    "eyJ2ZXIiOjEsImZlY2hhIjoiMjAyNi0wMy0wNSIsImN1aXQiOjMwNzEyMzQ1Njc4LCJwdG9WdGEiOjMsInRp"
                    "cG9DbXAiOjEsIm5yb0NtcCI6MTI1MCwiaW1wb3J0ZSI6MzI3MC40NSwibW9uZWRhIjoiUEVTIiwiY3R6Ijox"
                    "LCJ0aXBvRG9jUmVjIjo4MCwibnJvRG9jUmVjIjoyMDMwNDA1MDYwNywidGlwb0NvZEF1dCI6IkUiLCJjb2RB"
                    "dXQiOjc0MTIzNDU2Nzg5MDEyfQ=="));
    }

    void printsEveryLineOfAnInvoice()
    {
        TicketFixture fixture;
        const TicketPdf pdf = argTicketPdf(*fixture.state, fixture.settings, TicketFixture::order(),
                                           TicketFixture::items(), TicketFixture::invoice());
        QVERIFY2(pdf.ok(), qPrintable(pdf.error));
        PdfTools tools;
        // Equality of the whole list also catches extra lines and a changed order, which a search
        // for single lines would miss.
        QCOMPARE(tools.lines(pdf.bytes), kInvoiceA);
        QCOMPARE(tools.page(pdf.bytes).pages, 1);
    }

    void letterDocumentAndVatFollowTheInvoice_data()
    {
        QTest::addColumn<qint64>("voucherType");
        QTest::addColumn<qint64>("documentType");
        QTest::addColumn<qint64>("documentNumber");
        QTest::addColumn<qint64>("vatRate");
        QTest::addColumn<QString>("voucherLine");
        QTest::addColumn<QString>("buyerLine");
        QTest::addColumn<bool>("vatLines");
        // The numbers are written with LL because the columns are qint64, and Qt Test requires the
        // streamed type to match the column's. The last column says whether the net and VAT lines
        // are expected: they need rate id 5 and a voucher type other than 6.
        QTest::newRow("A, CUIT, 21%") << 1LL << 80LL << 20304050607LL << 5LL << "Factura A 3-125"
                                      << "C.U.I.T: 20304050607" << true;
        // The rate is the same as in the row above, so the voucher type alone has to suppress the
        // two lines.
        QTest::newRow("B to a final consumer never breaks out the VAT")
            << 6LL << 99LL << 0LL << 5LL << "Factura B 3-125"
            << "Consumidor Final: 0" << false;
        QTest::newRow("C, CUIL, 21%") << 11LL << 86LL << 20111222333LL << 5LL << "Factura C 3-125"
                                      << "C.U.I.L: 20111222333" << true;
        QTest::newRow("C, DNI, another rate") << 11LL << 96LL << 30123456LL << 4LL << "Factura C 3-125"
                                              << "D.N.I: 30123456" << false;
        // Unknown codes do not stop the ticket: "Error" takes the place of the letter and of the
        // document's label, and the VAT lines still print because they depend on the rate.
        QTest::newRow("unknown types print Error") << 2LL << 42LL << 5LL << 5LL << "Factura Error 3-125"
                                                   << "Error: 5" << true;
    }
    void letterDocumentAndVatFollowTheInvoice()
    {
        QFETCH(qint64, voucherType);
        QFETCH(qint64, documentType);
        QFETCH(qint64, documentNumber);
        QFETCH(qint64, vatRate);
        QFETCH(QString, voucherLine);
        QFETCH(QString, buyerLine);
        QFETCH(bool, vatLines);
        TicketFixture fixture;
        const ArgInvoicesStruct invoice = changed([&](ArgInvoicesStruct &i) {
            i.setTipoComprobante(voucherType);
            i.setTipoDocumentoComprador(documentType);
            i.setNumeroDocumentoComprador(documentNumber);
            i.setAlicuotaId(vatRate);
        });
        const TicketPdf pdf = argTicketPdf(*fixture.state, fixture.settings, TicketFixture::order(),
                                           TicketFixture::items(), invoice);
        QVERIFY2(pdf.ok(), qPrintable(pdf.error));

        // The full ticket is the starting point, and just the lines that the row affects are
        // exchanged. The texts searched for must be spelled as in kInvoiceA, because indexOf gives
        // -1 for an unknown line and that is no valid index.
        QStringList expected = kInvoiceA;
        expected[expected.indexOf("Factura A 3-125")] = voucherLine;
        expected[expected.indexOf("C.U.I.T: 20304050607")] = buyerLine;
        // The two lines are printed or left out together.
        if (!vatLines) {
            expected.removeOne("Neto sin IVA $2,702.85");
            expected.removeOne("IVA 21% $567.6");
        }
        QCOMPARE(PdfTools().lines(pdf.bytes), expected);
    }

    void qrCodeOnTheTicketCarriesTheInvoice_data()
    {
        QTest::addColumn<ArgInvoicesStruct>("invoice");
        QTest::addColumn<qint64>("paper");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("dateLine");
        QTest::newRow("invoice A on 80 mm") << TicketFixture::invoice() << 80LL << "2026-03-05"
                                            << "05/03/26 15:31:02";
        // Joins the narrow paper with the date that changes day, so the code must still scan at 58
        // mm and its date must agree with the printed one: 2026-03-04 beside 04/03/26.
        QTest::newRow("final consumer from another zone on 58 mm")
            << finalConsumerInOtherZone() << 58LL << "2026-03-04"
            << "04/03/26 22:30:00";
    }
    void qrCodeOnTheTicketCarriesTheInvoice()
    {
        QFETCH(ArgInvoicesStruct, invoice);
        QFETCH(qint64, paper);
        QFETCH(QString, fecha);
        QFETCH(QString, dateLine);
        TicketFixture fixture;
        fixture.setPaperWidth(paper);
        const TicketPdf pdf = argTicketPdf(*fixture.state, fixture.settings, TicketFixture::order(),
                                           TicketFixture::items(), invoice);
        QVERIFY2(pdf.ok(), qPrintable(pdf.error));
        PdfTools tools;
        QVERIFY(tools.lines(pdf.bytes).contains(dateLine));

        // The code is read from the rendered page, so this also covers its size and sharpness, not
        // just the text it was given.
        const QStringList codes = tools.qrCodes(pdf.bytes);
        QCOMPARE(codes.size(), 1);
        QVERIFY2(codes[0].startsWith(kQrPrefix), qPrintable(codes[0]));
        const QByteArray encoded = codes[0].mid(kQrPrefix.size()).toLatin1();
        // Stops at the first character that is not base64 instead of skipping it, so a damaged or
        // percent-encoded text fails here.
        const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
        QVERIFY(decoded);
        const std::optional<OrderedJson> payload = OrderedJson::parse(*decoded);
        QVERIFY(payload && payload->isObject());

        // The keys are compared as a list, so their order counts too.
        QCOMPARE(payload->keys(),
                 (QStringList{"ver", "fecha", "cuit", "ptoVta", "tipoCmp", "nroCmp", "importe", "moneda",
                              "ctz", "tipoDocRec", "nroDocRec", "tipoCodAut", "codAut"}));
        // Gives no value when the member is a real, a string or absent. A number written as 3.0 or
        // "3" therefore fails the comparison instead of being converted silently.
        const auto integer = [&payload](const char *key) {
            const OrderedJson value = payload->value(QString::fromLatin1(key));
            return value.isInteger() ? std::optional<qint64>(value.toInteger()) : std::nullopt;
        };
        QCOMPARE(integer("ver"), std::optional<qint64>(1));
        QCOMPARE(payload->value("fecha").toString(), fecha);
        QCOMPARE(integer("cuit"), std::optional<qint64>(invoice.cuit()));
        QCOMPARE(integer("ptoVta"), std::optional<qint64>(invoice.puntoVenta()));
        QCOMPARE(integer("tipoCmp"), std::optional<qint64>(invoice.tipoComprobante()));
        QCOMPARE(integer("nroCmp"), std::optional<qint64>(invoice.numeroComprobante()));
        // The type is checked apart from the value, because 80 and 80.0 are equal as numbers but
        // the payload has to carry the second.
        QVERIFY(payload->value("importe").isReal());
        QCOMPARE(payload->value("importe").toReal(), invoice.importeTotal());
        QCOMPARE(payload->value("moneda").toString(), QStringLiteral("PES"));
        QCOMPARE(integer("ctz"), std::optional<qint64>(1));
        QCOMPARE(integer("tipoDocRec"), std::optional<qint64>(invoice.tipoDocumentoComprador()));
        QCOMPARE(integer("nroDocRec"), std::optional<qint64>(invoice.numeroDocumentoComprador()));
        QCOMPARE(payload->value("tipoCodAut").toString(), QStringLiteral("E"));
        QCOMPARE(integer("codAut"), std::optional<qint64>(invoice.cae()));
    }

    void printsThroughTheSinkOrReportsWithItsMessage_data()
    {
        QTest::addColumn<QString>("sectorId");
        QTest::addColumn<QString>("failure");
        QTest::newRow("printed") << "s1" << QString();
        // No sector s9 is in the fixture's cache, so the ticket cannot be built and the sink must
        // stay unused.
        QTest::newRow("sector not cached") << "s9"
                                           << "no cached sector has sector_id 's9'";
    }
    void printsThroughTheSinkOrReportsWithItsMessage()
    {
        QFETCH(QString, sectorId);
        QFETCH(QString, failure);
        TicketFixture fixture;
        OrdersStruct order = TicketFixture::order();
        order.setSectorId(sectorId);
        // Announces the expected warning. Qt Test fails the test if it does not arrive, so the log
        // text is checked as well; it has to be announced before the print starts.
        if (!failure.isEmpty())
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QStringLiteral("Error generating or printing PDF: ") + failure));
        velmora::test::runSync(printArgTicket(*fixture.state, fixture.settings, order, TicketFixture::items(),
                                              TicketFixture::invoice(), fixture.sink,
                                              fixture.failures.reporter()));
        if (failure.isEmpty()) {
            QCOMPARE(fixture.sink.printed.size(), 1);
            QCOMPARE(PdfTools().lines(fixture.sink.printed[0]), kInvoiceA);
            QVERIFY(fixture.failures.reports.isEmpty());
        } else {
            QVERIFY(fixture.sink.printed.isEmpty());
            QCOMPARE(fixture.failures.reports.size(), 1);
            // The report joins the cause and the order's full text for the log, while the user
            // gets the fixed message below without the cause.
            QCOMPARE(fixture.failures.reports[0].first,
                     QStringLiteral("Error: ") + failure + QStringLiteral(" Order: ") + order.toString());
            QCOMPARE(fixture.failures.reports[0].second, kInvoiceMessage);
        }
    }
};

VELMORA_TEST(TestArgTicket)
#include "tst_arg_ticket.moc"
