// A payment method's cash or change flag changed in an owner's session while sales are paid
// through the gateway, round after round and in both orders: the flag's transaction kept open
// across the sales, so that the flag commits first, and a sale's transaction kept open across the
// flag change, so that the sale commits first. Each payment arrives together with a change of the
// same order (an item cancelled, a discount, a client, the order cancelled). Afterwards the metrics
// call answers for every period what the plain aggregate of the rows answers, and the check of
// the kept figures finds nothing: no sale keeps its share worked out with a flag that changed
// under it. A change of several methods' flags at once takes turns with a change of one of them.
#include "database.h"
#include "in_flight.h"
#include "metric_checks.h"
#include "sales_company.h"
#include "side_session.h"
#include "support/test_main.h"

#include <QDateTime>
#include <QJsonObject>
#include <QTest>

#include <memory>

using velmora::test::BackendReply;

class TestFigureRaces final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VERIFY_STAND_IN();
        m_company = std::make_unique<SalesCompany>(QStringLiteral("cifras-carreras"));
        VERIFY_COMPANY(*m_company);
        // Sales go into an open count, whose lock a session can hold to keep a sale's
        // transaction open once its payment lines are written.
        m_count = m_company->openCount(m_company->hallRegister, 0);
        QVERIFY(!m_count.isEmpty());
        QVERIFY2(m_flag.isOpen() && m_holder.isOpen(), qPrintable(m_flag.error() + m_holder.error()));
    }

    void flagChangeAcrossSales_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("flagFirst");
        const QString debit = QStringLiteral("Tarjeta de débito");
        const QString cash = QStringLiteral("Efectivo");
        const QString change = QStringLiteral("Vuelto");
        QTest::newRow("a debit card turns cash, the flag committing first") << debit << "is_cash" << true;
        QTest::newRow("a debit card turns cash, the sale committing first") << debit << "is_cash" << false;
        QTest::newRow("cash stops being cash, the flag committing first") << cash << "is_cash" << true;
        QTest::newRow("cash stops being cash, the sale committing first") << cash << "is_cash" << false;
        QTest::newRow("the change stops being change, the flag committing first")
            << change << "is_change" << true;
        QTest::newRow("the change stops being change, the sale committing first")
            << change << "is_change" << false;
    }

    void flagChangeAcrossSales()
    {
        QFETCH(QString, method);
        QFETCH(QString, flag);
        QFETCH(bool, flagFirst);
        const SalesCompany &c = *m_company;
        const QString methodId = Database::instance()
                                     .value(QStringLiteral("select payment_method_id::text from "
                                                           "\"PAYMENT_METHODS\" where company_id = $1::uuid "
                                                           "and payment_method_name = $2"),
                                            {c.companyId, method})
                                     .toString();
        QVERIFY(!methodId.isEmpty());
        const QString toggle = QStringLiteral("begin; update \"PAYMENT_METHODS\" set %1 = not %1 "
                                              "where payment_method_id = '%2';")
                                   .arg(flag, methodId);
        const QString client = c.newClient(0);
        QVERIFY(!client.isEmpty());

        int paid = 0;
        // An odd number of rounds: each change of a flag works out again the orders it sees, so the
        // last round's sales are those whose shares a late flag would leave wrong.
        for (int round = 0; round < 11; ++round) {
            QList<RawRequest> requests;
            QList<bool> isSale;
            QStringList orders;
            for (int i = 0; i < 3; ++i) {
                // Milanesa and soda, 11,300: debit 6,000, cash 5,800 and 500 of change.
                const QString order = c.counterOrder({c.smallSoda, c.milanesa}, true);
                QVERIFY(!order.isEmpty());
                orders << order;
                requests << sale(order);
                isSale << true;
                if (i == 0) {
                    requests << orderChange(order, round % 4, client);
                    isSale << false;
                }
            }

            if (flagFirst) {
                QVERIFY2(m_flag.exec(toggle), qPrintable(m_flag.error()));
                InFlight sales(requests);
                // A sale that reads the flag waits for its transaction; one that does not wait is
                // answered meanwhile.
                QVERIFY(sales.answeredOrHeldBy(m_flag));
                QVERIFY2(m_flag.exec(QStringLiteral("commit")), qPrintable(m_flag.error()));
                const QString odd = settled(sales.replies(), isSale, paid);
                QVERIFY2(odd.isEmpty(), qPrintable(QStringLiteral("round %1: ").arg(round) + odd));
                // A sale that went through after the flag was read as it committed: its change
                // line is on a method that is the change.
                const QJsonValue stray = Database::instance().value(
                    QStringLiteral(
                        "select count(*)::int from \"ORDER_PAYMENT_METHODS\" l join \"PAYMENT_METHODS\" m "
                        "using (payment_method_id) where l.order_id = any($1::uuid[]) "
                        "and l.order_payment_method_amount < 0 and not m.is_change"),
                    {QLatin1Char('{') + orders.join(QLatin1Char(',')) + QLatin1Char('}')});
                QVERIFY2(stray.toInt(-1) == 0,
                         qPrintable(QStringLiteral("round %1: %2 change lines on a method that is not the "
                                                   "change %3")
                                        .arg(round)
                                        .arg(stray.toInt(-1))
                                        .arg(Database::instance().error())));
            } else {
                // The count's lock held: a sale stops there with its payment lines written.
                QVERIFY2(m_holder.holdCount(m_count), qPrintable(m_holder.error()));
                InFlight sales(requests);
                QVERIFY(sales.answeredOrHeldBy(m_holder));
                QVERIFY2(m_flag.start(toggle), qPrintable(m_flag.error()));
                QVERIFY(m_flag.doneOrWaiting());
                QVERIFY2(m_holder.exec(QStringLiteral("rollback")), qPrintable(m_holder.error()));
                // The sales the flag found under way commit first; one that reads the flag after
                // its change took the method waits for it to commit.
                QVERIFY(sales.answeredOrHeldBy(m_flag));
                QVERIFY2(m_flag.finish(), qPrintable(m_flag.error()));
                QVERIFY2(m_flag.exec(QStringLiteral("commit")), qPrintable(m_flag.error()));
                const QString odd = settled(sales.replies(), isSale, paid);
                QVERIFY2(odd.isEmpty(), qPrintable(QStringLiteral("round %1: ").arg(round) + odd));
            }
        }
        QVERIFY2(paid >= 10, qPrintable(QStringLiteral("only %1 sales went through").arg(paid)));

        QStringList wrong;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const auto check = [&](const QString &period, const QString &from, const QString &to) {
            const QString gap = metricsDiffer(c, period, from, to);
            if (!gap.isEmpty())
                wrong << gap;
        };
        for (const QString &period : {QStringLiteral("15m"), QStringLiteral("24h"), QStringLiteral("7d"),
                                      QStringLiteral("12M"), QStringLiteral("lifetime")})
            check(period, QString(), QString());
        check(QStringLiteral("custom"), now.addSecs(-3600).toString(Qt::ISODateWithMs),
              now.addSecs(60).toString(Qt::ISODateWithMs));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("\n")));
        const QStringList found = figureFindings(c.branchId);
        QVERIFY2(found.isEmpty(), qPrintable(found.join("\n")));
    }

    // A change of a flag that waits for a sale under way gets its turn: a sale that comes later
    // waits behind the change rather than pass it (so that sellers who never stop cannot keep the
    // change waiting for ever), and then reads the flag as the change committed it.
    void laterSaleWaitsBehindAWaitingChange()
    {
        const SalesCompany &c = *m_company;
        const QString order = c.counterOrder({c.smallSoda, c.milanesa}, true);
        QVERIFY(!order.isEmpty());
        // The first sale stops at its register's count, the methods taken.
        QVERIFY2(m_holder.holdCount(m_count), qPrintable(m_holder.error()));
        InFlight first({sale(order)});
        const Release releaseHolder{m_holder};
        QVERIFY(first.answeredOrHeldBy(m_holder));
        QVERIFY2(!first.answered(), "the first sale was not held at its count");
        QVERIFY2(m_flag.start(QStringLiteral("begin; update \"PAYMENT_METHODS\" set is_cash = true "
                                             "where payment_method_id = '%1'")
                                  .arg(c.debit)),
                 qPrintable(m_flag.error()));
        QVERIFY(m_flag.doneOrWaiting());
        QVERIFY2(!m_flag.done(), "the change of the flag did not wait for the sale under way");
        // A simple sale into a register with no open count: nothing holds it but the change.
        InFlight later({c.raw("POST", QStringLiteral("/rest/v1/rpc/fn_create_order_simple"),
                              c.simpleSaleOf(c.debitCashAndChange(), 11300))});
        const Release releaseFlag{m_flag};
        QVERIFY(later.answeredOrHeldBy(m_holder, 3));
        const bool passed = later.answered();
        QVERIFY2(m_holder.exec(QStringLiteral("rollback")), qPrintable(m_holder.error()));
        QVERIFY2(succeeded(first.replies().at(0)), qPrintable(describe(first.replies().at(0))));
        QVERIFY2(m_flag.finish(), qPrintable(m_flag.error()));
        QVERIFY2(m_flag.exec(QStringLiteral("commit")), qPrintable(m_flag.error()));
        const BackendReply laterReply = later.replies().at(0);
        QVERIFY2(!passed, qPrintable(QStringLiteral("a later sale passed the waiting change: ") +
                                     describe(laterReply)));
        QVERIFY2(succeeded(laterReply), qPrintable(describe(laterReply)));
        const QStringList found = figureFindings(c.branchId);
        QVERIFY2(found.isEmpty(), qPrintable(found.join("\n")));
    }

    // The owner's own statement that writes a payment line takes the flags' turn without waiting:
    // it may hold a new order's number, which a sale in the change's way waits for. While a change
    // holds the turn (or waits for it) the line is refused in words at once; afterwards it goes in.
    void ownerLineDuringAChange()
    {
        const SalesCompany &c = *m_company;
        const QString order = c.counterOrder({c.smallSoda}, true);
        QVERIFY(!order.isEmpty());
        const QString line =
            QStringLiteral("insert into \"ORDER_PAYMENT_METHODS\" (order_id, payment_method_id, "
                           "order_payment_method_amount) values ('%1', '%2', 1800)")
                .arg(order, c.cash);
        QVERIFY2(m_flag.exec(
                     QStringLiteral("begin; select app.take_method_flags_turn('%1', true)").arg(c.companyId)),
                 qPrintable(m_flag.error()));
        const Release release{m_flag};
        SideSession owner;
        QVERIFY2(owner.start(line), qPrintable(owner.error()));
        QVERIFY(owner.doneOrWaiting());
        QVERIFY2(owner.done(), "the owner's line waited for the change");
        const bool went = owner.finish();
        QVERIFY2(!went && owner.errorCode() == QStringLiteral("P0001") &&
                     owner.error().contains(QStringLiteral("vuelve a intentarlo")),
                 qPrintable(went ? QStringLiteral("the line went in during the change") : owner.error()));
        QVERIFY2(m_flag.exec(QStringLiteral("rollback")), qPrintable(m_flag.error()));
        QVERIFY2(owner.exec(line), qPrintable(owner.error()));
    }

    // A change of the flags of two methods in one statement beside a writer that holds one of them
    // and then changes its flag, the held method each of the two in turn: the statement takes the
    // company's turn once it has all its rows, so the two take turns whichever row it meets second.
    // Taking the turn at its first changed row, it held the turn while it waited for the other row,
    // which the writer held while it waited for the turn (a deadlock, in the round whose held
    // method the statement met second).
    void changeOfTwoMethodsBesideAChangeOfOne_data()
    {
        QTest::addColumn<QString>("held");
        QTest::newRow("the writer holds the cash method") << m_company->cash;
        QTest::newRow("the writer holds the debit card") << m_company->debit;
    }

    void changeOfTwoMethodsBesideAChangeOfOne()
    {
        QFETCH(QString, held);
        const SalesCompany &c = *m_company;
        QVERIFY2(m_holder.exec(QStringLiteral("begin; update \"PAYMENT_METHODS\" set payment_method_name = "
                                              "payment_method_name where payment_method_id = '%1'")
                                   .arg(held)),
                 qPrintable(m_holder.error()));
        const Release releaseHolder{m_holder};
        QVERIFY2(m_flag.start(QStringLiteral("begin; update \"PAYMENT_METHODS\" set is_cash = not is_cash "
                                             "where payment_method_id in ('%1', '%2')")
                                  .arg(c.cash, c.debit)),
                 qPrintable(m_flag.error()));
        QVERIFY(m_flag.doneOrWaiting());
        QVERIFY2(!m_flag.done(), "the change of two methods did not wait for the method held");
        const Release releaseFlag{m_flag};
        const bool heldWent =
            m_holder.exec(QStringLiteral("update \"PAYMENT_METHODS\" set is_cash = not is_cash where "
                                         "payment_method_id = '%1'; commit")
                              .arg(held));
        QVERIFY2(heldWent, qPrintable(m_holder.errorCode() + QLatin1Char(' ') + m_holder.error()));
        QVERIFY2(m_flag.finish(), qPrintable(m_flag.errorCode() + QLatin1Char(' ') + m_flag.error()));
        QVERIFY2(m_flag.exec(QStringLiteral("commit")), qPrintable(m_flag.error()));
    }

    // The company's methods as they were made, so that each case starts from them.
    void cleanup()
    {
        QVERIFY2(
            m_flag.exec(QStringLiteral("update \"PAYMENT_METHODS\" set is_cash = payment_method_name in "
                                       "('Efectivo', 'Vuelto'), is_change = payment_method_name = 'Vuelto' "
                                       "where company_id = '%1'")
                            .arg(m_company->companyId)),
            qPrintable(m_flag.error()));
    }

