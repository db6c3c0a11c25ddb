/*
 * Tests the ticket layout engine from blocks to finished PDF, without printers or orders. Blocks
 * are stacked in a column, rendered for a paper width in millimetres, and the resulting bytes are
 * read back as page size, word boxes, fonts and QR texts. Positions and sizes are in points, 72 to
 * the inch, so widths are converted by 72 / 25.4 before they are compared. Input that cannot be
 * laid out must come back as an error text with no bytes.
 */
#include "kit/print/ticket_block.h"
#include "kit/print/ticket_layout.h"
#include "kit/print/ticket_pdf.h"
#include "support/pdf_tools.h"
#include "support/test_main.h"

#include <QFontInfo>
#include <QTest>

#include <algorithm>

using namespace tickets_test;

namespace {

// The 6 mm margin in points, about 17.01.
constexpr double kMargin = 6 * 72.0 / 25.4;

// Wraps the blocks in a single column, as the engine takes one root block. The vector is taken by
// value so it can be moved in.
TicketPdf render(double millimetres, std::vector<TicketBlock> blocks)
{
    return renderTicketPdf(TicketPageFormat::forPaperWidth(millimetres),
                           TicketBlock::column(std::move(blocks)));
}

// Builds rows of a label and an amount: the second is "Línea 2" with "$200". Every row reads back
// as three words, which the page test relies on when it counts them.
std::vector<TicketBlock> numberedLines(int count)
{
    std::vector<TicketBlock> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back(TicketBlock::row({TicketBlock::text(QStringLiteral("Línea %1").arg(i)).expanded(),
                                          TicketBlock::text(QStringLiteral("$%1").arg(i * 100))}));
    return lines;
}

} // namespace

class TestTicketEngine final : public QObject
{
    Q_OBJECT

private slots:
    void pageIsOneAsWideAsThePaperAndAsLongAsItsContent_data()
    {
        QTest::addColumn<double>("millimetres");
        QTest::addColumn<double>("points");
        QTest::addColumn<int>("lines");
        // Pairing 1 line with 120 on the same paper shows that the length of the content changes
        // neither the width nor the number of pages.
        QTest::newRow("58 mm, short") << 58.0 << 164.41 << 1;
        QTest::newRow("58 mm, long") << 58.0 << 164.41 << 120;
        QTest::newRow("80 mm, short") << 80.0 << 226.77 << 1;
        QTest::newRow("80 mm, long") << 80.0 << 226.77 << 120;
    }
    void pageIsOneAsWideAsThePaperAndAsLongAsItsContent()
    {
        QFETCH(double, millimetres);
        QFETCH(double, points);
        QFETCH(int, lines);
        const TicketPdf pdf = render(millimetres, numberedLines(lines));
        QVERIFY2(pdf.ok(), qPrintable(pdf.error));

        PdfTools tools;
        const PdfPage page = tools.page(pdf.bytes);
        QCOMPARE(page.pages, 1);
        QVERIFY2(std::abs(page.width - points) < 0.01, qPrintable(QString::number(page.width)));

        // The content starts one margin from the top and the page ends one margin (and less
        // than a point of rounding) under the last line's box.
        const auto words = tools.words(pdf.bytes);
        // 120 lines must give 360 words; fewer would mean that content was cut off at the end of
        // the page.
        QCOMPARE(words.size(), 3 * lines);
        // Starting from the opposite edges lets the first word replace both values. The y
        // coordinates grow downwards, so the smallest yMin is the top of the text.
        double top = page.height, bottom = 0;
        for (const auto &word : words) {
            top = std::min(top, word.yMin);
            bottom = std::max(bottom, word.yMax);
        }
        QVERIFY2(std::abs(top - kMargin) < 1.5, qPrintable(QString::number(top)));
        const double under = page.height - bottom;
        // With a margin of 17.01 this accepts 15.51 to 19.51 points. The upper side is looser
        // because the page length is rounded up.
        QVERIFY2(under > kMargin - 1.5 && under < kMargin + 2.5, qPrintable(QString::number(under)));
    }

