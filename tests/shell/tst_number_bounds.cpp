// Every field of an amount or a number stops at what its column keeps and says so under its input:
// the largest number a screen's field takes is typed and passes, a digit more is not taken and the
// bound's sentence shows; and the simple order's "Monto", typed or pasted with 24 digits, or put in
// so, never reads as a total of $0.
#include "support/patience.h"
#include "support/shell_fixture.h"
#include "support/test_main.h"
#include "support/widget_input.h"

#include "kit/controls/corvane_text_field.h"
#include "kit/cv_button_widget.h"
#include "screens/branch_setup/crud_branch_widget.h"
#include "screens/branch_setup/crud_table_widget.h"
#include "screens/cash/cash_count_details_model.h"
#include "screens/cash/crud_cash_count_widget.h"
#include "screens/cash/crud_cash_register_movement_widget.h"
#include "screens/menu/crud_product_variant_widget.h"
#include "screens/menu/crud_product_widget.h"
#include "screens/orders/create_simple_order_widget.h"
#include "screens/orders/discounts_simple_widget.h"
#include "screens/orders/discounts_widget.h"
#include "screens/orders/pay_order_model.h"
#include "screens/settings/crud_loyalty_widget.h"
#include "ui/shared/select_payment_method_item_widget.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using velmora::test::typeInto;

namespace {

using Build = std::function<QWidget *(CvSession &)>;

QCoro::Task<> nothing()
{
    co_return;
}

const QString kMoney = QStringLiteral("El monto no puede superar $999,999,999,999.99.");
const QString kWholePesos = QStringLiteral("El monto no puede superar $999,999,999,999.");
const QString kPercentage = QStringLiteral("El porcentaje no puede superar 100.");
const QString kBigint = QStringLiteral("El número no puede superar 9,223,372,036,854,775,807.");
const QString kLargestBigint = QStringLiteral("9223372036854775807");
const QString kLargestPesos = QStringLiteral("999999999999");

SelectPaymentMethodItemWidget *paymentRow(FieldValidator rule, NumberBound bound)
{
    SelectPaymentMethodItemWidget::Options options;
    options.amountRule = std::move(rule);
    options.amountBound = bound;
    return new SelectPaymentMethodItemWidget(options);
}

QString shownUnder(const CorvaneTextField *field)
{
    const QLabel *foot = field->findChild<QLabel *>(QStringLiteral("fieldError"));
    return foot && foot->isVisibleTo(field) ? foot->text() : QString();
}

} // namespace

Q_DECLARE_METATYPE(Build)

