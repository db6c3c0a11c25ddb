// How the columns of a table share its width by what their cells need: equal while each has its
// whole room, then the columns of words narrowing toward their least while the figures keep their
// whole room, then the figures narrowing too, and below every least the widest giving way.
#include "support/test_main.h"

#include "kit/ui_util/column_widths.h"

#include <QTest>

class TestColumnWidths final : public QObject
{
    Q_OBJECT

private slots:
    void columnsShareTheWidth_data()
    {
        QTest::addColumn<QList<qreal>>("wholes");
        QTest::addColumn<QList<qreal>>("leasts");
        QTest::addColumn<QList<bool>>("figures");
        QTest::addColumn<qreal>("available");
        QTest::addColumn<QList<qreal>>("expected");
        // A name (200 whole, 60 at its least) beside a figure (150 whole, 120 at its least).
        const QList<qreal> wholes{200, 150};
        const QList<qreal> leasts{60, 120};
        QTest::newRow("room for both")
            << wholes << leasts << QList<bool>{false, true} << qreal(400) << QList<qreal>{200, 200};
        QTest::newRow("the name gives way")
            << wholes << leasts << QList<bool>{false, true} << qreal(300) << QList<qreal>{150, 150};
        QTest::newRow("the name at its least, the figure smaller")
            << wholes << leasts << QList<bool>{false, true} << qreal(200) << QList<qreal>{60, 140};
        QTest::newRow("under every least")
            << wholes << leasts << QList<bool>{false, true} << qreal(150) << QList<qreal>{60, 90};
        // Two columns of words narrow alike, whatever their kind.
        QTest::newRow("words alike") << wholes << leasts << QList<bool>{false, false} << qreal(300)
                                     << QList<qreal>{60 + 140 * 12.0 / 17, 120 + 30 * 12.0 / 17};
        // Two figures and a name: the name first, then both figures alike.
        QTest::newRow("two figures keep theirs")
            << QList<qreal>{100, 150, 150} << QList<qreal>{40, 120, 120} << QList<bool>{false, true, true}
            << qreal(340) << QList<qreal>{40, 150, 150};
        QTest::newRow("two figures smaller")
            << QList<qreal>{100, 150, 150} << QList<qreal>{40, 120, 120} << QList<bool>{false, true, true}
            << qreal(310) << QList<qreal>{40, 135, 135};
    }
    void columnsShareTheWidth()
    {
        QFETCH(QList<qreal>, wholes);
        QFETCH(QList<qreal>, leasts);
        QFETCH(QList<bool>, figures);
        QFETCH(qreal, available);
        QFETCH(QList<qreal>, expected);
        QList<CellRoom> columns;
        for (qsizetype i = 0; i < wholes.size(); ++i)
            columns.append({wholes.at(i), leasts.at(i), figures.at(i)});
        const QList<qreal> widths = cellColumnWidths(columns, available);
        QCOMPARE(widths.size(), expected.size());
        for (qsizetype i = 0; i < widths.size(); ++i)
            QVERIFY2(
                qAbs(widths.at(i) - expected.at(i)) < 1e-6,
                qPrintable(
                    QStringLiteral("column %1: %2, not %3").arg(i).arg(widths.at(i)).arg(expected.at(i))));
    }

    // A column that holds a figure in any of its cells is a column of figures.
    void aFigureMakesAColumnOfFigures()
    {
        const CellRoom title{40, 30, false};
        const CellRoom figure{150, 120, true};
        const CellRoom widest = widerRoom(title, figure);
        QCOMPARE(widest.whole, 150.0);
        QCOMPARE(widest.least, 120.0);
        QVERIFY(widest.figure);
        QVERIFY(!widerRoom(title, title).figure);
    }
};

VELMORA_TEST(TestColumnWidths)
#include "tst_column_widths.moc"