    void textStaysWithinTheMarginsAndWraps_data()
    {
        QTest::addColumn<double>("millimetres");
        QTest::newRow("58 mm") << 58.0;
        QTest::newRow("80 mm") << 80.0;
    }
    void textStaysWithinTheMarginsAndWraps()
    {
        QFETCH(double, millimetres);
        const double width = millimetres * 72.0 / 25.4;
        const QString sentence = QStringLiteral(
            "Escanea el código QR para agregar tu regalo en tu cuenta, y vuelve pronto a visitarnos.");
        // Three ways to run out of width: a sentence that can break at its spaces, one long word
        // with no space to break at, and a row whose label has to share the line with an amount.
        const TicketPdf pdf = render(
            millimetres,
            {TicketBlock::text(sentence, {}, TicketAlign::Start),
             TicketBlock::text(QStringLiteral("Supercalifragilisticoespialidosoextraordinariamente"),
                               {.size = 14}),
             TicketBlock::row({TicketBlock::text(QStringLiteral("Descuento por Fidelización")).expanded(),
                               TicketBlock::text(QStringLiteral("-$1,234,567.891"))})});
        QVERIFY2(pdf.ok(), qPrintable(pdf.error));

        PdfTools tools;
        const auto words = tools.words(pdf.bytes);
        // Starts at the right edge of the page so that any word lowers it.
        double left = width;
        for (const auto &word : words) {
            // On 58 mm paper, 164.41 points wide, words have to lie between 16.51 and 147.90,
            // which is the margins with half a point of tolerance.
            QVERIFY2(word.xMin >= kMargin - 0.5 && word.xMax <= width - kMargin + 0.5,
                     qPrintable(word.text + QStringLiteral(" at ") + QString::number(word.xMin) +
                                QStringLiteral("..") + QString::number(word.xMax)));
            left = std::min(left, word.xMin);
        }
        // A text aligned to the start begins at the left margin.
        QVERIFY2(std::abs(left - kMargin) < 0.5, qPrintable(QString::number(left)));
        // Nothing is lost to wrapping: the words come back in order.
        QStringList text;
        for (const auto &word : words)
            text.append(word.text);
        // Only the sentence is compared, as the first block. The long word may come back in
        // pieces, so its text cannot be matched as one word.
        QVERIFY(text.join(u' ').startsWith(sentence));
        // Three blocks would fill three lines if nothing wrapped, so a fourth proves that
        // something did.
        QVERIFY(tools.lines(pdf.bytes).size() > 3);
    }

    void stylesUseTheTicketFontWithTheSpanishLetters()
    {
        // The family is installed and chosen by name, never a fallback.
        QCOMPARE(QFontInfo(QFont(QString::fromLatin1(kTicketFontFamily))).family(),
                 QString::fromLatin1(kTicketFontFamily));

        // One word per block, so that the word indexes used below match the order of the blocks.
        const TicketPdf pdf =
            render(80, {TicketBlock::text(QStringLiteral("Ñandú"), {.size = 24, .bold = true}),
                        TicketBlock::text(QStringLiteral("¿Cuánto?"), {.italic = true}),
                        TicketBlock::text(QStringLiteral("Pingüino"), {.bold = true, .italic = true}),
                        TicketBlock::text(QStringLiteral("Descuentos:"), {.underline = true}),
                        TicketBlock::text(QStringLiteral("Camión"), {.size = 6})});
        QVERIFY2(pdf.ok(), qPrintable(pdf.error));

        PdfTools tools;
        QCOMPARE(tools.lines(pdf.bytes),
                 (QStringList{"Ñandú", "¿Cuánto?", "Pingüino", "Descuentos:", "Camión"}));
        QStringList fonts = tools.fonts(pdf.bytes);
        // Sorted because the order in which a PDF lists its fonts does not matter here. Five texts
        // need four faces: underline and size do not change the face, so the last two share the
        // regular one.
        fonts.sort();
        QCOMPARE(fonts, (QStringList{"DejaVuSansCondensed", "DejaVuSansCondensed-Bold",
                                     "DejaVuSansCondensed-BoldOblique", "DejaVuSansCondensed-Oblique"}));

        // Sizes are points: the 24-point word stands four times as tall as the 6-point one.
        const auto words = tools.words(pdf.bytes);
        QCOMPARE(words.size(), 5);
        const double ratio = (words[0].yMax - words[0].yMin) / (words[4].yMax - words[4].yMin);
        // 24 / 6 is 4; the range allows five percent either way for the measured boxes.
        QVERIFY2(ratio > 3.8 && ratio < 4.2, qPrintable(QString::number(ratio)));
    }

