#include "sales_setup.h"

#include "backend/api_requests/api_calls/cash_registers_group.h"
#include "backend/api_requests/api_calls/company_settings_group.h"
#include "backend/api_requests/api_calls/invoices_group.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/api_requests/api_calls/user_and_clients_group.h"
#include "backend/schema/structs/arg_invoices_struct.h"
#include "backend/schema/structs/balance_history_struct.h"
#include "backend/schema/structs/cash_counts_struct.h"
#include "backend/schema/structs/cash_register_movements_struct.h"
#include "backend/schema/structs/order_invoices_struct.h"
#include "backend/schema/structs/order_payment_methods_struct.h"
#include "backend/schema/structs/orders_struct.h"
#include "backend/schema/structs/vw_cash_count_details_struct.h"
#include "backend/schema/util/text_bounds.h"
#include "support/test_main.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace flows;

namespace {

QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

} // namespace

// The selling flows end to end through the call classes, each in a company of its own (the
// loyalty redemption uses the demo company's clients, which only it has).
class TestSalesFlows final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(standInRunning(), "the local_backend fixture is not running"); }

    // Table order → two sub-orders → cancel an item → close → discount → pay with two methods
    // and change → invoice → the cash count's totals; each refusal on the way changes nothing.
    void tableOrderToInvoice()
    {
        const Company c = registerCompany(QStringLiteral("mesa"));
        QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
        const QString cuit =
            QStringLiteral("307%1").arg(QRandomGenerator::global()->bounded(10000000, 99999999));
        const PatchCompanyCompleteCall::Args tax{.supabaseAccessToken = c.owner.token,
                                                 .companyId = c.companyId,
                                                 .companyName = QStringLiteral("Mesa SRL"),
                                                 .address = QStringLiteral("Calle 1"),
                                                 .description = QStringLiteral("Restaurante"),
                                                 .taxIdentification = cuit,
                                                 .userRoleId = c.ownerUserRoleId,
                                                 .startOfActivities = QStringLiteral("2020-01-01"),
                                                 .legalName = QStringLiteral("Mesa S.R.L."),
                                                 .taxSituation = QStringLiteral("Responsable Inscripto"),
                                                 .grossIncomeNumber = QStringLiteral("901-1")};
        QVERIFY2(run(CompanySettingsGroup::patchCompanyCompleteCall, tax).succeeded(), "tax data");
        const Place p = populatedBranch(c, QStringLiteral("Salón comedor"), 2);
        QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
        const Methods m = paymentMethods(c.owner.token, c.companyId);
        const QString token = c.owner.token;
        const QString count = openCashCount(token, p.userRoleId, p.hallRegister, QStringLiteral("1000"));
        QVERIFY(!count.isEmpty());

        const PostOrderTableWithoutClientCall::Args open{.supabaseAccessToken = token,
                                                         .cutlery = 2,
                                                         .orderComment = QStringLiteral("Mesa de prueba"),
                                                         .sectorId = p.hallSector,
                                                         .tableId = p.tableId,
                                                         .branchId = p.branchId,
                                                         .userRoleId = p.userRoleId};
        const ApiCallResponse opened = run(OrdersGroup::postOrderTableWithoutClientCall, open);
        QVERIFY2(opened.succeeded(), qPrintable(describe(opened)));
        const auto created = OrdersStruct::maybeFromMap(rows(opened).at(0));
        QVERIFY(created);
        const QString orderId = created->orderId();
        QVERIFY(created->orderNumber() >= 1);

        const CreateSubOrderAndSubOrderItemsCall::Args first{
            .supabaseAccessToken = token,
            .pOrderId = orderId,
            .pComment = QStringLiteral("Primero"),
            .pSubOrderItemsJson = QList<OrderedJson>{item(p.smallSoda, 2), item(p.milanesa, 1)},
            .userRoleId = p.userRoleId};
        QVERIFY2(run(OrdersGroup::createSubOrderAndSubOrderItemsCall, first).succeeded(), "first sub-order");
        const CreateSubOrderAndSubOrderItemsCall::Args second{.supabaseAccessToken = token,
                                                              .pOrderId = orderId,
                                                              .pComment = QString(),
                                                              .pSubOrderItemsJson =
                                                                  QList<OrderedJson>{item(p.bigSoda, 1)},
                                                              .userRoleId = p.userRoleId};
        QVERIFY2(run(OrdersGroup::createSubOrderAndSubOrderItemsCall, second).succeeded(),
                 "second sub-order");
        QCOMPARE(amount(order(token, orderId), "order_subtotal"), 16600.0);
        QCOMPARE(order(token, orderId).value(QStringLiteral("sub_order_count")).toInteger(), qint64(2));
        const QJsonArray subOrders =
            readRows(token, "/SUB_ORDERS?order_id=eq." + orderId + "&order=sub_order_number");
        QCOMPARE(subOrders.size(), 2);
        QCOMPARE(subOrders.at(1).toObject().value(QStringLiteral("sub_order_number")).toInteger(), qint64(2));

        const QString watched = "/ORDERS?order_id=eq." + orderId;
        const QString watchedSubs = "/SUB_ORDERS?order_id=eq." + orderId;
        QByteArray before = snapshot(token, watched) + snapshot(token, watchedSubs);
        const CreateSubOrderAndSubOrderItemsCall::Args negative{
            .supabaseAccessToken = token,
            .pOrderId = orderId,
            .pComment = QString(),
            .pSubOrderItemsJson = QList<OrderedJson>{item(p.bigSoda, 1), item(p.smallSoda, -1)},
            .userRoleId = p.userRoleId};
        VERIFY_REFUSED(run(OrdersGroup::createSubOrderAndSubOrderItemsCall, negative));
        QCOMPARE(snapshot(token, watched) + snapshot(token, watchedSubs), before);

        // Cancel the milanesa.
        const GetSubOrderItemsByOrderCall::Args items{.supabaseAccessToken = token, .orderId = orderId};
        const ApiCallResponse itemRows = run(OrdersGroup::getSubOrderItemsByOrderCall, items);
        QVERIFY2(itemRows.succeeded(), qPrintable(describe(itemRows)));
        QString milanesaItem;
        for (const QJsonValue &row : rows(itemRows))
            if (row.toObject().value(QStringLiteral("product_variant_id")).toString() == p.milanesa)
                milanesaItem = row.toObject().value(QStringLiteral("sub_order_item_id")).toString();
        QVERIFY2(!milanesaItem.isEmpty(), qPrintable(describe(itemRows)));
        const PatchCancelSubOrderItemCall::Args cancel{
            .supabaseAccessToken = token, .subOrderItemId = milanesaItem, .userRoleId = p.userRoleId};
        const ApiCallResponse cancelled = run(OrdersGroup::patchCancelSubOrderItemCall, cancel);
        QVERIFY2(cancelled.succeeded(), qPrintable(describe(cancelled)));
        QCOMPARE(amount(order(token, orderId), "order_subtotal"), 7100.0);

        const PatchCloseOrderCall::Args close{.supabaseAccessToken = token,
                                              .orderId = orderId,
                                              .closingAt = nowText(),
                                              .userRoleId = p.userRoleId};
        QVERIFY2(run(OrdersGroup::patchCloseOrderCall, close).succeeded(), "close");
        before = snapshot(token, watched) + snapshot(token, watchedSubs);
        const CreateSubOrderAndSubOrderItemsCall::Args late{.supabaseAccessToken = token,
                                                            .pOrderId = orderId,
                                                            .pComment = QString(),
                                                            .pSubOrderItemsJson =
                                                                QList<OrderedJson>{item(p.bigSoda, 1)},
                                                            .userRoleId = p.userRoleId};
        VERIFY_REFUSED(run(OrdersGroup::createSubOrderAndSubOrderItemsCall, late));
        QCOMPARE(snapshot(token, watched) + snapshot(token, watchedSubs), before);

        const PatchApplyDiscountsToOrderCall::Args discount{.supabaseAccessToken = token,
                                                            .orderId = orderId,
                                                            .discountAmount = 100.0,
                                                            .discountBalance = 0.0,
                                                            .discountPercentage = 10.0,
                                                            .userRoleId = p.userRoleId};
        QVERIFY2(run(OrdersGroup::patchApplyDiscountsToOrderCall, discount).succeeded(), "discount");
        QJsonObject o = order(token, orderId);
        QCOMPARE(amount(o, "discount_percentage_amount"), 710.0);
        QCOMPARE(amount(o, "total"), 6290.0);

        // Short of the total: refused, no payment line written.
        const QString watchedLines = "/ORDER_PAYMENT_METHODS?order_id=eq." + orderId;
        before = snapshot(token, watched) + snapshot(token, watchedLines);
        const PayOrderCall::Args shortPay{
            .supabaseAccessToken = token,
            .pOrderPaymentMethodsJson = QList<OrderedJson>{payment(m.debit, 3000.0), payment(m.cash, 3000.0)},
            .pCashRegisterId = p.hallRegister,
            .pOrderId = orderId,
            .userRoleId = p.userRoleId};
        VERIFY_REFUSED(run(OrdersGroup::payOrderCall, shortPay));
        QCOMPARE(snapshot(token, watched) + snapshot(token, watchedLines), before);

        const PayOrderCall::Args pay{.supabaseAccessToken = token,
                                     .pOrderPaymentMethodsJson =
                                         QList<OrderedJson>{payment(m.debit, 3000.0), payment(m.cash, 4000.0),
                                                            payment(m.change, -710.0)},
                                     .pCashRegisterId = p.hallRegister,
                                     .pOrderId = orderId,
                                     .userRoleId = p.userRoleId};
        const ApiCallResponse paid = run(OrdersGroup::payOrderCall, pay);
        QVERIFY2(paid.succeeded(), qPrintable(describe(paid)));
        o = order(token, orderId);
        QVERIFY(!o.value(QStringLiteral("paid_at")).toString().isEmpty());
        QCOMPARE(o.value(QStringLiteral("cash_count_id")).toString(), count);
        const GetOrderPaymentMethodsCall::Args lines{
            .supabaseAccessToken = token, .orderId = orderId, .userRoleId = p.userRoleId};
        const QJsonArray paidLines = rows(run(OrdersGroup::getOrderPaymentMethodsCall, lines));
        QCOMPARE(paidLines.size(), 3);
        for (const QJsonValue &line : paidLines)
            QVERIFY(OrderPaymentMethodsStruct::maybeFromMap(line));

        // Paid again, or an order that does not exist: refused, nothing changes.
        before = snapshot(token, watched) + snapshot(token, watchedLines);
        VERIFY_REFUSED(run(OrdersGroup::payOrderCall, pay));
        PayOrderCall::Args unknown = pay;
        unknown.pOrderId = QStringLiteral("7d1f3c1e-0000-4000-8000-000000000001");
        VERIFY_REFUSED(run(OrdersGroup::payOrderCall, unknown));
        QCOMPARE(snapshot(token, watched) + snapshot(token, watchedLines), before);

        // A registered company cannot issue invoice C.
        before = snapshot(token, watched) + snapshot(token, "/ARG_INVOICES?branch_id=eq." + p.branchId);
        const PostCreateArgInvoiceCall::Args wrongType{.supabaseAccessToken = token,
                                                       .tipoComprobante = 11,
                                                       .puntoVenta = 2,
                                                       .tipoDocumentoComprador = 99,
                                                       .numeroDocumentoComprador = 0,
                                                       .orderId = orderId,
                                                       .userRoleId = p.userRoleId};
        VERIFY_REFUSED(run(InvoicesGroup::postCreateArgInvoiceCall, wrongType));
        QCOMPARE(snapshot(token, watched) + snapshot(token, "/ARG_INVOICES?branch_id=eq." + p.branchId),
                 before);

        const PostCreateArgInvoiceCall::Args invoice{.supabaseAccessToken = token,
                                                     .tipoComprobante = 6,
                                                     .puntoVenta = 2,
                                                     .tipoDocumentoComprador = 99,
                                                     .numeroDocumentoComprador = 0,
                                                     .orderId = orderId,
                                                     .userRoleId = p.userRoleId};
        const ApiCallResponse invoiced = run(InvoicesGroup::postCreateArgInvoiceCall, invoice);
        QVERIFY2(invoiced.succeeded(), qPrintable(describe(invoiced)));
        const auto issued = ArgInvoicesStruct::maybeFromMap(rows(invoiced).at(0));
        QVERIFY2(issued, qPrintable(describe(invoiced)));
        QVERIFY2(
            QRegularExpression(QStringLiteral("^\\d{14}$")).match(QString::number(issued->cae())).hasMatch(),
            qPrintable(describe(invoiced)));
        QCOMPARE(issued->numeroComprobante(), qint64(1));
        QCOMPARE(issued->tipoComprobante(), qint64(6));
        QCOMPARE(issued->cuit(), cuit.toLongLong());
        QCOMPARE(issued->importeTotal(), 6290.0);
        QCOMPARE(issued->importeNeto(), 5198.35);
        QCOMPARE(issued->importeIva(), 1091.65);
        QVERIFY(!rows(invoiced)
                     .at(0)
                     .toObject()
                     .value(QStringLiteral("cae_fecha_vencimiento"))
                     .toString()
                     .isEmpty());
        o = order(token, orderId);
        const GetOrderInvoiceByIDCall::Args link{.supabaseAccessToken = token,
                                                 .orderInvoiceId =
                                                     o.value(QStringLiteral("order_invoice_id")).toString(),
                                                 .userRoleId = p.userRoleId};
        const QJsonObject linkRow = firstRow(run(InvoicesGroup::getOrderInvoiceByIDCall, link));
        QVERIFY(OrderInvoicesStruct::maybeFromMap(linkRow));
        const GetArgInvoiceByIDCall::Args stored{
            .supabaseAccessToken = token,
            .argInvoiceId = linkRow.value(QStringLiteral("arg_invoice_id")).toString(),
            .userRoleId = p.userRoleId};
        QCOMPARE(firstRow(run(InvoicesGroup::getArgInvoiceByIDCall, stored))
                     .value(QStringLiteral("cae"))
                     .toInteger(),
                 issued->cae());

        // Never twice for one order.
        before = snapshot(token, watched) + snapshot(token, "/ARG_INVOICES?branch_id=eq." + p.branchId);
        VERIFY_REFUSED(run(InvoicesGroup::postCreateArgInvoiceCall, invoice));
        QCOMPARE(snapshot(token, watched) + snapshot(token, "/ARG_INVOICES?branch_id=eq." + p.branchId),
                 before);

        // The count holds the payment: 3000 + 4000 in, the 710 of change out.
        const GetCashCountFilterCall::Args counts{.supabaseAccessToken = token,
                                                  .cashRegisterId = p.hallRegister,
                                                  .cashCountStatus = QStringLiteral("&closed_at=is.null"),
                                                  .userRoleId = p.userRoleId};
        const ApiCallResponse countRows = run(CashRegistersGroup::getCashCountFilterCall, counts);
        QCOMPARE(rows(countRows).size(), 1);
        const auto open_ = CashCountsStruct::maybeFromMap(rows(countRows).at(0));
        QVERIFY2(open_, qPrintable(describe(countRows)));
        QCOMPARE(open_->initialAmount(), 1000.0);
        QCOMPARE(open_->incomeSystem(), 7000.0);
        QCOMPARE(open_->egressSystem(), 710.0);
        QCOMPARE(open_->totalSystem(), 7290.0);
        const GetOrdersByCashCountCall::Args byCount{
            .supabaseAccessToken = token, .cashCountId = count, .userRoleId = p.userRoleId};
        QCOMPARE(rows(run(OrdersGroup::getOrdersByCashCountCall, byCount)).size(), 1);
    }

    // The simulated tax authority takes the voucher type that the company's tax situation allows.
    void invoiceTypeFollowsTaxSituation_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<qint64>("type");
        QTest::addColumn<qint64>("documentType");
        QTest::addColumn<qint64>("document");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("registered, B to a final consumer")
            << "Responsable Inscripto" << qint64(6) << qint64(99) << qint64(0) << true;
        QTest::newRow("registered, A to a registered buyer")
            << "Responsable Inscripto" << qint64(1) << qint64(80) << qint64(30712345679) << true;
        QTest::newRow("registered, C refused")
            << "Responsable Inscripto" << qint64(11) << qint64(86) << qint64(20123456789) << false;
        QTest::newRow("monotributista, C")
            << "Monotributista" << qint64(11) << qint64(86) << qint64(20123456789) << true;
        QTest::newRow("monotributista, B refused")
            << "Monotributista" << qint64(6) << qint64(99) << qint64(0) << false;
        QTest::newRow("no situation, C to a final consumer")
            << "" << qint64(11) << qint64(99) << qint64(0) << true;
    }

    void invoiceTypeFollowsTaxSituation()
    {
        QFETCH(QString, situation);
        QFETCH(qint64, type);
        QFETCH(qint64, documentType);
        QFETCH(qint64, document);
        QFETCH(bool, accepted);
        const Company c = registerCompany(QStringLiteral("factura"));
        QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
        const QString token = c.owner.token;
        const PatchCompanyCompleteCall::Args tax{.supabaseAccessToken = token,
                                                 .companyId = c.companyId,
                                                 .companyName = QStringLiteral("Factura SA"),
                                                 .taxIdentification = QStringLiteral("307%1").arg(
                                                     QRandomGenerator::global()->bounded(10000000, 99999999)),
                                                 .userRoleId = c.ownerUserRoleId,
                                                 .startOfActivities = QStringLiteral("2021-01-01"),
                                                 .legalName = QStringLiteral("Factura S.A."),
                                                 .taxSituation = situation};
        QVERIFY(run(CompanySettingsGroup::patchCompanyCompleteCall, tax).succeeded());
        const Place p = firstBranch(c);
        QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
        const Methods m = paymentMethods(token, c.companyId);
        const CreateSimpleOrderCall::Args sale{.supabaseAccessToken = token,
                                               .orderPaymentMethodsJson =
                                                   QList<OrderedJson>{payment(m.cash, 1210.0)},
                                               .cashRegisterId = p.mainRegister,
                                               .sectorId = p.simpleSector,
                                               .clientId = std::nullopt,
                                               .total = 1210.0,
                                               .userRoleId = p.userRoleId};
        const QString orderId = firstRow(run(OrdersGroup::createSimpleOrderCall, sale))
                                    .value(QStringLiteral("order_id"))
                                    .toString();
        QVERIFY(!orderId.isEmpty());

        const QByteArray before = snapshot(token, "/ORDERS?order_id=eq." + orderId);
        const PostCreateArgInvoiceCall::Args invoice{.supabaseAccessToken = token,
                                                     .tipoComprobante = type,
                                                     .puntoVenta = 1,
                                                     .tipoDocumentoComprador = documentType,
                                                     .numeroDocumentoComprador = document,
                                                     .orderId = orderId,
                                                     .userRoleId = p.userRoleId};
        const ApiCallResponse answer = run(InvoicesGroup::postCreateArgInvoiceCall, invoice);
        if (!accepted) {
            VERIFY_REFUSED(answer);
            QCOMPARE(snapshot(token, "/ORDERS?order_id=eq." + orderId), before);
            return;
        }
        QVERIFY2(answer.succeeded(), qPrintable(describe(answer)));
        const auto issued = ArgInvoicesStruct::maybeFromMap(rows(answer).at(0));
        QVERIFY(issued);
        QCOMPARE(issued->tipoComprobante(), type);
        QCOMPARE(issued->importeTotal(), 1210.0);
        // Invoice C carries no VAT; A and B split 21 %.
        QCOMPARE(issued->importeIva(), type == 11 ? 0.0 : 210.0);
    }

    // A simple sale that redeems part of a client's balance: paid at once into the register's
    // open count, the redemption and the cashback in the client's ledger.
    // The largest amount the simple order's "Monto" takes (its column's bound) is an order the
    // stand-in keeps; a cent more, which the field does not take, it refuses.
    void simpleOrderAtTheAmountsBound()
    {
        const Company c = registerCompany(QStringLiteral("tope"));
        QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
        const Place p = firstBranch(c);
        QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
        const Methods m = paymentMethods(c.owner.token, c.companyId);
        const CvMoney largest = CvMoney::fromCents(numberBounds::of("ORDERS", "total").maximum);
        auto sell = [&](CvMoney total) {
            const CreateSimpleOrderCall::Args sale{.supabaseAccessToken = c.owner.token,
                                                   .orderPaymentMethodsJson =
                                                       QList<OrderedJson>{payment(m.cash, total.toDouble())},
                                                   .cashRegisterId = p.mainRegister,
                                                   .sectorId = p.simpleSector,
                                                   .clientId = std::nullopt,
                                                   .total = total.toDouble(),
                                                   .userRoleId = p.userRoleId};
            return run(OrdersGroup::createSimpleOrderCall, sale);
        };
        const ApiCallResponse past = sell(largest + CvMoney::fromCents(1));
        QVERIFY2(past.statusCode >= 400 && past.statusCode < 500, qPrintable(describe(past)));
        const ApiCallResponse kept = sell(largest);
        QVERIFY2(kept.succeeded(), qPrintable(describe(kept)));
        QCOMPARE(firstRow(kept).value(QStringLiteral("total")).toDouble(), largest.toDouble());
    }

    void simpleOrderWithRedemption()
    {
        const Session cashier = signIn(seed::kCashier);
        QVERIFY2(cashier.error.isEmpty(), qPrintable(cashier.error));
        const QString token = cashier.token;
        const QString simple =
            idAt(token, "/SECTORS?branch_id=eq." + seed::kBranch + "&is_simple=is.true", "sector_id");
        const QString reg = idAt(token,
                                 "/CASH_REGISTERS?branch_id=eq." + seed::kBranch + "&cash_register_name=eq." +
                                     ApiValue::query(QStringLiteral("Caja principal")),
                                 "cash_register_id");
        const QString openCount =
            idAt(token, "/CASH_COUNTS?cash_register_id=eq." + reg + "&closed_at=is.null", "cash_count_id");
        QVERIFY(!simple.isEmpty() && !reg.isEmpty() && !openCount.isEmpty());
        const Methods m = paymentMethods(token, seed::kCompany);

        // The demo clients with a balance may redeem twice a day; the seed used one of each.
        QString client;
        const QString today =
            QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate) + QStringLiteral("T00:00:00Z");
        for (const QString &candidate : {seed::kClientWithBalance, seed::kClientWithMoreBalance}) {
            const QJsonArray redeemed =
                readRows(token, "/BALANCE_HISTORY?client_id=eq." + candidate +
                                    "&concept=eq.Canje&created_at=gte." + ApiValue::query(today));
            if (redeemed.size() < 2) {
                client = candidate;
                break;
            }
        }
        if (client.isEmpty())
            QSKIP("the demo clients used up today's redemptions; restart the local_backend fixture");
        const GetLastClientBalanceByCompanyCall::Args last{
            .supabaseAccessToken = token, .clientId = client, .companyId = seed::kCompany};
        const double balanceBefore =
            amount(firstRow(run(UserAndClientsGroup::getLastClientBalanceByCompanyCall, last)), "balance");
        QVERIFY(balanceBefore >= 100.0);
        const double countIncomeBefore = amount(cashCount(token, openCount), "income_system");

        // Refusals first: a redemption larger than the client's balance, and one without a client.
        const QString watched = "/ORDERS?sector_id=eq." + simple;
        const QString ledger =
            "/BALANCE_HISTORY?client_id=in.(" + client + "," + seed::kClientWithoutBalance + ")";
        const QByteArray before = snapshot(token, watched) + snapshot(token, ledger);
        const CreateSimpleOrderCall::Args tooMuch{.supabaseAccessToken = token,
                                                  .orderPaymentMethodsJson =
                                                      QList<OrderedJson>{payment(m.cash, 1900.0)},
                                                  .cashRegisterId = reg,
                                                  .sectorId = simple,
                                                  .clientId = seed::kClientWithoutBalance,
                                                  .discountToApply = 100.0,
                                                  .total = 1900.0,
                                                  .userRoleId = seed::kCashierRole};
        VERIFY_REFUSED(run(OrdersGroup::createSimpleOrderCall, tooMuch));
        const CreateSimpleOrderCall::Args noClient{.supabaseAccessToken = token,
                                                   .orderPaymentMethodsJson =
                                                       QList<OrderedJson>{payment(m.cash, 1900.0)},
                                                   .cashRegisterId = reg,
                                                   .sectorId = simple,
                                                   .clientId = std::nullopt,
                                                   .discountToApply = 100.0,
                                                   .total = 1900.0,
                                                   .userRoleId = seed::kCashierRole};
        VERIFY_REFUSED(run(OrdersGroup::createSimpleOrderCall, noClient));
        QCOMPARE(snapshot(token, watched) + snapshot(token, ledger), before);

        const CreateSimpleOrderCall::Args sale{.supabaseAccessToken = token,
                                               .orderPaymentMethodsJson =
                                                   QList<OrderedJson>{payment(m.cash, 1900.0)},
                                               .cashRegisterId = reg,
                                               .sectorId = simple,
                                               .clientId = client,
                                               .discountToApply = 100.0,
                                               .total = 1900.0,
                                               .userRoleId = seed::kCashierRole};
        const ApiCallResponse sold = run(OrdersGroup::createSimpleOrderCall, sale);
        QVERIFY2(sold.succeeded(), qPrintable(describe(sold)));
        const auto o = OrdersStruct::maybeFromMap(rows(sold).at(0));
        QVERIFY2(o, qPrintable(describe(sold)));
        QCOMPARE(o->total(), 1900.0);
        QCOMPARE(o->discountBalance(), 100.0);
        QCOMPARE(o->orderSubtotal(), 2000.0);
        QVERIFY(!o->paidAt().isEmpty());
        QVERIFY(!o->closingAt().isEmpty());
        QCOMPARE(o->cashCountId(), openCount);
        QCOMPARE(amount(cashCount(token, openCount), "income_system"), countIncomeBefore + 1900.0);

        const GetClientBalanceHistoryByCompanyCall::Args history{.supabaseAccessToken = token,
                                                                 .clientId = client,
                                                                 .companyId = seed::kCompany,
                                                                 .startRange = QStringLiteral("0"),
                                                                 .endRange = QStringLiteral("1")};
        const QJsonArray entries =
            rows(run(UserAndClientsGroup::getClientBalanceHistoryByCompanyCall, history));
        QCOMPARE(entries.size(), 2);
        for (const QJsonValue &entry : entries)
            QVERIFY(BalanceHistoryStruct::maybeFromMap(entry));
        // Newest first: the 5 % cashback of the total, then the redemption.
        QCOMPARE(entries.at(0).toObject().value(QStringLiteral("concept")).toString(),
                 QStringLiteral("Cashback"));
        QCOMPARE(amount(entries.at(0).toObject(), "amount"), 95.0);
        QCOMPARE(entries.at(1).toObject().value(QStringLiteral("concept")).toString(),
                 QStringLiteral("Canje"));
        QCOMPARE(amount(entries.at(1).toObject(), "amount"), -100.0);
        QCOMPARE(amount(entries.at(0).toObject(), "balance"), balanceBefore - 100.0 + 95.0);
        QCOMPARE(entries.at(0).toObject().value(QStringLiteral("order_id")).toString(), o->orderId());
    }

    // A table order with a client, paid through fn_pay_order: the client earns the cashback of the
    // order, and the welcome bonus once only.
    void paidOrderWithClientEarnsLoyalty()
    {
        const Session cashier = signIn(seed::kCashier);
        QVERIFY2(cashier.error.isEmpty(), qPrintable(cashier.error));
        const QString token = cashier.token;
        const QString client = QStringLiteral("d0000000-0000-4000-8000-000000000004");
        const QString counter =
            idAt(token, "/SECTORS?branch_id=eq." + seed::kBranch + "&is_counter=is.true", "sector_id");
        const QString reg = idAt(token,
                                 "/CASH_REGISTERS?branch_id=eq." + seed::kBranch + "&cash_register_name=eq." +
                                     ApiValue::query(QStringLiteral("Caja salón")),
                                 "cash_register_id");
        const QString flan = idAt(token,
                                  "/PRODUCT_VARIANTS?product_variant_name=eq." +
                                      ApiValue::query(QStringLiteral("Flan casero")),
                                  "product_variant_id");
        QVERIFY(!counter.isEmpty() && !reg.isEmpty() && !flan.isEmpty());
        const Methods m = paymentMethods(token, seed::kCompany);

        const PostOrderCounterWithClientCall::Args open{.supabaseAccessToken = token,
                                                        .cutlery = 1,
                                                        .orderComment = QStringLiteral("Para llevar"),
                                                        .clientId = client,
                                                        .sectorId = counter,
                                                        .branchId = seed::kBranch,
                                                        .userRoleId = seed::kCashierRole};
        const ApiCallResponse opened = run(OrdersGroup::postOrderCounterWithClientCall, open);
        QVERIFY2(opened.succeeded(), qPrintable(describe(opened)));
        const QString orderId = firstRow(opened).value(QStringLiteral("order_id")).toString();
        const CreateSubOrderAndSubOrderItemsCall::Args items{.supabaseAccessToken = token,
                                                             .pOrderId = orderId,
                                                             .pComment = QString(),
                                                             .pSubOrderItemsJson =
                                                                 QList<OrderedJson>{item(flan, 1)},
                                                             .userRoleId = seed::kCashierRole};
        QVERIFY(run(OrdersGroup::createSubOrderAndSubOrderItemsCall, items).succeeded());
        const double total = amount(order(token, orderId), "total");
        QCOMPARE(total, 4200.0);
        // Without the role header the payment is made with a role of the caller that may charge.
        const PayOrderCall::Args pay{
            .supabaseAccessToken = token,
            .pOrderPaymentMethodsJson =
                QList<OrderedJson>{payment(m.cash, 5000.0), payment(m.change, -800.0)},
            .pCashRegisterId = reg,
            .pOrderId = orderId,
            .userRoleId = QString()};
        const ApiCallResponse paid = run(OrdersGroup::payOrderCall, pay);
        QVERIFY2(paid.succeeded(), qPrintable(describe(paid)));

        const QJsonArray ledger =
            readRows(token, "/BALANCE_HISTORY?client_id=eq." + client + "&company_id=eq." + seed::kCompany +
                                "&order=balance_history_number");
        int bonuses = 0;
        double cashback = -1;
        for (const QJsonValue &entry : ledger) {
            const QJsonObject e = entry.toObject();
            if (e.value(QStringLiteral("concept")).toString() == QStringLiteral("Bono de bienvenida"))
                ++bonuses;
            if (e.value(QStringLiteral("concept")).toString() == QStringLiteral("Cashback") &&
                e.value(QStringLiteral("order_id")).toString() == orderId)
                cashback = amount(e, "amount");
        }
        QCOMPARE(bonuses, 1);
        QCOMPARE(cashback, 210.0);
        // Each entry's balance is the previous balance plus its amount.
        double running = 0;
        for (const QJsonValue &entry : ledger) {
            running += amount(entry.toObject(), "amount");
            QCOMPARE(amount(entry.toObject(), "balance"), running);
        }
    }

    // Open a count, record an income and an expense, close it with a difference.
    void cashCountWithDifference()
    {
        const Company c = registerCompany(QStringLiteral("arqueo"));
        QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
        const Place p = firstBranch(c);
        QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
        const Methods m = paymentMethods(c.owner.token, c.companyId);
        const QString token = c.owner.token;
        const QString counts = "/CASH_COUNTS?branch_id=eq." + c.branchId;

        // An opening amount that is not a number is refused and opens nothing.
        QByteArray before = snapshot(token, counts);
        const PostCashCountCall::Args wrong{.supabaseAccessToken = token,
                                            .cashRegisterId = p.mainRegister,
                                            .initialAmount = QStringLiteral("quinientos"),
                                            .userRoleId = c.ownerUserRoleId};
        const ApiCallResponse notNumber = run(CashRegistersGroup::postCashCountCall, wrong);
        QCOMPARE(notNumber.statusCode, 400);
        QCOMPARE(errorCode(notNumber), QStringLiteral("22P02"));
        QCOMPARE(snapshot(token, counts), before);

        const QString count = openCashCount(token, c.ownerUserRoleId, p.mainRegister, QStringLiteral("500"));
        QVERIFY(!count.isEmpty());
        QVERIFY(cashCount(token, count).value(QStringLiteral("cash_count_number")).toInteger() >= 1);
        // A second open count on the same register is refused.
        before = snapshot(token, counts);
        const PostCashCountCall::Args again{.supabaseAccessToken = token,
                                            .cashRegisterId = p.mainRegister,
                                            .initialAmount = QStringLiteral("10"),
                                            .userRoleId = c.ownerUserRoleId};
        const ApiCallResponse twice = run(CashRegistersGroup::postCashCountCall, again);
        QVERIFY2(twice.statusCode >= 400 && twice.statusCode < 500, qPrintable(describe(twice)));
        QCOMPARE(snapshot(token, counts), before);

        auto move = [&](double value, const QString &comment) {
            const PostCashRegisterMovementCall::Args a{.supabaseAccessToken = token,
                                                       .cashRegisterId = p.mainRegister,
                                                       .cashRegisterMovementAmount = value,
                                                       .paymentMethodId = m.cash,
                                                       .cashRegisterMovementComment = comment,
                                                       .branchId = c.branchId,
                                                       .userRoleId = c.ownerUserRoleId};
            return run(CashRegistersGroup::postCashRegisterMovementCall, a);
        };
        QVERIFY2(move(300.0, QStringLiteral("Ingreso de cambio")).succeeded(), "income");
        QVERIFY2(move(-120.0, QStringLiteral("Compra de hielo")).succeeded(), "expense");
        const QString movements = "/CASH_REGISTER_MOVEMENTS?branch_id=eq." + c.branchId;
        before = snapshot(token, movements) + snapshot(token, counts);
        VERIFY_REFUSED(move(0.0, QStringLiteral("Nada")));
        QCOMPARE(snapshot(token, movements) + snapshot(token, counts), before);

        QJsonObject row = cashCount(token, count);
        QCOMPARE(amount(row, "income_system"), 300.0);
        QCOMPARE(amount(row, "egress_system"), 120.0);
        QCOMPARE(amount(row, "total_system"), 680.0);
        const GetCashRegisterMovementsByCashCountCall::Args byCount{
            .supabaseAccessToken = token, .cashCountId = count, .userRoleId = c.ownerUserRoleId};
        const QJsonArray moved =
            rows(run(CashRegistersGroup::getCashRegisterMovementsByCashCountCall, byCount));
        QCOMPARE(moved.size(), 2);
        for (const QJsonValue &movement : moved)
            QVERIFY(CashRegisterMovementsStruct::maybeFromMap(movement));

        const PostCloseCashCountCall::Args close{
            .supabaseAccessToken = token,
            .pCashCountPaymentMethodsJson = QList<OrderedJson>{OrderedJson::object(
                {{"cash_count_id", count}, {"payment_method_id", m.cash}, {"payment_method_amount", 650.0}})},
            .pFinalCommnet = QStringLiteral("Faltan 30"),
            .pCashCountId = count,
            .pTotalSystem = 680.0,
            .userRoleId = c.ownerUserRoleId};
        const ApiCallResponse closed = run(CashRegistersGroup::postCloseCashCountCall, close);
        QVERIFY2(closed.succeeded(), qPrintable(describe(closed)));
        row = cashCount(token, count);
        const auto done = CashCountsStruct::maybeFromMap(row);
        QVERIFY(done);
        QVERIFY(!done->closedAt().isEmpty());
        QCOMPARE(done->closedBy(), c.ownerUserRoleId);
        QCOMPARE(done->totalUser(), 650.0);
        QCOMPARE(done->difference(), -30.0);
        const GetCashCountPaymentMethodsCall::Args counted{
            .supabaseAccessToken = token, .cashCountId = count, .userRoleId = c.ownerUserRoleId};
        const QJsonArray countedRows = rows(run(CashRegistersGroup::getCashCountPaymentMethodsCall, counted));
        QCOMPARE(countedRows.size(), 1);
        QCOMPARE(amount(countedRows.at(0).toObject(), "payment_method_amount"), 650.0);
        const GetCashCountDetailsCall::Args details{.supabaseAccessToken = token, .cashCountId = count};
        const ApiCallResponse detailRows = run(CashRegistersGroup::getCashCountDetailsCall, details);
        QVERIFY2(detailRows.succeeded() && !rows(detailRows).isEmpty(), qPrintable(describe(detailRows)));
        for (const QJsonValue &detail : rows(detailRows)) {
            QString error;
            QVERIFY2(VwCashCountDetailsStruct::fromMapWithError(detail.toObject(), &error),
                     qPrintable(error));
        }

        // Closed once only.
        before = snapshot(token, counts) +
                 snapshot(token, "/CASH_COUNT_PAYMENT_METHODS?cash_count_id=eq." + count);
        VERIFY_REFUSED(run(CashRegistersGroup::postCloseCashCountCall, close));
        QCOMPARE(snapshot(token, counts) +
                     snapshot(token, "/CASH_COUNT_PAYMENT_METHODS?cash_count_id=eq." + count),
                 before);
    }
};

VELMORA_TEST(TestSalesFlows)
#include "tst_sales_flows.moc"