private:
    RawRequest sale(const QString &order) const
    {
        const SalesCompany &c = *m_company;
        return c.raw("POST", QStringLiteral("/rest/v1/rpc/fn_pay_order"),
                     c.paymentOf(order, c.debitCashAndChange()));
    }

    // A change of the order its payment races with: which of the two goes first decides whether
    // the payment still matches the total.
    RawRequest orderChange(const QString &order, int which, const QString &client) const
    {
        const SalesCompany &c = *m_company;
        const QString orderPath = QStringLiteral("/rest/v1/ORDERS?order_id=eq.") + order;
        switch (which) {
        case 0: {
            const QString item = Database::instance()
                                     .value(QStringLiteral("select i.sub_order_item_id::text from "
                                                           "\"SUB_ORDER_ITEMS\" i join \"SUB_ORDERS\" s "
                                                           "using (sub_order_id) where s.order_id = $1::uuid "
                                                           "and i.product_variant_id = $2::uuid"),
                                            {order, c.smallSoda})
                                     .toString();
            return c.raw("PATCH", QStringLiteral("/rest/v1/SUB_ORDER_ITEMS?sub_order_item_id=eq.") + item,
                         {{QStringLiteral("sub_order_item_is_canceled"), true}});
        }
        case 1:
            return c.raw("PATCH", orderPath, {{QStringLiteral("discount_amount"), 300}});
        case 2:
            return c.raw("PATCH", orderPath, {{QStringLiteral("client_id"), client}});
        default:
            return c.raw("PATCH", orderPath, {{QStringLiteral("order_is_canceled"), true}});
        }
    }

    // Every answer is a success or a refusal in words (what else came, or empty); the sales paid
    // are counted.
    static QString settled(const QList<BackendReply> &replies, const QList<bool> &isSale, int &paid)
    {
        for (qsizetype i = 0; i < replies.size(); ++i) {
            const BackendReply &reply = replies.at(i);
            if (reply.status >= 200 && reply.status < 300)
                paid += isSale.at(i) ? 1 : 0;
            else if (reply.status != 400 || errorCode(reply) != QStringLiteral("P0001"))
                return describe(reply);
        }
        return {};
    }

    std::unique_ptr<SalesCompany> m_company;
    QString m_count;
    SideSession m_flag;
    SideSession m_holder;
};

VELMORA_TEST(TestFigureRaces)
#include "tst_figure_races.moc"
