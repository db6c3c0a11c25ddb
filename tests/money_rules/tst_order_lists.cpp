// A request may list up to ten new orders (a POST of an array), table and counter orders mixed.
// Each row takes the branch's order number as it is written, and an order on a table takes the
// table's turn before any number (SCHEMA.md, "The lock order"), so a list takes the turns of all
// its tables, in key order, before its first row. Checked under the tests' lock-order check with
// lists of two table orders, a counter order then a table order, and tables in descending key
// order; with a list that waits for a table's turn while another new order of the branch goes
// through (the list holds no number yet); with the owner's own list, whose tables no interface
// names beforehand, which is refused in words at once when a later row's table is being taken
// rather than waiting for it holding a number; and with lists sent at once with a waiter's order
// on the same table, round after round, against a stand-in of the test's own that does not check
// the order (as the run command's does not): no deadlock, one of them takes the table.
#include "database.h"
#include "in_flight.h"
#include "private_backend.h"
#include "sales_company.h"
#include "side_session.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using velmora::test::BackendReply;
using velmora::test::HeaderPairs;

namespace {

const QString kTableTaken = QStringLiteral("La mesa ya tiene una orden en curso.");

// Where the orders of a list go: a branch's counter, its hall and the hall's tables by key.
struct Branch {
    QString branchId;
    QString counterSector;
    QString hallSector;
    QStringList tables; // by key, the lowest first
    HeaderPairs acting;
};

// A list's rows written as "T1 C T0": an order on the hall's table of that place by key (T0 the
// lowest key), or a counter order (C).
QJsonArray listOf(const Branch &branch, const QString &rows)
{
    QJsonArray list;
    for (const QString &row : rows.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QJsonObject order{{QStringLiteral("cutlery"), 2}, {QStringLiteral("branch_id"), branch.branchId}};
        if (row == QStringLiteral("C")) {
            order.insert(QStringLiteral("sector_id"), branch.counterSector);
        } else {
            order.insert(QStringLiteral("sector_id"), branch.hallSector);
            order.insert(QStringLiteral("table_id"), branch.tables.at(row.mid(1).toInt()));
        }
        list.append(order);
    }
    return list;
}

RawRequest newOrders(const Branch &branch, const QJsonValue &body)
{
    RawRequest request{"POST", "/rest/v1/ORDERS",
                       body.isArray() ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                                      : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact),
                       branch.acting};
    request.headers.append(qMakePair(QByteArray("Prefer"), QByteArray("return=representation")));
    return request;
}

// The lists every case here is tried with, by their rows.
void addLists()
{
    QTest::addColumn<QString>("rows");
    QTest::newRow("two table orders") << "T0 T1";
    QTest::newRow("a counter order then a table order") << "C T0";
    QTest::newRow("tables in descending key order") << "T1 T0";
}

// The running orders of the branch's hall cancelled, as its owner: every table is free.
const char *const kFreeHall = "update \"ORDERS\" set order_is_canceled = true where sector_id = '%1' "
                              "and paid_at is null and not order_is_canceled returning order_id";

} // namespace

