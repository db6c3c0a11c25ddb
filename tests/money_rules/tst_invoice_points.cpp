// An electronic invoice is issued on the point of sale of the order's own branch (its branch
// number), and a voucher number is never issued twice for one tax number, point of sale and
// voucher type, also when branches change their numbers.
#include "database.h"
#include "sales_company.h"
#include "support/test_main.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

namespace {

// A paid simple sale of 1,210 in the branch of the role; its order id.
QString paidSale(const SalesCompany &c, const QString &roleId, const QString &branchId)
{
    // The register is reached through the branch's simple sector, so the sale needs a sector with
    // is_simple and a register in it. The query sets no order: if several rows match, whichever
    // comes first is used.
    const auto place = Database::instance().rows(
        QStringLiteral("SELECT s.sector_id, r.cash_register_id FROM \"SECTORS\" s JOIN \"CASH_REGISTERS\" r "
                       "USING (sector_id) WHERE s.branch_id = $1 AND s.is_simple"),
        {branchId});
    const QJsonObject p = place.at(0).toObject();
    // The single cash line of 1,210 equals p_total with no discount, so nothing is left to pay and
    // the order can be invoiced at once. The role in the headers has to belong to the branch whose
    // register was looked up.
    const auto sale = velmora::test::TestBackend::instance().send(
        "POST", QStringLiteral("/rest/v1/rpc/fn_create_order_simple"),
        QJsonDocument(
            QJsonObject{{QStringLiteral("p_order_payment_methods"),
                         QJsonArray{QJsonObject{{QStringLiteral("payment_method_id"), c.cash},
                                                {QStringLiteral("order_payment_method_amount"), 1210}}}},
                        {QStringLiteral("p_cash_register_id"), p.value(QStringLiteral("cash_register_id"))},
                        {QStringLiteral("p_sector_id"), p.value(QStringLiteral("sector_id"))},
                        {QStringLiteral("p_client_id"), QStringLiteral("null")},
                        {QStringLiteral("p_discount_to_apply"), 0},
                        {QStringLiteral("p_total"), 1210}})
            .toJson(QJsonDocument::Compact),
        c.acting(roleId));
    // A reply without a row ends here as an empty string instead of a failure, because each
    // missing JSON step yields an empty value. A caller that wants to tell a failed sale from a
    // failed invoice checks the id first.
    return sale.json().array().at(0).toObject().value(QStringLiteral("order_id")).toString();
}

// Returns the reply unchecked, since some callers expect a refusal. The voucher type is the same
// in every call, so two numbers issued by one company on one point of sale belong to one series
// and can be compared.
velmora::test::BackendReply invoice(const SalesCompany &c, const QString &roleId, const QString &orderId,
                                    qint64 pointOfSale)
{
    return c.send("POST", QStringLiteral("/rest/v1/rpc/fn_create_arg_invoice"),
                  {{QStringLiteral("p_tipo_comprobante"), 6},
                   {QStringLiteral("p_punto_venta"), pointOfSale},
                   {QStringLiteral("p_tipo_documento_comprador"), 99},
                   {QStringLiteral("p_numero_documento_comprador"), 0},
                   {QStringLiteral("p_order_id"), orderId}},
                  false, roleId);
}

} // namespace

