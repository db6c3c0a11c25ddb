// The payment dialog's arithmetic over typed amounts with cents: what is left to pay, the change
// and whether "Finalizar orden" works. Several rows are sums that binary doubles get wrong
// (0.1 + 0.2 is above 0.3, 0.7 + 0.1 below 0.8); for those the row also checks that doubles
// would have misjudged them, so that the row keeps testing what it claims to.
#include "kit/util/amount_text.h"
#include "screens/orders/pay_order_model.h"
#include "support/payment_fixture.h"
#include "support/test_main.h"
#include "ui/shared/select_payment_method_item_model.h"

#include <QTest>

using namespace payment_test;

namespace {

// "cash:1500,50" is a line paid in cash with that typed amount; "-:0.1" a line without method;
// "cash:" a line whose amount was never typed.
QList<PayOrderModel::Line> linesFrom(const QStringList &written)
{
    QList<PayOrderModel::Line> lines;
    for (const QString &entry : written) {
        PayOrderModel::Line line;
        line.orderId = QStringLiteral("o1");
        const QString methodId = entry.section(QLatin1Char(':'), 0, 0);
        const QString typed = entry.section(QLatin1Char(':'), 1);
        if (methodId != QStringLiteral("-"))
            line.paymentMethodId = methodId;
        if (!typed.isEmpty())
            line.amount = amountText::read(typed, CvMoney::Sign::allowNegative).value;
        lines.append(line);
    }
    return lines;
}

CvMoney money(const QString &text)
{
    return amountText::read(text).value.value_or(CvMoney::fromCents(-999999));
}

} // namespace

class TestPaymentArithmetic final : public QObject
{
    Q_OBJECT

private slots:
    void remainingChangeAndEnabling_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<QString>("change"); // "" when there is none
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("doublesMisjudge");