class TestOrderLists final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VERIFY_STAND_IN();
        m_company = std::make_unique<SalesCompany>(QStringLiteral("listas"));
        VERIFY_COMPANY(*m_company);
        m_branch.branchId = m_company->branchId;
        m_branch.counterSector = m_company->counterSector;
        m_branch.acting = m_company->acting();
        m_branch.hallSector = Database::instance()
                                  .value(QStringLiteral("select sector_id from \"SECTORS\" where branch_id = "
                                                        "$1 and sector_name = 'Salón'"),
                                         {m_branch.branchId})
                                  .toString();
        for (const QJsonValue &row : Database::instance().rows(
                 QStringLiteral("select table_id from \"TABLES\" where sector_id = $1 order by table_id"),
                 {m_branch.hallSector}))
            m_branch.tables.append(row[QStringLiteral("table_id")].toString());
        QVERIFY2(m_branch.tables.size() >= 4, "the sample hall has fewer than four tables");
        QVERIFY2(m_holder.isOpen() && m_owner.isOpen(), qPrintable(m_holder.error() + m_owner.error()));
    }

    void listKeepsTheLockOrder_data()
    {
        addLists();
        QTest::newRow("ten orders, tables and counters mixed") << "C T3 C T0 C T2 C T1 C C";
    }

    // Under the tests' lock-order check the list is written whole: every row answered with its
    // number, one after another, each table with one running order.
    void listKeepsTheLockOrder()
    {
        QFETCH(QString, rows);
        QVERIFY(freeHall());
        const QJsonArray list = listOf(m_branch, rows);
        const BackendReply reply = fireAtOnce({newOrders(m_branch, list)}).at(0);
        QVERIFY2(reply.status == 201, qPrintable(describe(reply)));
        const QJsonArray written = reply.json().array();
        QCOMPARE(written.size(), list.size());
        QList<qint64> numbers;
        for (const QJsonValue &row : written)
            numbers << row[QStringLiteral("order_number")].toInteger();
        std::sort(numbers.begin(), numbers.end());
        for (qsizetype i = 1; i < numbers.size(); ++i)
            QVERIFY2(
                numbers.at(i) == numbers.at(0) + i,
                qPrintable(
                    QStringLiteral("the list's numbers are not one after another: %1").arg(describe(reply))));
        for (const QJsonValue &row : list)
            if (row[QStringLiteral("table_id")].isString())
                QCOMPARE(runningOn(row[QStringLiteral("table_id")].toString()), 1);
    }

    // A session holds the turn of the list's second table, as a waiter opening an order there
    // does. The list waits for it before it takes any number: a counter order of the branch sent
    // meanwhile goes through. Once the session ends, the list goes in.
    void listWaitsForATableBeforeItsNumber()
    {
        QVERIFY(freeHall());
        QVERIFY2(m_holder.exec(
                     QStringLiteral("begin; select app.lock_table_turn('%1')").arg(m_branch.tables.at(1))),
                 qPrintable(m_holder.error()));
        InFlight list({newOrders(m_branch, listOf(m_branch, QStringLiteral("T0 T1")))});
        const Release releaseList{m_holder};
        QVERIFY(list.answeredOrHeldBy(m_holder));
        const bool listWaited = !list.answered();
        InFlight counter({newOrders(m_branch, listOf(m_branch, QStringLiteral("C")).at(0))});
        const Release releaseCounter{m_holder};
        QVERIFY(counter.answeredOrHeldBy(m_holder, 2));
        const bool counterWent = counter.answered();
        QVERIFY2(m_holder.exec(QStringLiteral("rollback")), qPrintable(m_holder.error()));
        const BackendReply listReply = list.replies().at(0);
        const BackendReply counterReply = counter.replies().at(0);
        QVERIFY2(listWaited, qPrintable(QStringLiteral("the list did not wait for the table's turn: ") +
                                        describe(listReply)));
        QVERIFY2(counterWent, "the counter order waited behind the list, which held the branch's number");
        QVERIFY2(counterReply.status == 201, qPrintable(describe(counterReply)));
        QVERIFY2(listReply.status == 201, qPrintable(describe(listReply)));
    }

    // The owner's own statement writes a list of orders, whose tables nothing names before its
    // rows, as a list through an interface that does not name them. Free, it is written under the
    // check. While a session holds the turn of its second table, its second row holds the list's
    // first number already: it does not wait for the turn (the holder may be waiting for that
    // number) and the list is refused in words at once.
    void ownerListWithoutItsTablesNamed()
    {
        const QString tables[] = {m_branch.tables.at(0), m_branch.tables.at(1)};
        const QString insert =
            QStringLiteral("insert into \"ORDERS\" (created_by, table_id, sector_id, branch_id, cutlery) "
                           "values ('%1', '%2', '%4', '%5', 2), ('%1', '%3', '%4', '%5', 2)")
                .arg(m_company->userRoleId, tables[0], tables[1], m_branch.hallSector, m_branch.branchId);
        QVERIFY(freeHall());
        const bool free = m_owner.exec(QStringLiteral("begin; ") + insert);
        const QString freeError = m_owner.errorCode() + QLatin1Char(' ') + m_owner.error();
        QVERIFY2(m_owner.exec(QStringLiteral("rollback")), qPrintable(m_owner.error()));
        QVERIFY2(free, qPrintable(freeError));

        QVERIFY2(m_holder.exec(QStringLiteral("begin; select app.lock_table_turn('%1')").arg(tables[1])),
                 qPrintable(m_holder.error()));
        const Release release{m_holder};
        QVERIFY2(m_owner.start(insert), qPrintable(m_owner.error()));
        QVERIFY(m_owner.doneOrWaiting());
        const bool waited = !m_owner.done();
        QVERIFY2(m_holder.exec(QStringLiteral("rollback")), qPrintable(m_holder.error()));
        const bool went = m_owner.finish();
        QVERIFY2(!waited, "the list waited for its second table's turn holding the branch's number");
        QVERIFY2(!went && m_owner.errorCode() == QStringLiteral("P0001") &&
                     m_owner.error().contains(QStringLiteral("vuelve a intentar")),
                 qPrintable(went ? QStringLiteral("the list went in") : m_owner.error()));
        QCOMPARE(runningOn(tables[0]), 0);
    }

    void listBesideAWaiterWithoutTheCheck_data() { addLists(); }

    // A stand-in of the test's own that does not check the lock order, as the run command's: the
    // list and a waiter's order on the table of the list's last row sent at once, round after
    // round. No answer is a server error (a deadlock): the first to take the table has it, and
    // the other is refused in words.
    void listBesideAWaiterWithoutTheCheck()
    {
        QFETCH(QString, rows);
        QVERIFY(uncheckedBranch());
        const Branch &branch = m_unchecked;
        const QJsonArray list = listOf(branch, rows);
        const QJsonObject waiter = list.last().toObject();
        const QString contested = waiter[QStringLiteral("table_id")].toString();
        const QString apiUrl = m_private->status(QStringLiteral("API_URL"));
        const QString anonKey = m_private->status(QStringLiteral("ANON_KEY"));
        constexpr int kRounds = 40;
        int deadlocks = 0;
        QStringList faults;
        for (int round = 0; round < kRounds; ++round) {
            m_private->rows(QString::fromLatin1(kFreeHall).arg(branch.hallSector));
            const QList<BackendReply> replies =
                fireAtOnce({newOrders(branch, list), newOrders(branch, waiter)}, apiUrl, anonKey);
            int took = 0;
            for (const BackendReply &reply : replies) {
                if (reply.status == 201) {
                    ++took;
                } else if (errorCode(reply) == QStringLiteral("40P01")) {
                    ++deadlocks;
                } else if (reply.status != 400 || errorMessage(reply) != kTableTaken) {
                    faults << QStringLiteral("round %1: %2").arg(round).arg(describe(reply));
                }
            }
            const qint64 running =
                m_private
                    ->rows(QStringLiteral("select count(*) as n from \"ORDERS\" where table_id = '%1' and "
                                          "paid_at is null and not order_is_canceled")
                               .arg(contested))
                    .at(0)[QStringLiteral("n")]
                    .toInteger();
            if (running > 1 || (took == 1) != (running == 1))
                faults << QStringLiteral("round %1: %2 answered written, %3 running on the table")
                              .arg(round)
                              .arg(took)
                              .arg(running);
        }
        QVERIFY2(deadlocks == 0,
                 qPrintable(QStringLiteral("%1 deadlocks in %2 rounds").arg(deadlocks).arg(kRounds)));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void cleanupTestCase() { m_private.reset(); }

private:
    bool freeHall() const
    {
        return Database::instance().exec(QString::fromLatin1(kFreeHall).arg(m_branch.hallSector));
    }

    // The demo branch of the stand-in of the test's own, started once, signed in as its owner.
    bool uncheckedBranch()
    {
        if (m_private)
            return !m_unchecked.tables.isEmpty();
        m_private = std::make_unique<PrivateBackend>(false);
        QString output;
        if (!m_private->script(QStringLiteral("start"), &output, true)) {
            qWarning("the stand-in of the test's own did not start: %s", qPrintable(output));
            return false;
        }
        const QString token =
            m_private->signIn(QStringLiteral("dueno@velmora.test"), QStringLiteral("Dueno-2024"));
        const QJsonArray place = m_private->rows(QStringLiteral(
            "select ur.user_role_id, ur.branch_id, "
            "(select sector_id from \"SECTORS\" where branch_id = ur.branch_id and is_counter) as counter, "
            "(select sector_id from \"SECTORS\" where branch_id = ur.branch_id and sector_name = 'Salón') "
            "as hall from \"USER_ROLES\" ur join \"USERS\" u using (user_id) where u.email = "
            "'dueno@velmora.test' and ur.branch_id = 'b0000000-0000-4000-8000-000000000001'"));
        const QJsonValue row = place.at(0);
        m_unchecked.branchId = row[QStringLiteral("branch_id")].toString();
        m_unchecked.counterSector = row[QStringLiteral("counter")].toString();
        m_unchecked.hallSector = row[QStringLiteral("hall")].toString();
        m_unchecked.acting = {{"Authorization", "Bearer " + token.toUtf8()},
                              {"user_role_id", row[QStringLiteral("user_role_id")].toString().toUtf8()}};
        for (const QJsonValue &table : m_private->rows(
                 QStringLiteral("select table_id from \"TABLES\" where sector_id = '%1' order by table_id")
                     .arg(m_unchecked.hallSector)))
            m_unchecked.tables.append(table[QStringLiteral("table_id")].toString());
        if (token.isEmpty() || m_unchecked.tables.size() < 2 || m_unchecked.counterSector.isEmpty()) {
            qWarning("the demo branch of the stand-in of the test's own is not as expected: %s",
                     qPrintable(QJsonDocument(place).toJson(QJsonDocument::Compact)));
            m_unchecked.tables.clear();
            return false;
        }
        return true;
    }

    std::unique_ptr<SalesCompany> m_company;
    Branch m_branch;
    SideSession m_holder;
    SideSession m_owner;
    std::unique_ptr<PrivateBackend> m_private;
    Branch m_unchecked;
};

VELMORA_TEST(TestOrderLists)
#include "tst_order_lists.moc"