class TestNumberBounds final : public QObject
{
    Q_OBJECT

private slots:
    // Each field as its screen makes it: the largest number its column keeps (whole units, then
    // with cents where it takes them) is taken and passes; a digit more is not taken, and the
    // field says the bound.
    void aFieldStopsAtItsColumnsBound_data()
    {
        QTest::addColumn<Build>("build");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("largest");
        QTest::addColumn<QString>("cents");
        QTest::addColumn<QString>("message");

        QTest::newRow("simple order: Monto") << Build([](CvSession &s) {
            return new CreateSimpleOrderWidget(s, QStringLiteral("s1"), nothing);
        }) << "amountField" << kLargestPesos << ",99"
                                             << kMoney;
        QTest::newRow("movement: Monto") << Build([](CvSession &s) {
            return new CrudCashRegisterMovementWidget(s, [](bool) -> QCoro::Task<> { co_return; });
        }) << "amountField" << kLargestPesos
                                         << ",99" << kMoney;
        QTest::newRow("count opening: Monto inicial")
            << Build([](CvSession &s) { return new CrudCashCountWidget(s); }) << "amountField"
            << kLargestPesos << ",99" << kMoney;
        QTest::newRow("payment line: Monto") << Build([](CvSession &) {
            return paymentRow(PayOrderModel::lineAmountRule, PayOrderModel::lineAmountBound);
        }) << "amountField" << kLargestPesos << ",99"
                                             << kMoney;
        QTest::newRow("count closing line: Monto") << Build([](CvSession &) {
            return paymentRow(CashCountDetailsModel::closingAmountRule,
                              CashCountDetailsModel::closingAmountBound);
        }) << "amountField" << kLargestPesos << ",99"
                                                   << kMoney;
        QTest::newRow("discount: Monto Fijo")
            << Build([](CvSession &s) { return new DiscountsWidget(s, OrdersStruct()); }) << "fixedField"
            << kLargestPesos << ",99" << kMoney;
        QTest::newRow("discount: Porcentaje")
            << Build([](CvSession &s) { return new DiscountsWidget(s, OrdersStruct()); }) << "percentageField"
            << "100"
            << "" << kPercentage;
        QTest::newRow("redemption: Saldo a canjear") << Build([](CvSession &s) {
            return new DiscountsSimpleWidget(
                s, CvMoney::fromCents(100), std::nullopt, QString(),
                [](std::optional<CvMoney>, std::optional<QString>) { return nothing(); });
        }) << "redemptionField" << kLargestPesos << ",99"
                                                     << kMoney;
        QTest::newRow("product: Precio") << Build([](CvSession &s) {
            return new CrudProductWidget(s, {.categoryId = QStringLiteral("cat1")});
        }) << "priceField" << kLargestPesos
                                         << ",99" << kMoney;
        QTest::newRow("product: Número interno") << Build([](CvSession &s) {
            return new CrudProductWidget(s, {.categoryId = QStringLiteral("cat1")});
        }) << "numberField" << kLargestBigint << ""
                                                 << kBigint;
        QTest::newRow("loyalty: Regalo por primera compra")
            << Build([](CvSession &s) { return new CrudLoyaltyWidget(s); }) << "amountField" << kLargestPesos
            << "" << kWholePesos;
        QTest::newRow("table: Número")
            << Build([](CvSession &s) { return new CrudTableWidget(s, TablesStruct()); }) << "numberField"
            << kLargestBigint << "" << kBigint;
        QTest::newRow("branch: Número de sucursal")
            << Build([](CvSession &s) { return new CrudBranchWidget(s, std::nullopt); }) << "numberField"
            << kLargestBigint << "" << kBigint;
    }
    void aFieldStopsAtItsColumnsBound()
    {
        QFETCH(Build, build);
        QFETCH(QString, field);
        QFETCH(QString, largest);
        QFETCH(QString, cents);
        QFETCH(QString, message);
        ShellFixture fixture;
        QWidget window;
        window.resize(900, 900);
        auto *layout = new QVBoxLayout(&window);
        QWidget *screen = build(*fixture.session);
        layout->addWidget(screen);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, velmora::test::kPatience));
        auto *input = screen->findChild<CorvaneTextField *>(field);
        QVERIFY(input);

        // At the bound: taken, and it passes.
        typeInto(input, largest);
        QCOMPARE(input->text(), largest);
        QVERIFY2(input->validate(), qPrintable(input->errorText().value_or(QString())));
        QCOMPARE(input->noticeText(), std::nullopt);

        // A digit more: not taken, and said under the field.
        QTest::keyClick(input->lineEdit(), Qt::Key_9);
        QCOMPARE(input->text(), largest);
        QCOMPARE(input->noticeText().value_or(QString()), message);
        QCOMPARE(shownUnder(input), message);

        // The cents of the largest amount are taken too; the sentence goes with the next edit.
        if (!cents.isEmpty()) {
            QTest::keyClicks(input->lineEdit(), cents);
            QCOMPARE(input->text(), largest + cents);
            QCOMPARE(input->noticeText(), std::nullopt);
            QVERIFY2(input->validate(), qPrintable(input->errorText().value_or(QString())));
        }
    }

    // The simple order's "Monto" with 24 digits: typed, it stops at twelve and says why; pasted,
    // nothing of it is taken; put in as a screen would, the total says the amount is not valid
    // (never "$0"), "Cerrar orden" stays off, and sending says the bound.
    void theSimpleOrdersMontoWithTwentyFourDigits()
    {
        ShellFixture fixture;
        QWidget window;
        window.resize(700, 700);
        auto *layout = new QVBoxLayout(&window);
        auto *dialog = new CreateSimpleOrderWidget(*fixture.session, QStringLiteral("s1"), nothing);
        layout->addWidget(dialog);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, velmora::test::kPatience));
        CorvaneTextField *amount = dialog->amountField();
        const QString digits(24, u'9');

        typeInto(amount, digits);
        QCOMPARE(amount->text(), QString(12, u'9'));
        QCOMPARE(shownUnder(amount), kMoney);
        QCOMPARE(dialog->summaryLines().last(),
                 QStringLiteral("Total|") + CvMoney::fromCents(99999999999900).toDisplayText());

        amount->lineEdit()->clear();
        QApplication::clipboard()->setText(digits);
        amount->lineEdit()->paste();
        QCOMPARE(amount->text(), QString());
        QCOMPARE(shownUnder(amount), kMoney);

        dialog->model()->amountController.setValue(digits);
        QCOMPARE(amount->text(), digits);
        QCOMPARE(dialog->summaryLines().last(), QStringLiteral("Total|Monto no válido"));
        QVERIFY(!dialog->mainButton()->isEnabled());
        QCOMPARE(CreateSimpleOrderModel::amountRule(digits), std::optional<QString>(kMoney));
        QVERIFY(!amount->validate());
        QCOMPARE(amount->errorText(), std::optional<QString>(kMoney));
        QCOMPARE(shownUnder(amount), kMoney);
    }
};

VELMORA_TEST(TestNumberBounds)
#include "tst_number_bounds.moc"
