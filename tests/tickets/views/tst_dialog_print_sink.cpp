/*
 * Exercises ticket printing on real QPrinter objects set to write PDF files, so the result can be
 * read back without a device. The first tests call the static functions, which print saved bytes
 * or a ticket's column on a printer they are given. The later ones go through a sink that opens a
 * print dialog over a window, with a zero-delay timer playing the user. Those timers must be set
 * before the print starts, because the test then sits in runSync until the outcome arrives.
 * Printed files are compared with the saved ticket by page size, text lines and QR content.
 */
#include "kit/print/ticket_block.h"
#include "kit/print/ticket_pdf.h"
#include "printing/dialog_ticket_print_sink.h"
#include "support/patience.h"
#include "support/pdf_tools.h"
#include "support/run_sync.h"
#include "support/test_main.h"
#include "ticket_fixture.h"
#include "ui/tickets/print_control_ticket.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace tickets_test;

namespace {

const QString kLink = QStringLiteral("https://velmora.example/redeem?order_id=o-1");

// Text above and below the QR code gives a small 80 mm ticket, 226.77 points wide. The width of 0
// lets the code's box span the paper, and 150 is its height in points.
QByteArray ticket()
{
    const TicketPdf pdf = renderTicketPdf(
        TicketPageFormat::forPaperWidth(80),
        TicketBlock::column({TicketBlock::text(QStringLiteral("Café Sur")), TicketBlock::qr(kLink, 0, 150),
                             TicketBlock::text(QStringLiteral("Fin"))}));
    return pdf.bytes;
}

// Finds the dialog through the application's top-level widgets, since the sink hands out no
// pointer to it. Hidden dialogs are skipped, so one that is closed but not yet deleted counts as
// gone. The result is null when none is showing.
QPrintDialog *openPrintDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QPrintDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

// Qt Test runs the private slots as tests. One with a matching _data slot runs once for each row
// of it.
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
        // ExactMatch keeps the custom size instead of swapping it for a standard page of about the
        // same dimensions.
        printer.setPageSize(
            QPageSize(QSizeF(226.77, 400), QPageSize::Point, QString(), QPageSize::ExactMatch));
        // With full page on, the painter's origin is the corner of the paper and not the corner of
        // the printer's margins.
        printer.setFullPage(true);

