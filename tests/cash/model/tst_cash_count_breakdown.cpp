// The breakdown of a cash count's money lines per payment method and movement type: a table of
// counts, each with the lines the view answers and the lines expected.
#include "backend/schema/structs/vw_cash_count_details_struct.h"
#include "backend/schema/util/cash_count_breakdown.h"
#include "support/test_main.h"

#include <QTest>

namespace {

using Line = CashCountBreakdown::MethodLine;
using Type = CashCountBreakdown::TypeLine;
using Lines = QList<Line>;

CvMoney money(qint64 cents)
{
    return CvMoney::fromCents(cents);
}

VwCashCountDetailsStruct row(const QString &method, const QString &type, std::optional<double> amount,
                             const QString &orderId = QString())
{
    VwCashCountDetailsStruct line;
    line.setOrderId(orderId);
    line.setPaymentMethodId(method);
    line.setPaymentMethodName(QStringLiteral("Método ") + method);
    line.setMovementType(type);
    if (amount)
        line.setAmount(*amount);
    return line;
}

Line line(const QString &id, qint64 cents, QList<Type> types)
{
    return {id, QStringLiteral("Método ") + id, money(cents), std::move(types)};
}

QString describe(const Lines &lines)
{
    QStringList parts;
    for (const Line &l : lines) {
        QStringList types;
        for (const Type &t : l.types)
            types << t.movementType + "=" + QString::number(t.amount.cents());
        parts << l.paymentMethodId + "(" + l.paymentMethodName + ")=" + QString::number(l.amount.cents()) +
                     " [" + types.join(", ") + "]";
    }
    return parts.join("; ");
}

} // namespace

class TestCashCountBreakdown final : public QObject
{
    Q_OBJECT

private slots:
    void breakdown_data()
    {
        QTest::addColumn<QList<VwCashCountDetailsStruct>>("rows");
        QTest::addColumn<Lines>("income");
        QTest::addColumn<Lines>("egress");

        const QString sale = QStringLiteral("Venta");
        // C is the change method: its line is the change handed back, an expense of its own.
        QTest::newRow("several methods, change, movements in and out")
            << QList<VwCashCountDetailsStruct>{row("A", sale, 1000), row("A", "T", 500), row("C", sale, -200),
                                               row("B", sale, 300),  row("B", "U", -50), row("A", "U", -100)}
            << Lines{line("A", 150000, {{sale, money(100000)}, {"T", money(50000)}}),
                     line("B", 30000, {{sale, money(30000)}})}
            << Lines{line("C", -20000, {{sale, money(-20000)}}), line("B", -5000, {{"U", money(-5000)}}),
                     line("A", -10000, {{"U", money(-10000)}})};

        QTest::newRow("change shows without cash income too")
            << QList<VwCashCountDetailsStruct>{row("C", sale, -200), row("B", sale, 300), row("A", "U", -100)}
            << Lines{line("B", 30000, {{sale, money(30000)}})}
            << Lines{line("C", -20000, {{sale, money(-20000)}}), line("A", -10000, {{"U", money(-10000)}})};

        // The cash that came in stays whole: the change of both orders is one line of its own.
        QTest::newRow("change of several orders is one line")
            << QList<VwCashCountDetailsStruct>{row("E", sale, 100, "o1"), row("B", sale, 700, "o2"),
                                               row("A", sale, 2000, "o2"), row("C", sale, -150, "o2"),
                                               row("C", sale, -20)}
            << Lines{line("E", 10000, {{sale, money(10000)}}), line("B", 70000, {{sale, money(70000)}}),
                     line("A", 200000, {{sale, money(200000)}})}
            << Lines{line("C", -17000, {{sale, money(-17000)}})};

        QTest::newRow("unknown method keeps the view's name")
            << QList<VwCashCountDetailsStruct>{row("X", sale, 99.99), row("C", sale, -10),
                                               row("X", "Egreso", -0.01)}
            << Lines{line("X", 9999, {{sale, money(9999)}})}
            << Lines{line("C", -1000, {{sale, money(-1000)}}), line("X", -1, {{"Egreso", money(-1)}})};

        QTest::newRow("zero and absent amounts count nowhere")
            << QList<VwCashCountDetailsStruct>{row("A", sale, 0), row("B", sale, std::nullopt),
                                               row("B", "T", 0.0)}
            << Lines{} << Lines{};

        QTest::newRow("no rows") << QList<VwCashCountDetailsStruct>{} << Lines{} << Lines{};

        // 0.1 + 0.2 + 1500.35 is 1500.65 exactly; the change of 0.15 and the expenses of 0.75.
        QTest::newRow("amounts with cents add up exactly")
            << QList<VwCashCountDetailsStruct>{row("A", sale, 0.1),          row("A", sale, 0.2),
                                               row("A", "Ingreso", 1500.35), row("C", sale, -0.15),
                                               row("A", "Egreso", -0.3),     row("A", "Egreso", -0.45)}
            << Lines{line("A", 150065, {{sale, money(30)}, {"Ingreso", money(150035)}})}
            << Lines{line("C", -15, {{sale, money(-15)}}), line("A", -75, {{"Egreso", money(-75)}})};

        QTest::newRow("a method with income and expenses shows in both lists")
            << QList<VwCashCountDetailsStruct>{row("B", "Ingreso", 250), row("B", "Egreso", -250),
                                               row("B", sale, 1200.5)}
            << Lines{line("B", 145050, {{"Ingreso", money(25000)}, {sale, money(120050)}})}
            << Lines{line("B", -25000, {{"Egreso", money(-25000)}})};
    }

    void breakdown()
    {
        QFETCH(QList<VwCashCountDetailsStruct>, rows);
        QFETCH(Lines, income);
        QFETCH(Lines, egress);

        const CashCountBreakdown result = cashCountBreakdown(rows);
        QVERIFY2(result.income == income, qPrintable(describe(result.income) + " != " + describe(income)));
        QVERIFY2(result.egress == egress, qPrintable(describe(result.egress) + " != " + describe(egress)));
    }

    // A count with a cash sale given change, a card sale and an expense: the backend's income and
    // expenses are the sums of the lines above and below 0, and each side's method lines add up to
    // them, so an owner checking the drawer can follow every peso from header to line.
    void sidesAddUpToTheCountsFigures()
    {
        const QString sale = QStringLiteral("Venta");
        const QList<VwCashCountDetailsStruct> rows{row("A", sale, 11750, "o1"), row("C", sale, -1750, "o1"),
                                                   row("B", sale, 12250.25, "o2"), row("A", "Egreso", -1500)};
        const CashCountBreakdown result = cashCountBreakdown(rows);
        QCOMPARE(result.incomeTotal(), money(2400025)); // the count's income_system
        QCOMPARE(result.egressTotal(), money(-325000)); // the count's egress_system, 3,250
        QStringList egress;
        for (const Line &l : result.egress)
            egress << l.paymentMethodName + "=" + QString::number(l.amount.cents());
        QCOMPARE(egress,
                 (QStringList{QStringLiteral("Método C=-175000"), QStringLiteral("Método A=-150000")}));
    }
};

VELMORA_TEST(TestCashCountBreakdown)
#include "tst_cash_count_breakdown.moc"
