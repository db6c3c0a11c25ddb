/*
 * Puts a ticket PDF through the print sink in two ways: straight onto a prepared printer with the
 * static printPdf, and through print() with a real dialog on screen. A small ticket with a QR code
 * is rendered first, and what the printer wrote is read back and scanned. The dialog cases act
 * from a timer, because the test itself is held in runSync until the print has an outcome.
 */
#include "corvane/print/dialog_ticket_print_sink.h"
#include "corvane/print/ticket_block.h"
#include "corvane/print/ticket_pdf.h"
#include "pdf_tools.h"
#include "support/run_sync.h"
#include "support/test_main.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace tickets_test;

namespace {

const QString kLink = QStringLiteral("https://velmora.example/redeem?order_id=o-1");

QByteArray ticket()
{
    const TicketPdf pdf = renderTicketPdf(
        TicketPageFormat::forPaperWidth(80),
        TicketBlock::column({TicketBlock::text(QStringLiteral("Café Sur")), TicketBlock::qr(kLink, 0, 150),
                             TicketBlock::text(QStringLiteral("Fin"))}));
    return pdf.bytes;
}

QPrintDialog *openPrintDialog()
{
    // A closed dialog can still exist until it is deleted, so hidden ones are skipped. A null
    // result means that no print dialog is on screen.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QPrintDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

class TestDialogPrintSink final : public QObject
{
    Q_OBJECT

private slots:
    // What the dialog's "Print" does with the ticket, on a printer that writes a file.
    void printsTheSavedTicketOnThePrinter()
    {
        const QByteArray pdf = ticket();
        QVERIFY(!pdf.isEmpty());
        velmora::test::TempDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
        // 226.77 points are 80 mm (80 × 72 / 25.4), the paper width the ticket was rendered for.
        // ExactMatch keeps Qt from replacing the size with a standard page close to it.
        printer.setPageSize(
            QPageSize(QSizeF(226.77, 400), QPageSize::Point, QString(), QPageSize::ExactMatch));
        printer.setFullPage(true);

        // An empty string means success; on failure printPdf returns the error text, as the broken
        // document below shows.
        QCOMPARE(DialogTicketPrintSink::printPdf(pdf, printer), QString());
        const QByteArray printed = dir.read(QStringLiteral("printed.pdf"));
        PdfTools tools;
        QCOMPARE(tools.page(printed).pages, 1);
        QCOMPARE(tools.qrCodes(printed), QStringList{kLink});
    }

    void aDocumentThatCannotBeReadFailsWithoutAsking()
    {
        QWidget window;
        DialogTicketPrintSink sink(&window);
        const TicketPrintOutcome outcome =
            velmora::test::runSync(sink.print(QByteArrayLiteral("no es un PDF")));
        QCOMPARE(outcome.status, TicketPrintOutcome::Status::Failed);
        QVERIFY(outcome.error.contains(QStringLiteral("could not be read")));
        QCOMPARE(openPrintDialog(), nullptr);

        // This one starts with a valid PDF header, so the failure has to come from reading the
        // rest.
        QPrinter printer;
        QVERIFY(!DialogTicketPrintSink::printPdf(QByteArrayLiteral("%PDF-1.4 roto"), printer).isEmpty());
    }

    // The dialog opens over the window without blocking it; closing it, or losing it with its
    // window, ends the print as declined.
    void closingTheDialogIsNoFailure_data()
    {
        QTest::addColumn<bool>("closeWindow");
        QTest::newRow("dialog cancelled") << false;
        QTest::newRow("window closed under the dialog") << true;
    }
    void closingTheDialogIsNoFailure()
    {
        QFETCH(bool, closeWindow);
        auto window = std::make_unique<QWidget>();
        window->show();
        DialogTicketPrintSink sink(window.get());

        bool seen = false;
        Qt::WindowModality modality = Qt::NonModal;
        QSizeF proposed;
        // The timer is queued before print() is called and fires once the event loop runs. If no
        // dialog is visible by then, seen stays false.
        QTimer::singleShot(0, this, [&] {
            QPrintDialog *dialog = openPrintDialog();
            if (!dialog)
                return;
            seen = true;
            // Both values are read before the dialog is closed, since resetting the window can
            // take the dialog with it.
            modality = dialog->windowModality();
            proposed = dialog->printer()->pageLayout().fullRect(QPageLayout::Point).size();
            if (closeWindow)
                window.reset();
            else
                dialog->reject();
        });
        const TicketPrintOutcome outcome = velmora::test::runSync(sink.print(ticket()));

        QVERIFY(seen);
        QCOMPARE(modality, Qt::WindowModal);
        QVERIFY2(std::abs(proposed.width() - 226.77) < 0.01, qPrintable(QString::number(proposed.width())));
        QCOMPARE(outcome.status, TicketPrintOutcome::Status::Cancelled);
        QVERIFY(outcome.error.isEmpty());
        // The dialog may be deleted only in a later turn of the event loop, so the check is
        // repeated until it is gone or the time runs out.
        QTRY_COMPARE(openPrintDialog(), nullptr);
    }
};

VELMORA_TEST(TestDialogPrintSink)
#include "tst_dialog_print_sink.moc"
