// The breakdown of a cash count's money lines per payment method and movement type: a table of
// counts, each with the lines the view answers, the cached methods and the lines expected.
#include "backend/schema/structs/payment_methods_struct.h"
#include "backend/schema/structs/vw_cash_count_details_struct.h"
#include "backend/schema/util/cash_count_breakdown.h"
#include "support/test_main.h"

#include <QTest>

namespace {

// Passed to cashCountBreakdown as the company whose methods apply, and the default owner in
// method(); only D belongs elsewhere.
const QString kCompany = QStringLiteral("company-1");

using Line = CashCountBreakdown::MethodLine;
using Type = CashCountBreakdown::TypeLine;
using Lines = QList<Line>;

// Expected values are written in whole cents, while row() takes the view's doubles: an amount of
// 1000 there is 100000 here.
CvMoney money(qint64 cents)
{
    return CvMoney::fromCents(cents);
}

// Builds one line as the view would answer it. Without an amount the setter is never called, so
// the field stays absent instead of zero. The name follows the same pattern as in method() and
// line(), so that expected and computed names agree.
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

// The cash flag marks a drawer that change can come out of; the change flag marks the method whose
// lines are taken from such a drawer.
PaymentMethodsStruct method(const QString &id, bool cash, bool change, const QString &company = kCompany)
{
    PaymentMethodsStruct m;
    m.setPaymentMethodId(id);
    m.setCompanyId(company);
    m.setPaymentMethodName(QStringLiteral("Método ") + id);
    m.setIsCash(cash);
    m.setIsChange(change);
    return m;
}

// The total is given separately and not summed from the types, so a case states both figures and a
// wrong total can't hide behind right parts.
Line line(const QString &id, qint64 cents, QList<Type> types)
{
    return {id, QStringLiteral("Método ") + id, money(cents), std::move(types)};
}

// A: cash, B: card, C: the company's change method, D: another company's change method, E: a
// second cash drawer.
const QList<PaymentMethodsStruct> kMethods = {method("D", false, true, QStringLiteral("company-2")),
                                              method("A", true, false), method("B", false, false),
                                              method("C", false, true), method("E", true, false)};

// Text for a failed check, with amounts in cents, such as "A(Método A)=130000 [Venta=80000,
// T=50000]".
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

// One table drives one test. The lists are compared in order, so the sequence of methods, and of
// types within a method, is part of what is expected.
class TestCashCountBreakdown final : public QObject
{
    Q_OBJECT

private slots:
    void breakdown_data()
    {
        QTest::addColumn<QList<VwCashCountDetailsStruct>>("rows");
        QTest::addColumn<QList<PaymentMethodsStruct>>("methods");
        QTest::addColumn<Lines>("income");
        QTest::addColumn<Lines>("egress");

        // Change lines carry this type as well, so change lowers the "Venta" part of the drawer
        // and leaves its other types alone.
        const QString sale = QStringLiteral("Venta");
        // A takes in 1000 + 500, and the change of 200 comes off its sales: 800 + 500 = 1300, or
        // 130000 cents. Among the expenses B stands before A because its first expense row comes
        // first.
        QTest::newRow("several methods, change, movements in and out")
            << QList<VwCashCountDetailsStruct>{row("A", sale, 1000), row("A", "T", 500), row("C", sale, -200),
                                               row("B", sale, 300),  row("B", "U", -50), row("A", "U", -100)}
            << kMethods
            << Lines{line("A", 130000, {{sale, money(80000)}, {"T", money(50000)}}),
                     line("B", 30000, {{sale, money(30000)}})}
            << Lines{line("B", -5000, {{"U", money(-5000)}}), line("A", -10000, {{"U", money(-10000)}})};

        // B is a card and A has only an expense, so no drawer has income to take the 200 from. The
        // change line is dropped, not listed as an expense.
        QTest::newRow("change shows nowhere without cash income")
            << QList<VwCashCountDetailsStruct>{row("C", sale, -200), row("B", sale, 300), row("A", "U", -100)}
            << kMethods << Lines{line("B", 30000, {{sale, money(30000)}})}
            << Lines{line("A", -10000, {{"U", money(-10000)}})};

        // The change of the second order came out of the drawer that order was paid into; a change
        // line of no known order comes out of the first drawer with income.
        QTest::newRow("change comes out of the drawer of its order")
            << QList<VwCashCountDetailsStruct>{row("E", sale, 100, "o1"), row("B", sale, 700, "o2"),
                                               row("A", sale, 2000, "o2"), row("C", sale, -150, "o2"),
                                               row("C", sale, -20)}
            << kMethods
            << Lines{line("E", 8000, {{sale, money(8000)}}), line("B", 70000, {{sale, money(70000)}}),
                     line("A", 185000, {{sale, money(185000)}})}
            << Lines{};

        // C has the same -200 as in the first case, but without the change flag it is an ordinary
        // method: A keeps its full 1000 and C gets an expense line of its own.
        QTest::newRow("no change method: change lines are an expense")
            << QList<VwCashCountDetailsStruct>{row("A", sale, 1000), row("C", sale, -200)}
            << QList<PaymentMethodsStruct>{method("A", true, false), method("C", false, false)}
            << Lines{line("A", 100000, {{sale, money(100000)}})}
            << Lines{line("C", -20000, {{sale, money(-20000)}})};

        // X is missing from kMethods, so its name can only come from the row. As X is not a
        // drawer, the change of 10 is not taken from its 99.99 and shows nowhere.
        QTest::newRow("unknown method is not cash and keeps the view's name")
            << QList<VwCashCountDetailsStruct>{row("X", sale, 99.99), row("C", sale, -10),
                                               row("X", "Egreso", -0.01)}
            << kMethods << Lines{line("X", 9999, {{sale, money(9999)}})}
            << Lines{line("X", -1, {{"Egreso", money(-1)}})};

        // A method whose amounts are all zero or absent gets no line at all, rather than a line
        // with a total of zero.
        QTest::newRow("zero and absent amounts count nowhere")
            << QList<VwCashCountDetailsStruct>{row("A", sale, 0), row("B", sale, std::nullopt),
                                               row("B", "T", 0.0)}
            << kMethods << Lines{} << Lines{};

        QTest::newRow("no rows") << QList<VwCashCountDetailsStruct>{} << kMethods << Lines{} << Lines{};

        // 0.1 + 0.2 + 1500.35 is 1500.65 exactly, and the change of 0.15 leaves 1500.50.
        QTest::newRow("amounts with cents add up exactly")
            << QList<VwCashCountDetailsStruct>{row("A", sale, 0.1),          row("A", sale, 0.2),
                                               row("A", "Ingreso", 1500.35), row("C", sale, -0.15),
                                               row("A", "Egreso", -0.3),     row("A", "Egreso", -0.45)}
            << kMethods << Lines{line("A", 150050, {{sale, money(15)}, {"Ingreso", money(150035)}})}
            << Lines{line("A", -75, {{"Egreso", money(-75)}})};

        // Each row goes to a list by its own sign, so +250 and -250 do not cancel: income is 250 +
        // 1200.50 = 1450.50, and the expense stays whole. Types keep the order in which they first
        // appear.
        QTest::newRow("a method with income and expenses shows in both lists")
            << QList<VwCashCountDetailsStruct>{row("B", "Ingreso", 250), row("B", "Egreso", -250),
                                               row("B", sale, 1200.5)}
            << kMethods << Lines{line("B", 145050, {{"Ingreso", money(25000)}, {sale, money(120050)}})}
            << Lines{line("B", -25000, {{"Egreso", money(-25000)}})};
    }

    void breakdown()
    {
        QFETCH(QList<VwCashCountDetailsStruct>, rows);
        QFETCH(QList<PaymentMethodsStruct>, methods);
        QFETCH(Lines, income);
        QFETCH(Lines, egress);

        // D, another company's change method, stands before C in kMethods. Picking the change
        // method without regard to the company would find D first and leave C's lines among the
        // expenses.
        const CashCountBreakdown result = cashCountBreakdown(rows, methods, kCompany);
        // The check prints both lists through describe(), expected last, so a failure shows which
        // method or type differs.
        QVERIFY2(result.income == income, qPrintable(describe(result.income) + " != " + describe(income)));
        QVERIFY2(result.egress == egress, qPrintable(describe(result.egress) + " != " + describe(egress)));
    }
};

VELMORA_TEST(TestCashCountBreakdown)
#include "tst_cash_count_breakdown.moc"