// Issues invoices for one shared company and checks which point of sale is accepted and which
// voucher number comes back. Qt Test runs the slots in the order they are declared, and that order
// matters: pointOfSaleIsTheBranchsOwn needs the sample branch still on number 2,
// voucherNumbersNeverRepeat then moves it to 5 and gives 2 to the first branch, and
// cuitByItsDigits reads the branch's current number from the database. Vouchers issued by one slot
// stay for the next, so expected numbers are relative to one just issued.
class TestInvoicePoints final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VERIFY_STAND_IN();
        m_company = std::make_unique<SalesCompany>(QStringLiteral("facturas"));
        VERIFY_COMPANY(*m_company);
        // The upper bound is exclusive and the lower one has nine digits, so the result has eleven
        // digits in every case: 123456789 gives 30123456789. The number is random because a CUIT
        // held by another company is refused, and a fixed one could clash with a company made
        // earlier in the same database.
        m_cuit = QStringLiteral("30%1").arg(QRandomGenerator::global()->bounded(100000000, 999999999));
        const auto tax =
            m_company->send("PATCH", "/rest/v1/COMPANIES?company_id=eq." + m_company->companyId,
                            {{QStringLiteral("tax_identification"), m_cuit},
                             {QStringLiteral("tax_situation"), QStringLiteral("Responsable Inscripto")}});
        QVERIFY2(tax.status == 204, qPrintable(describe(tax)));
    }

    void pointOfSaleIsTheBranchsOwn_data()
    {
        QTest::addColumn<qint64>("pointOfSale");
        QTest::addColumn<bool>("accepted");
        // At this stage the company's first branch has number 1 and the sample branch, where the
        // sale is made, has number 2.
        QTest::newRow("another branch's") << qint64(1) << false;
        QTest::newRow("no branch's") << qint64(3) << false;
        QTest::newRow("its own") << qint64(2) << true;
    }

    void pointOfSaleIsTheBranchsOwn()
    {
        QFETCH(qint64, pointOfSale);
        QFETCH(bool, accepted);
        const SalesCompany &c = *m_company;
        const QString order = paidSale(c, c.userRoleId, c.branchId);
        QVERIFY(!order.isEmpty());
        const auto answer = invoice(c, c.userRoleId, order, pointOfSale);
        // Read before the outcomes part, as both need it: a refusal must leave the order without
        // an invoice, and an acceptance must link one.
        const QJsonValue linked = Database::instance().value(
            QStringLiteral("SELECT order_invoice_id FROM \"ORDERS\" WHERE order_id = $1"), {order});
        if (!accepted) {
            QVERIFY2(answer.status == 400 && errorCode(answer) == QStringLiteral("P0001"),
                     qPrintable(describe(answer)));
            QVERIFY(linked.isNull());
            return;
        }
        QVERIFY2(answer.status == 200, qPrintable(describe(answer)));
        QCOMPARE(answer.json().array().at(0).toObject().value(QStringLiteral("punto_venta")).toInteger(),
                 pointOfSale);
        QVERIFY(linked.isString());
    }

    // The sample branch issues on point of sale 2, takes number 5; then the first branch takes
    // number 2 and issues on it: its voucher follows the earlier one instead of repeating it.
    void voucherNumbersNeverRepeat()
    {
        const SalesCompany &c = *m_company;
        const QString first = paidSale(c, c.userRoleId, c.branchId);
        auto answer = invoice(c, c.userRoleId, first, 2);
        QVERIFY2(answer.status == 200, qPrintable(describe(answer)));
        // Taken from the reply and not assumed to be 1, because the accepted row of the test
        // before already issued on point of sale 2.
        const qint64 earlier =
            answer.json().array().at(0).toObject().value(QStringLiteral("numero_comprobante")).toInteger();

        // The sample branch leaves number 2 before the first branch takes it, so the two do not
        // hold it together.
        QCOMPARE(c.send("PATCH", "/rest/v1/BRANCHES?branch_id=eq." + c.branchId,
                        {{QStringLiteral("branch_number"), 5}})
                     .status,
                 204);
        QCOMPARE(c.send("PATCH", "/rest/v1/BRANCHES?branch_id=eq." + c.firstBranchId,
                        {{QStringLiteral("branch_number"), 2}}, false, c.firstUserRoleId)
                     .status,
                 204);
        const QString second = paidSale(c, c.firstUserRoleId, c.firstBranchId);
        QVERIFY(!second.isEmpty());
        answer = invoice(c, c.firstUserRoleId, second, 2);
        QVERIFY2(answer.status == 200, qPrintable(describe(answer)));
        // Branch and role differ from the first invoice, but CUIT, point of sale and voucher type
        // are the same, so the series goes on: after 2 comes 3.
        QCOMPARE(
            answer.json().array().at(0).toObject().value(QStringLiteral("numero_comprobante")).toInteger(),
            earlier + 1);
        // The difference counts surplus rows: seven invoices with six distinct combinations would
        // give 1. It covers the whole table, not just this company's invoices.
        QCOMPARE(Database::instance()
                     .value(QStringLiteral(
                         "SELECT count(*) - count(DISTINCT (cuit, punto_venta, tipo_comprobante, "
                         "numero_comprobante)) FROM \"ARG_INVOICES\""))
                     .toInteger(),
                 0);
    }

    // A CUIT is one number however it is written: another company's owner writing this company's
    // CUIT with dashes is refused in words as a CUIT taken, so she cannot issue on its numbering
    // and this company's next voucher follows its last one; written with dashes by its own
    // company, it is the same CUIT, kept by its digits.
    void cuitByItsDigits()
    {
        const SalesCompany &c = *m_company;
        // Cuts the eleven digits into two, eight and one: 30123456789 becomes 30-12345678-9.
        const QString dashed = m_cuit.left(2) + u'-' + m_cuit.mid(2, 8) + u'-' + m_cuit.right(1);
        // The branch's point of sale, as the tests before may have left it.
        const qint64 point =
            Database::instance()
                .value(QStringLiteral("SELECT branch_number FROM \"BRANCHES\" WHERE branch_id = $1"),
                       {c.branchId})
                .toInteger();
        auto answer = invoice(c, c.userRoleId, paidSale(c, c.userRoleId, c.branchId), point);
        QVERIFY2(answer.status == 200, qPrintable(describe(answer)));
        const qint64 last =
            answer.json().array().at(0).toObject().value(QStringLiteral("numero_comprobante")).toInteger();

        const SalesCompany other(QStringLiteral("otrocuit"));
        VERIFY_COMPANY(other);
        // Both fields travel in one update, so the refusal of the CUIT also leaves the tax
        // situation unwritten. That is why it is sent again by itself below.
        const auto taken =
            other.send("PATCH", "/rest/v1/COMPANIES?company_id=eq." + other.companyId,
                       {{QStringLiteral("tax_identification"), dashed},
                        {QStringLiteral("tax_situation"), QStringLiteral("Responsable Inscripto")}});
        QVERIFY2(taken.status == 409 && errorCode(taken) == QStringLiteral("23505"),
                 qPrintable(describe(taken)));
        QCOMPARE(errorMessage(taken), QStringLiteral("Esos datos ya están registrados y no pueden repetirse "
                                                     "(\"company_tax_identification\")."));
        QCOMPARE(other
                     .send("PATCH", "/rest/v1/COMPANIES?company_id=eq." + other.companyId,
                           {{QStringLiteral("tax_situation"), QStringLiteral("Responsable Inscripto")}})
                     .status,
                 204);
        // The other branch's own number is used, so the refusal cannot come from the rule that a
        // point of sale must be the branch's.
        const auto refused = invoice(other, other.userRoleId,
                                     paidSale(other, other.userRoleId, other.branchId), other.branchNumber);
        QVERIFY2(refused.status == 400 && errorCode(refused) == QStringLiteral("P0001"),
                 qPrintable(describe(refused)));

        // The same digits are already in this company's own row, which does not count as a repeat.
        QCOMPARE(c.send("PATCH", "/rest/v1/COMPANIES?company_id=eq." + c.companyId,
                        {{QStringLiteral("tax_identification"), dashed}})
                     .status,
                 204);
        QCOMPARE(
            Database::instance()
                .value(QStringLiteral("SELECT tax_identification FROM \"COMPANIES\" WHERE company_id = $1"),
                       {c.companyId})
                .toString(),
            m_cuit);
        // Expecting exactly last + 1 shows that the other company's refused attempt used up no
        // number of this series and that the dashed spelling did not start a new one.
        answer = invoice(c, c.userRoleId, paidSale(c, c.userRoleId, c.branchId), point);
        QVERIFY2(answer.status == 200, qPrintable(describe(answer)));
        QCOMPARE(
            answer.json().array().at(0).toObject().value(QStringLiteral("numero_comprobante")).toInteger(),
            last + 1);
    }

private:
    // Null until initTestCase fills it. The tests dereference it unchecked, which holds because Qt
    // Test runs none of them when initTestCase fails.
    std::unique_ptr<SalesCompany> m_company;
    // Digits only, as the database is expected to keep it.
    QString m_cuit;
};

VELMORA_TEST(TestInvoicePoints)
#include "tst_invoice_points.moc"
