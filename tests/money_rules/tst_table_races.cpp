// A table has at most one running order (unpaid, not cancelled), since the table map shows one
// order a table: whichever of two writers comes second is refused in words, "La mesa ya tiene una
// orden en curso.", whether the first commits before the second arrives, while it waits, or rolls
// back (then the second goes through). Checked with waiters opening orders on one free table at
// once, and with a first writer held uncommitted (the owner's statement, or a request held at its
// commit) while the second comes: a waiter's new order, or the owner moving an order to the table
// or making a cancelled or paid order on it running again. Two tables given each other's numbers
// at once are refused by the numbers' key, never crosswise.
#include "database.h"
#include "in_flight.h"
#include "sales_company.h"
#include "side_session.h"
#include "support/test_main.h"

#include <QJsonObject>
#include <QTest>

#include <memory>

using velmora::test::BackendReply;

namespace {

const QString kTableTaken = QStringLiteral("La mesa ya tiene una orden en curso.");

} // namespace

class TestTableRaces final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VERIFY_STAND_IN();
        m_company = std::make_unique<SalesCompany>(QStringLiteral("mesas"));
        VERIFY_COMPANY(*m_company);
        m_hall = Database::instance()
                     .value(QStringLiteral("select sector_id from \"SECTORS\" where branch_id = $1 "
                                           "and sector_name = 'Salón'"),
                            {m_company->branchId})
                     .toString();
        for (const QJsonValue &row : Database::instance().rows(
                 QStringLiteral("select table_id from \"TABLES\" where sector_id = $1 order by table_number"),
                 {m_hall}))
            m_tables.append(row[QStringLiteral("table_id")].toString());
        QVERIFY2(m_tables.size() >= 2, "the sample hall has fewer than two tables");
        QVERIFY2(m_first.isOpen() && m_second.isOpen(), qPrintable(m_first.error() + m_second.error()));
    }

    // Eight waiters open an order on the same free table at once, round after round, on every
    // table of the hall: one is taken, the others are refused in words.
    void waitersAtOnce()
    {
        for (int round = 0; round < 2 * int(m_tables.size()); ++round) {
            const QString table = m_tables.at(round % m_tables.size());
            QVERIFY(freeTable(table));
            const QList<BackendReply> replies = fireAtOnce(QList<RawRequest>(8, openOrder(table)));
            int taken = 0;
            for (const BackendReply &reply : replies) {
                if (succeeded(reply)) {
                    ++taken;
                    continue;
                }
                QVERIFY2(reply.status == 400 && errorCode(reply) == QStringLiteral("P0001") &&
                             errorMessage(reply) == kTableTaken,
                         qPrintable(QStringLiteral("round %1: %2").arg(round).arg(describe(reply))));
            }
            QCOMPARE(runningOn(table), 1);
            QVERIFY2(
                taken == 1,
                qPrintable(
                    QStringLiteral("round %1: %2 of 8 orders taken on one table").arg(round).arg(taken)));
        }
    }

    // second: what the second writer does to the table; firstCommits: whether the owner's
    // statement that opened an order on it first commits or rolls back while the second waits.
    void secondWriterWhileTheFirstIsUncommitted_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("firstCommits");
        for (const char *second : {"a waiter's new order", "an order moved there",
                                   "a cancelled order made running again", "a paid order made unpaid"}) {
            QTest::addRow("%s, the first commits", second) << QString::fromLatin1(second) << true;
            QTest::addRow("%s, the first rolls back", second) << QString::fromLatin1(second) << false;
        }
    }

    void secondWriterWhileTheFirstIsUncommitted()
    {
        QFETCH(QString, second);
        QFETCH(bool, firstCommits);
        const QString table = m_tables.at(0);
        QVERIFY(freeTable(table) && freeTable(m_tables.at(1)));
        // The order the owner's statement moves or makes running again, made beforehand.
        QString statement;
        if (second == QStringLiteral("an order moved there")) {
            statement = QStringLiteral("update \"ORDERS\" set table_id = '%1' where order_id = '%2'")
                            .arg(table, ownerOrder(m_tables.at(1)));
        } else if (second != QStringLiteral("a waiter's new order")) {
            const bool cancelled = second.contains(QStringLiteral("cancelled"));
            const QString order = ownerOrder(table);
            QVERIFY(Database::instance().exec(QStringLiteral("update \"ORDERS\" set %1 where order_id = '%2'")
                                                  .arg(cancelled ? QStringLiteral("order_is_canceled = true")
                                                                 : QStringLiteral("paid_at = now()"),
                                                       order)));
            statement = QStringLiteral("update \"ORDERS\" set %1 where order_id = '%2'")
                            .arg(cancelled ? QStringLiteral("order_is_canceled = false")
                                           : QStringLiteral("paid_at = null"),
                                 order);
        }
        QCOMPARE(runningOn(table), 0);

        // Declared before the release, which lets the request go before it is waited for.
        std::unique_ptr<InFlight> request;
        QVERIFY2(m_first.exec(QStringLiteral("begin; ") + ownerInsert(table)), qPrintable(m_first.error()));
        const Release releaseFirst{m_first};
        if (statement.isEmpty()) {
            request = std::make_unique<InFlight>(QList<RawRequest>{openOrder(table)});
            QVERIFY(request->answeredOrHeldBy(m_first));
            if (request->answered())
                QFAIL(qPrintable(QStringLiteral("the waiter's order did not wait for the uncommitted one: ") +
                                 describe(request->replies().at(0))));
        } else {
            QVERIFY2(m_second.start(statement), qPrintable(m_second.error()));
            QVERIFY(m_second.doneOrWaiting());
            if (m_second.done()) {
                const bool went = m_second.finish();
                QFAIL(qPrintable(QStringLiteral("the owner's statement did not wait for the uncommitted "
                                                "order: %1")
                                     .arg(went ? QStringLiteral("it went through") : m_second.error())));
            }
        }
        QVERIFY2(m_first.exec(firstCommits ? QStringLiteral("commit") : QStringLiteral("rollback")),
                 qPrintable(m_first.error()));

        if (request) {
            const BackendReply reply = request->replies().at(0);
            if (firstCommits)
                QVERIFY2(reply.status == 400 && errorCode(reply) == QStringLiteral("P0001") &&
                             errorMessage(reply) == kTableTaken,
                         qPrintable(describe(reply)));
            else
                QVERIFY2(succeeded(reply), qPrintable(describe(reply)));
        } else {
            const bool went = m_second.finish();
            if (firstCommits)
                QVERIFY2(!went && m_second.errorCode() == QStringLiteral("P0001") &&
                             m_second.error().contains(kTableTaken),
                         qPrintable(went ? QStringLiteral("the owner's statement went through")
                                         : m_second.error()));
            else
                QVERIFY2(went, qPrintable(m_second.error()));
        }
        QCOMPARE(runningOn(table), 1);
    }

    // The waiter's order comes first and is held at its commit (the branch's totals of today's
    // pending orders held by a third session); the owner then opens an order on the same table,
    // which waits, and is refused once the waiter's order commits.
    void ownerAfterAWaiterHeldAtItsCommit()
    {
        const QString table = m_tables.at(0);
        QVERIFY(freeTable(table));
        SideSession holder;
        QVERIFY2(holder.isOpen(), qPrintable(holder.error()));
        QVERIFY2(holder.exec(QStringLiteral("begin; ") + pendingTotals()), qPrintable(holder.error()));
        InFlight request({openOrder(table)});
        const Release releaseHolder{holder};
        QVERIFY(request.answeredOrHeldBy(holder));
        QVERIFY2(!request.answered(), "the waiter's order was not held at its commit");

        QVERIFY2(m_second.start(ownerInsert(table)), qPrintable(m_second.error()));
        QVERIFY(m_second.doneOrWaiting());
        const bool ownerWaited = !m_second.done();
        QVERIFY2(holder.exec(QStringLiteral("rollback")), qPrintable(holder.error()));
        const BackendReply reply = request.replies().at(0);
        const bool ownerWent = m_second.finish();
        QVERIFY2(succeeded(reply), qPrintable(describe(reply)));
        QVERIFY2(ownerWaited, "the owner's order did not wait for the waiter's uncommitted one");
        QVERIFY2(!ownerWent && m_second.errorCode() == QStringLiteral("P0001") &&
                     m_second.error().contains(kTableTaken),
                 qPrintable(ownerWent ? QStringLiteral("the owner's order went through") : m_second.error()));
        QCOMPARE(runningOn(table), 1);
    }

    // A writer whose snapshot is older than the first writer's commit (REPEATABLE READ) cannot see
    // the running order it would join; the database's unique index on the tables' running orders
    // refuses it all the same, by the name the client words. (Both make a cancelled order running
    // again: a new order would meet the other on the branch's order number first.)
    void writerWithAnOlderSnapshot()
    {
        const QString table = m_tables.at(0);
        QVERIFY(freeTable(table));
        const QString first = ownerOrder(table);
        const QString second = ownerOrder(m_tables.at(1));
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        // One statement: two of them would take the two orders in whatever order their keys fall.
        QVERIFY2(
            Database::instance().exec(
                QStringLiteral("update \"ORDERS\" set order_is_canceled = true, table_id = case order_id "
                               "when '%2' then '%1' else table_id end where order_id in ('%2', '%3')")
                    .arg(table, second, first)),
            qPrintable(Database::instance().error()));
        QVERIFY2(m_second.exec(QStringLiteral("begin isolation level repeatable read; select 1")),
                 qPrintable(m_second.error()));
        const Release releaseSecond{m_second};
        QVERIFY2(Database::instance().exec(
                     QStringLiteral("update \"ORDERS\" set order_is_canceled = false where order_id = '%1'")
                         .arg(first)),
                 qPrintable(Database::instance().error()));
        const bool went = m_second.exec(
            QStringLiteral("update \"ORDERS\" set order_is_canceled = false where order_id = '%1'")
                .arg(second));
        QVERIFY2(!went && m_second.errorCode() == QStringLiteral("23505") &&
                     m_second.error().contains(QStringLiteral("orders_running_table_uq")),
                 qPrintable(went ? QStringLiteral("a second running order was written") : m_second.error()));
        QVERIFY2(m_second.exec(QStringLiteral("rollback")), qPrintable(m_second.error()));
        QCOMPARE(runningOn(table), 1);
    }

    // Two tables given each other's numbers at once: the first writer gives its table a free
    // number and is held; the second gives its table the first's old number and waits; the first
    // then gives its table the second's number. Each held its own table's row, and each number
    // meets the other's row in the unique key, so before the sector's turn they waited for each
    // other crosswise (40P01). Now the second waits for the turn before its number is written, the
    // first finds the number taken at once, and the second then finds its number back in place:
    // both refused by the key the client words, no number changed.
    void tablesGivenEachOthersNumbers()
    {
        const QString first = m_tables.at(0);
        const QString second = m_tables.at(1);
        const auto numberOf = [](const QString &table) {
            return Database::instance()
                .value(QStringLiteral("select table_number::text from \"TABLES\" where table_id = $1"),
                       {table})
                .toString();
        };
        const QString firstNumber = numberOf(first);
        const QString secondNumber = numberOf(second);
        const QString renumber =
            QStringLiteral("update \"TABLES\" set table_number = %1 where table_id = '%2'");
        QVERIFY2(m_first.exec(QStringLiteral("begin; ") + renumber.arg(QStringLiteral("9000"), first)),
                 qPrintable(m_first.error()));
        const Release releaseFirst{m_first};
        QVERIFY2(m_second.start(renumber.arg(firstNumber, second)), qPrintable(m_second.error()));
        QVERIFY(m_second.doneOrWaiting());
        QVERIFY2(!m_second.done(), "the second renumbering did not wait for the first");
        const bool firstWent = m_first.exec(renumber.arg(secondNumber, first));
        const QString firstCode = m_first.errorCode();
        const QString firstError = m_first.error();
        QVERIFY2(m_first.exec(QStringLiteral("rollback")), qPrintable(m_first.error()));
        const bool secondWent = m_second.finish();
        QVERIFY2(!firstWent && firstCode == QStringLiteral("23505") &&
                     firstError.contains(QStringLiteral("table_number_uq")),
                 qPrintable(firstWent ? QStringLiteral("the first took a number in use") : firstError));
        QVERIFY2(
            !secondWent && m_second.errorCode() == QStringLiteral("23505") &&
                m_second.error().contains(QStringLiteral("table_number_uq")),
            qPrintable(secondWent ? QStringLiteral("the second took a number in use") : m_second.error()));
        QCOMPARE(numberOf(first), firstNumber);
        QCOMPARE(numberOf(second), secondNumber);
    }