    void spacesAndRulesTakeTheirHeight_data()
    {
        QTest::addColumn<TicketBlock>("block");
        QTest::addColumn<double>("height");
        QTest::newRow("space of 100") << TicketBlock::space(100) << 100.0;
        QTest::newRow("rule band") << TicketBlock::rule() << 16.0;
        QTest::newRow("QR box 75 high") << TicketBlock::qr(QStringLiteral("x"), 75, 75) << 75.0;
        QTest::newRow("full-width QR box 150 high") << TicketBlock::qr(QStringLiteral("x"), 0, 150) << 150.0;
        // The height of 0 is a marker, not a measurement: it sends this row to the branch that
        // checks a horizontal position.
        QTest::newRow("row of a space and a text")
            << TicketBlock::row({TicketBlock::space(40), TicketBlock::text(QStringLiteral("B"))}) << 0.0;
    }
    void spacesAndRulesTakeTheirHeight()
    {
        QFETCH(TicketBlock, block);
        QFETCH(double, height);
        const auto text = [] { return TicketBlock::text(QStringLiteral("A")); };
        // The two tickets differ only in the block between the texts, so subtracting their heights
        // cancels the margins and the text lines.
        const TicketPdf without = render(80, {text(), text()});
        const TicketPdf with = render(80, {text(), block, text()});
        QVERIFY2(without.ok() && with.ok(), qPrintable(without.error + with.error));
        PdfTools tools;
        const double grown = tools.page(with.bytes).height - tools.page(without.bytes).height;
        if (height > 0) {
            // Each page length is rounded by less than a point, so the difference can be off by up
            // to one.
            QVERIFY2(std::abs(grown - height) <= 1.0, qPrintable(QString::number(grown)));
        } else {
            // A space in a row is sideways: the row is one line high.
            const auto words = tools.words(with.bytes);
            // The words are A, B, A, so index 1 is the text after the space. It must start 40
            // points in from the margin, at about 57.01.
            QCOMPARE(words.size(), 3);
            QVERIFY2(std::abs(words[1].xMin - (kMargin + 40)) < 0.5,
                     qPrintable(QString::number(words[1].xMin)));
        }
    }

    void qrCodeReadsBackAsItsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("millimetres");
        QTest::newRow("link in a 75 point box")
            << QStringLiteral("https://velmora.example/redeem?order_id=null") << 75.0 << 75.0 << 58.0;
        // The plus, slash and equals signs have to survive exactly; percent-encoding them or
        // reading the plus as a space would change the data.
        QTest::newRow("Base64 kept as it is")
            << QStringLiteral("https://x.example/fe/qr/?p=ab+c/d==") << 75.0 << 75.0 << 80.0;
        // 333 characters make a much denser code than the short links, so it is given the full
        // width and a taller box.
        QTest::newRow("long text across the width")
            << QStringLiteral("https://www.afip.gob.ar/fe/qr/?p=") + QString(300, u'A') << 0.0 << 150.0
            << 80.0;
    }
    void qrCodeReadsBackAsItsText()
    {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, millimetres);
        // The texts around the code check that it can still be read with neighbours close by.
        const TicketPdf pdf = render(millimetres, {TicketBlock::text(QStringLiteral("Arriba")),
                                                   TicketBlock::qr(text, width, height),
                                                   TicketBlock::text(QStringLiteral("Abajo"))});
        QVERIFY2(pdf.ok(), qPrintable(pdf.error));
        QCOMPARE(PdfTools().qrCodes(pdf.bytes), QStringList{text});
    }

    void failuresComeBackAsValues_data()
    {
        QTest::addColumn<double>("millimetres");
        QTest::addColumn<TicketBlock>("block");
        QTest::addColumn<QString>("reason");
        // Two 6 mm margins use up the 12 mm exactly, so a remaining width of zero is already
        // refused, not just a negative one.
        QTest::newRow("paper no wider than its margins")
            << 12.0 << TicketBlock::text(QStringLiteral("x")) << QStringLiteral("no room within its margins");
        QTest::newRow("no paper") << 0.0 << TicketBlock::text(QStringLiteral("x"))
                                  << QStringLiteral("no room within its margins");
        // The largest QR code holds 2953 bytes, so 3000 characters cannot fit at any size of box.
        QTest::newRow("QR text too long") << 80.0 << TicketBlock::qr(QString(3000, u'x'), 75, 75)
                                          << QStringLiteral("too long for a QR code");
        QTest::newRow("QR without text")
            << 80.0 << TicketBlock::qr(QString(), 75, 75) << QStringLiteral("no text for the QR code");
        QTest::newRow("QR box of no height") << 80.0 << TicketBlock::qr(QStringLiteral("x"), 75, 0)
                                             << QStringLiteral("no room for the QR code");
    }
    void failuresComeBackAsValues()
    {
        QFETCH(double, millimetres);
        QFETCH(TicketBlock, block);
        QFETCH(QString, reason);
        // A printable text comes first, so the check for empty bytes also shows that a failure
        // further down discards the whole ticket and leaves no partial page.
        const TicketPdf pdf = render(millimetres, {TicketBlock::text(QStringLiteral("Antes")), block});
        QVERIFY(!pdf.ok());
        QVERIFY2(pdf.error.contains(reason), qPrintable(pdf.error));
        QVERIFY(pdf.bytes.isEmpty());
    }
};

VELMORA_TEST(TestTicketEngine)
#include "tst_ticket_engine.moc"