        const auto row = [](const char *name, const char *total, QStringList lines, const char *remaining,
                            const char *change, bool enabled, bool doublesMisjudge = false) {
            QTest::newRow(name) << QString::fromUtf8(total) << lines << QString::fromUtf8(remaining)
                                << QString::fromUtf8(change) << enabled << doublesMisjudge;
        };
        row("one tenth and two tenths cover 0.30 exactly", "0.30", {"card:0.1", "cash:0.2"}, "0.0", "", true,
            true);
        row("seven tenths and one tenth cover 0.80", "0.80", {"card:0.7", "cash:0.1"}, "0.0", "", true, true);
        row("three lines of 0.1 pay 0.30 without change", "0.3", {"card:0.1", "cash:0.1", "x:0.1"}, "0.0", "",
            true, true);
        row("decimal commas as typed at the till", "1500,10", {"card:1000,05", "cash:500,05"}, "0.0", "",
            true);
        row("one cent short", "1500.10", {"card:1000.05", "cash:500.04"}, "0.01", "", false);
        row("change with cents", "1234.56", {"cash:2000"}, "0.0", "765.44", true);
        row("card and cash with change", "10999.90", {"card:5000.35", "cash:6000"}, "0.0", "0.45", true);
        row("the first line as opened: the whole total, no method", "1500", {"-:1500"}, "0.0", "", false);
        row("a zero line beside a full one", "1500", {"card:1500", "cash:0"}, "0.0", "", false);
        row("an amount never typed counts as 0", "1500", {"card:1500", "cash:"}, "0.0", "", false);
        row("lines short of the total", "1500", {"card:1000", "cash:400"}, "100.0", "", false);
        row("total 0 without lines", "0", {}, "0.0", "", true);
        row("total 0 and a zero line", "0", {"cash:0"}, "0.0", "", true);
        row("thousands with points and cents with a comma", "1.500,50", {"cash:1.600,00"}, "0.0", "99.5",
            true);
    }

    void remainingChangeAndEnabling()
    {
        QFETCH(QString, total);
        QFETCH(QStringList, lines);
        QFETCH(QString, remaining);
        QFETCH(QString, change);
        QFETCH(bool, enabled);
        QFETCH(bool, doublesMisjudge);

        const CvMoney totalMoney = money(total);
        const QList<PayOrderModel::Line> parsed = linesFrom(lines);
        QCOMPARE(amountText::fieldText(PayOrderModel::remainingOf(totalMoney, parsed)), remaining);
        const std::optional<CvMoney> excess = PayOrderModel::changeOf(totalMoney, parsed);
        QCOMPARE(excess ? amountText::fieldText(*excess) : QString(), change);
        QCOMPARE(PayOrderModel::finishEnabledFor(totalMoney, parsed), enabled);

        // The same lines typed into the dialog's model, which opens with one line of the total.
        if (std::all_of(parsed.begin(), parsed.end(),
                        [](const PayOrderModel::Line &l) { return l.amount; })) {
            Fixture fixture;
            PayOrderModel model(*fixture.session, QStringLiteral("o1"), totalMoney, QStringLiteral("hall"));
            model.start();
            QCOMPARE(model.lines().size(), totalMoney > CvMoney() ? 1 : 0);
            for (int i = 0; i < parsed.size(); ++i) {
                if (i >= model.lines().size())
                    model.addEmptyLine();
                if (parsed[i].paymentMethodId)
                    model.setLineMethod(i, *parsed[i].paymentMethodId);
                model.setLineAmount(i, *parsed[i].amount);
            }
            QCOMPARE(model.lines().size(), parsed.size());
            QCOMPARE(model.sum(), PayOrderModel::sumOf(parsed));
            QCOMPARE(model.remaining(), PayOrderModel::remainingOf(totalMoney, parsed));
            QCOMPARE(model.finishEnabled(), enabled);
        }

        if (doublesMisjudge) {
            double doubleSum = 0;
            for (const QString &entry : lines)
                doubleSum += entry.section(QLatin1Char(':'), 1).toDouble();
            const double doubleTotal = total.toDouble();
            QVERIFY2(doubleSum != doubleTotal, "this row no longer traps binary doubles");
        }
    }

    // The change line shows the change method's name and the change as money; the rows offer
    // the company's methods but the change method, each method on one line at most.
    void changeLineAndMethodOffers()
    {
        Fixture fixture;
        PayOrderModel model(*fixture.session, QStringLiteral("o1"), CvMoney::fromCents(150000),
                            QStringLiteral("hall"));
        model.start();
        QCOMPARE(model.lines().size(), 1);
        QCOMPARE(model.changeLineText(), QString());
        QStringList offered;
        for (const PaymentMethodsStruct &m : model.offeredMethods())
            offered << m.paymentMethodId();
        QCOMPARE(offered, (QStringList{QStringLiteral("card"), QStringLiteral("cash")}));
        QVERIFY(model.canAddLine());

        model.setLineMethod(0, QStringLiteral("cash"));
        model.setLineAmount(0, CvMoney::fromCents(200000));
        QCOMPARE(model.changeLineText(), QStringLiteral("Vuelto: $500"));
        model.addEmptyLine();
        QVERIFY(!model.canAddLine());
        QCOMPARE(model.methodsForLine(1).size(), 1);
        QCOMPARE(model.methodsForLine(1).first().paymentMethodId(), QStringLiteral("card"));
        QCOMPARE(model.methodsForLine(0).size(), 2); // its own choice stays offered

        QStringList registers;
        for (const CashRegistersStruct &r : model.offeredRegisters())
            registers << r.cashRegisterId();
        QCOMPARE(registers, QStringList{QStringLiteral("reg-1")});
    }

    // A row's amount rule, which its field shows and the row checks again before it hands the
    // amount over: money with a sign allowed (the change line is negative); otherwise the money
    // reader's message, and nothing handed over.
    void rowAmountRule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("comma") << "1000,10"
                               << "" << qint64(100010);
        QTest::newRow("point") << "12.5"
                               << "" << qint64(1250);
        QTest::newRow("negative") << "-500"
                                  << "" << qint64(-50000);
        QTest::newRow("empty") << ""
                               << "Ingrese un monto." << qint64(0);
        QTest::newRow("letters") << "abc"
                                 << "Ingrese un monto válido: solo números, con una coma o un punto "
                                    "antes de los centavos."
                                 << qint64(0);
        QTest::newRow("three decimals") << "0,125"
                                        << "El monto puede tener como máximo dos decimales." << qint64(0);
    }
    void rowAmountRule()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(qint64, cents);
        QCOMPARE(PayOrderModel::lineAmountRule(typed).value_or(QString()), message);
        SelectPaymentMethodItemModel row(QStringLiteral("cash"), CvMoney::fromCents(100),
                                         PayOrderModel::lineAmountRule);
        row.amountController.setValue(typed);
        const std::optional<CvMoney> handed = row.typedAmount();
        QCOMPARE(handed.has_value(), message.isEmpty());
        if (handed)
            QCOMPARE(handed->cents(), cents);
    }
};

VELMORA_TEST(TestPaymentArithmetic)
#include "tst_payment_arithmetic.moc"