private:
    RawRequest openOrder(const QString &table) const
    {
        return m_company->raw("POST", QStringLiteral("/rest/v1/ORDERS"),
                              {{QStringLiteral("cutlery"), 2},
                               {QStringLiteral("sector_id"), m_hall},
                               {QStringLiteral("table_id"), table},
                               {QStringLiteral("branch_id"), m_company->branchId}});
    }

    // The owner's statement that opens an order on the table.
    QString ownerInsert(const QString &table) const
    {
        return QStringLiteral("insert into \"ORDERS\" (created_by, table_id, sector_id, branch_id, cutlery) "
                              "values ('%1', '%2', '%3', '%4', 2)")
            .arg(m_company->userRoleId, table, m_hall, m_company->branchId);
    }

    QString ownerOrder(const QString &table) const
    {
        return Database::instance()
            .value(ownerInsert(table) + QStringLiteral(" returning order_id"))
            .toString();
    }

    // The table's running orders cancelled, as the owner.
    bool freeTable(const QString &table) const
    {
        return Database::instance().exec(
            QStringLiteral("update \"ORDERS\" set order_is_canceled = true where table_id = '%1' "
                           "and paid_at is null and not order_is_canceled")
                .arg(table));
    }

    // The rows of the branch's day and month totals of pending orders in every slot, which a new
    // order's commit adds to.
    QString pendingTotals() const
    {
        return QStringLiteral(
                   "insert into app.branch_figures as b (branch_id, grain, bucket, kind, key, slot, n, "
                   "amount, qty) "
                   "select '%1'::uuid, g.grain, date_trunc(g.unit, now(), 'UTC'), 'pending', "
                   "'00000000-0000-0000-0000-000000000000'::uuid, s, 0, 0, 0 "
                   "from (values ('d'::\"char\", 'day'), ('m', 'month')) g(grain, unit), "
                   "generate_series(0, 7) s "
                   "order by 1, 2, 3, 4, 5, 6 "
                   "on conflict (branch_id, grain, bucket, kind, key, slot) do update set n = b.n")
            .arg(m_company->branchId);
    }

    std::unique_ptr<SalesCompany> m_company;
    QString m_hall;
    QStringList m_tables;
    SideSession m_first;
    SideSession m_second;
};

VELMORA_TEST(TestTableRaces)
#include "tst_table_races.moc"