        // An empty string means success; anything else is the reason for the failure.
        QCOMPARE(DialogTicketPrintSink::printPdf(pdf, printer), QString());
        const QByteArray printed = dir.read(QStringLiteral("printed.pdf"));
        PdfTools tools;
        QCOMPARE(tools.page(printed).pages, 1);
        QCOMPARE(tools.qrCodes(printed), QStringList{kLink});
    }

    // The ticket goes to the printer as text, on a page as wide as its paper and as long as its
    // content: what the printer writes reads back as the saved ticket does.
    void printsTheTicketAsTextOnItsOwnPage_data()
    {
        QTest::addColumn<qint64>("millimetres");
        QTest::addColumn<double>("points");
        // The values need the column's exact type, hence the qint64 around the literal. The points
        // follow from millimetres * 72 / 25.4: 58 gives 164.41 and 80 gives 226.77.
        QTest::newRow("58 mm") << qint64(58) << 164.41;
        QTest::newRow("80 mm") << qint64(80) << 226.77;
    }
    void printsTheTicketAsTextOnItsOwnPage()
    {
        QFETCH(qint64, millimetres);
        QFETCH(double, points);
        TicketFixture fixture;
        fixture.setPaperWidth(millimetres);
        const TicketPdf saved = controlTicketPdf(*fixture.state, fixture.settings, TicketFixture::order(),
                                                 TicketFixture::items());
        QVERIFY2(saved.ok(), qPrintable(saved.error));
        // The column is dereferenced below, so the test has to stop here if the ticket carries
        // none.
        QVERIFY(saved.column);

        velmora::test::TempDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
        // A page the user might have left in the dialog: the ticket does not take it.
        printer.setPageSize(QPageSize(QPageSize::Letter));
        QCOMPARE(DialogTicketPrintSink::printColumn(saved.format, *saved.column, printer), QString());

        const QByteArray printed = dir.read(QStringLiteral("printed.pdf"));
        PdfTools tools;
        const PdfPage page = tools.page(printed);
        const PdfPage savedPage = tools.page(saved.bytes);
        QCOMPARE(page.pages, 1);
        QVERIFY2(std::abs(page.width - points) < 1.0, qPrintable(QString::number(page.width)));
        // The height depends on the content, so it is measured against the saved ticket and not a
        // fixed number.
        QVERIFY2(std::abs(page.height - savedPage.height) < 1.0,
                 qPrintable(QStringLiteral("%1 against %2").arg(page.height).arg(savedPage.height)));
        const QStringList lines = tools.lines(printed);
        QVERIFY(lines.contains(QStringLiteral("Café Sur")));
        QVERIFY(lines.contains(QStringLiteral("Total $3,270.45")));
        // Comparing the full lists also catches lines that are lost, reordered or wrapped
        // differently in print.
        QCOMPARE(lines, tools.lines(saved.bytes));
    }

    // Through the dialog: it proposes the ticket's own page, and "Print" sets the ticket as text.
    void theDialogPrintsTheTicketAsText()
    {
        TicketFixture fixture;
        fixture.setPaperWidth(58);
        const TicketPdf saved = controlTicketPdf(*fixture.state, fixture.settings, TicketFixture::order(),
                                                 TicketFixture::items());
        QVERIFY2(saved.ok(), qPrintable(saved.error));
        QWidget window;
        window.show();
        DialogTicketPrintSink sink(&window);
        velmora::test::TempDir dir;
        const QString file = dir.filePath(QStringLiteral("dialog.pdf"));

        QSizeF proposed;
        // Queued now, this runs once runSync lets events through, when the dialog should be up. If
        // there is no dialog, proposed keeps its invalid size of -1 by -1 and the width check
        // below cannot pass. Capturing by reference works because the locals outlive the wait.
        QTimer::singleShot(0, this, [&] {
            QPrintDialog *dialog = openPrintDialog();
            if (!dialog)
                return;
            // Read before the printer is redirected, so that it is the page the dialog proposed
            // and not one changed by the calls below.
            proposed = dialog->printer()->pageLayout().fullRect(QPageLayout::Point).size();
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(file);
            // Ends the dialog with the accepted result directly, in place of a click on its
            // button.
            dialog->done(QDialog::Accepted);
        });
        const TicketPrintOutcome outcome = velmora::test::runSync(sink.printTicket(saved));
        QCOMPARE(outcome.status, TicketPrintOutcome::Status::Printed);

        PdfTools tools;
        const PdfPage savedPage = tools.page(saved.bytes);
        QVERIFY2(std::abs(proposed.width() - 164.41) < 0.01, qPrintable(QString::number(proposed.width())));
        QVERIFY2(std::abs(proposed.height() - savedPage.height) < 1.0,
                 qPrintable(QString::number(proposed.height())));
        const QByteArray printed = dir.read(QStringLiteral("dialog.pdf"));
        QVERIFY(!printed.isEmpty());
        const PdfPage page = tools.page(printed);
        QVERIFY2(std::abs(page.width - 164.41) < 1.0, qPrintable(QString::number(page.width)));
        QCOMPARE(tools.lines(printed), tools.lines(saved.bytes));
    }

    void aDocumentThatCannotBeReadFailsWithoutAsking()
    {
        QWidget window;
        DialogTicketPrintSink sink(&window);
        const TicketPrintOutcome outcome =
            velmora::test::runSync(sink.print(QByteArrayLiteral("no es un PDF")));
        QCOMPARE(outcome.status, TicketPrintOutcome::Status::Failed);
        QVERIFY(outcome.error.contains(QStringLiteral("could not be read")));
        // The bytes have to be checked before any dialog opens, so the user is not asked about a
        // ticket that cannot be printed.
        QCOMPARE(openPrintDialog(), nullptr);

        QPrinter printer;
        // These bytes start like a PDF but have no body, so looking at the header alone would not
        // be enough to refuse them.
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
        // Held by pointer so that the timer can destroy the window in the middle of a print. The
        // sink then outlives its window, and must still deliver an outcome.
        auto window = std::make_unique<QWidget>();
        window->show();
        DialogTicketPrintSink sink(window.get());

        // The starting values are ones the checks below reject, so a timer that finds no dialog
        // cannot pass unnoticed.
        bool seen = false;
        Qt::WindowModality modality = Qt::NonModal;
        QSizeF proposed;
        QTimer::singleShot(0, this, [&] {
            QPrintDialog *dialog = openPrintDialog();
            if (!dialog)
                return;
            // Everything wanted from the dialog is copied first, because destroying the window may
            // take the dialog with it.
            seen = true;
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
        // Retries while events run, since the dialog may disappear a little after the outcome is
        // delivered.
        QTRY_COMPARE(openPrintDialog(), nullptr);
    }
};

// The generated moc file is included after this because the Q_OBJECT class is declared in a source
// file, not a header.
VELMORA_TEST(TestDialogPrintSink)
#include "tst_dialog_print_sink.moc"
