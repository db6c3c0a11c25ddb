// The danger zone's branch deletion when the database dies under it. A branch of the demo company
// is filled with a busy season's sales (fill_branch.sql); its deletion is sent as the settings
// page sends it, and the database server is killed while the deletion runs, then started again
// with the run command's script. Table by table, the branch is then either whole (every row it
// had) or gone (exactly its rows missing, nothing of the other branch or company with them),
// never half; a second deletion after the restart takes it all.
#include "private_backend.h"
#include "support/patience.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

#include <chrono>
#include <optional>
#include <thread>

namespace {

const QString kNorth = QStringLiteral("b0000000-0000-4000-8000-000000000002");
// Enough sales that their deletion takes a few seconds.
constexpr int kOrders = 8000;

// One table's rows: all of them, and those of the branch (through its parents where the table
// has no branch column of its own).
struct Table {
    const char *name;
    const char *branchRows; // a condition on the table's rows, %1 the branch
};
const Table kTables[] = {
    {"BRANCHES", "branch_id = '%1'"},
    {"ORDERS", "branch_id = '%1'"},
    {"SUB_ORDERS", "order_id in (select order_id from \"ORDERS\" where branch_id = '%1')"},
    {"SUB_ORDER_ITEMS", "sub_order_id in (select s.sub_order_id from \"SUB_ORDERS\" s join \"ORDERS\" o "
                        "using (order_id) where o.branch_id = '%1')"},
    {"ORDER_PAYMENT_METHODS", "order_id in (select order_id from \"ORDERS\" where branch_id = '%1')"},
    {"CASH_COUNTS", "branch_id = '%1'"},
    {"CASH_REGISTER_MOVEMENTS", "branch_id = '%1'"},
    {"CASH_REGISTERS", "branch_id = '%1'"},
    {"SECTORS", "branch_id = '%1'"},
    {"TABLES", "sector_id in (select sector_id from \"SECTORS\" where branch_id = '%1')"},
    {"SHIFTS", "branch_id = '%1'"},
    {"USER_ROLES", "branch_id = '%1'"},
    {"INVITED_USERS", "branch_id = '%1'"},
    {"CATEGORIES", "branch_id = '%1'"},
    {"SUBCATEGORIES", "category_id in (select category_id from \"CATEGORIES\" where branch_id = '%1')"},
    {"PRODUCTS", "branch_id = '%1'"},
    {"PRODUCT_VARIANTS", "product_id in (select product_id from \"PRODUCTS\" where branch_id = '%1')"},
};

struct Counts {
    QMap<QString, qint64> all;
    QMap<QString, qint64> branch;
};

std::optional<Counts> countRows(const PrivateBackend &backend, const QString &branchId)
{
    QStringList columns;
    for (const Table &table : kTables) {
        columns
            << QStringLiteral("(select count(*) from \"%1\") as \"all %1\"").arg(QLatin1String(table.name));
        columns << QStringLiteral("(select count(*) from \"%1\" where %2) as \"branch %1\"")
                       .arg(QLatin1String(table.name), QString::fromLatin1(table.branchRows).arg(branchId));
    }
    const QJsonArray answer = backend.rows(QStringLiteral("select ") + columns.join(QStringLiteral(", ")));
    if (answer.size() != 1)
        return std::nullopt;
    const QJsonObject row = answer.first().toObject();
    Counts counts;
    for (const Table &table : kTables) {
        const QString name = QLatin1String(table.name);
        counts.all.insert(name, row.value(QStringLiteral("all ") + name).toInteger());
        counts.branch.insert(name, row.value(QStringLiteral("branch ") + name).toInteger());
    }
    return counts;
}

// What became of the branch, table by table: "whole", "gone", or what is off.
QString outcome(const Counts &before, const Counts &after)
{
    bool whole = true;
    bool gone = true;
    QStringList off;
    for (const Table &table : kTables) {
        const QString name = QLatin1String(table.name);
        const bool tableWhole = after.all.value(name) == before.all.value(name) &&
                                after.branch.value(name) == before.branch.value(name);
        const bool tableGone = after.all.value(name) == before.all.value(name) - before.branch.value(name) &&
                               after.branch.value(name) == 0;
        whole = whole && tableWhole;
        gone = gone && tableGone;
        off << QStringLiteral("%1: %2 of %3 (the branch's %4 of %5)")
                   .arg(name)
                   .arg(after.all.value(name))
                   .arg(before.all.value(name))
                   .arg(after.branch.value(name))
                   .arg(before.branch.value(name));
    }
    if (whole)
        return QStringLiteral("whole");
    if (gone)
        return QStringLiteral("gone");
    return off.join(QStringLiteral("; "));
}

// The deletion request on a connection of its own, without an event loop (it runs on a thread
// of its own while the test watches the database); the status, or -1 when no answer came, and
// the answer's body in `answerBody` when asked for.
int postDeletion(const QString &apiUrl, const QByteArray &body, const PrivateBackend::Headers &headers,
                 QByteArray *answerBody = nullptr)
{
    const QUrl base(apiUrl);
    QTcpSocket socket;
    socket.connectToHost(base.host(), static_cast<quint16>(base.port()));
    if (!socket.waitForConnected(velmora::test::kPatience))
        return -1;
    QByteArray request = "POST /rest/v1/rpc/fn_delete_data HTTP/1.1\r\nHost: " + base.host().toUtf8() +
                         "\r\nConnection: close\r\nContent-Type: application/json\r\nContent-Length: " +
                         QByteArray::number(body.size()) + "\r\n";
    for (const auto &[name, value] : headers)
        request += name + ": " + value + "\r\n";
    socket.write(request + "\r\n" + body);
    QByteArray answer;
    while (socket.state() == QAbstractSocket::ConnectedState &&
           socket.waitForReadyRead(velmora::test::kPatience))
        answer += socket.readAll();
    answer += socket.readAll();
    const qsizetype headEnd = answer.indexOf("\r\n\r\n");
    if (answerBody)
        *answerBody = headEnd < 0 ? answer : answer.mid(headEnd + 4);
    return headEnd < 0 ? -1 : answer.left(headEnd).split(' ').value(1).toInt();
}

} // namespace

class TestBranchDeletionCrash final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString output;
        QVERIFY2(m_backend.script(QStringLiteral("start"), &output, true), qPrintable(output));
        m_token = m_backend.signIn(QStringLiteral("dueno@velmora.test"), QStringLiteral("Dueno-2024"));
        QVERIFY(!m_token.isEmpty());
        // The owner's role in the branch, as the page sends it.
        m_ownerRole =
            m_backend
                .rows(QStringLiteral("select ur.user_role_id from \"USER_ROLES\" ur join \"ROLES\" r "
                                     "using (role_id) where ur.branch_id = '%1' and r.is_owner")
                          .arg(kNorth))
                .at(0)
                .toObject()
                .value(QStringLiteral("user_role_id"))
                .toString();
        QVERIFY(!m_ownerRole.isEmpty());

        QProcess fill;
        fill.setProcessChannelMode(QProcess::MergedChannels);
        fill.start(QStringLiteral("psql"),
                   {m_backend.status(QStringLiteral("DB_CONNINFO")), QStringLiteral("-X"),
                    QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("branch=") + kNorth,
                    QStringLiteral("-v"), QStringLiteral("orders=%1").arg(kOrders), QStringLiteral("-f"),
                    QStringLiteral(VELMORA_FILL_BRANCH_SQL)});
        // A season's sales are long work of their own: five times the patience.
        QVERIFY(fill.waitForFinished(5 * velmora::test::kPatience));
        QVERIFY2(fill.exitCode() == 0, fill.readAll().constData());
    }

    void cleanupTestCase() { m_backend.script(QStringLiteral("stop")); }

    void aKilledDeletionLeavesTheBranchWholeOrGone()
    {
        const std::optional<Counts> before = countRows(m_backend, kNorth);
        QVERIFY(before);
        QCOMPARE(before->branch.value(QStringLiteral("ORDERS")), kOrders);
        QCOMPARE(before->branch.value(QStringLiteral("BRANCHES")), 1);
        QVERIFY(before->branch.value(QStringLiteral("CASH_REGISTER_MOVEMENTS")) > 0);
        QVERIFY(before->branch.value(QStringLiteral("PRODUCT_VARIANTS")) > 0);
        QVERIFY(before->branch.value(QStringLiteral("USER_ROLES")) > 0);

        int status = 0;
        std::thread request(
            [&] { status = postDeletion(m_backend.status(QStringLiteral("API_URL")), body(), headers()); });
        // The deletion under way in the database, then a moment into it.
        const bool running = QTest::qWaitFor(
            [&] { return m_backend.running(QStringLiteral("fn_delete_data")); }, velmora::test::kPatience);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        const qint64 server = m_backend.killDatabase();
        request.join();
        QVERIFY2(running, "the deletion was never seen running");
        QVERIFY(server > 0);
        // No acknowledgement came for a deletion the crash interrupted.
        QVERIFY2(status < 200 || status >= 300, qPrintable(QString::number(status)));

        QString output;
        QVERIFY2(m_backend.script(QStringLiteral("start"), &output), qPrintable(output));
        const std::optional<Counts> afterCrash = countRows(m_backend, kNorth);
        QVERIFY(afterCrash);
        const QString crashed = outcome(*before, *afterCrash);
        QVERIFY2(crashed == QStringLiteral("whole") || crashed == QStringLiteral("gone"),
                 qPrintable(crashed));

        // Once the database is back, the deletion runs to its end and takes exactly the branch.
        if (crashed == QStringLiteral("whole")) {
            // The gateway may still be reconnecting to the database, and the database, just back
            // from its crash, may be too slow for the request's time limit on a busy machine: the
            // deletion is asked again until it takes, and a refusal says why.
            int status = -1;
            QByteArray answer;
            (void)QTest::qWaitFor(
                [&] {
                    status =
                        postDeletion(m_backend.status(QStringLiteral("API_URL")), body(), headers(), &answer);
                    return status / 100 == 2;
                },
                velmora::test::kPatience);
            QVERIFY2(status / 100 == 2,
                     qPrintable(QString::number(status) + QLatin1Char(' ') + QString::fromUtf8(answer)));
            const std::optional<Counts> afterDeletion = countRows(m_backend, kNorth);
            QVERIFY(afterDeletion);
            QCOMPARE(outcome(*before, *afterDeletion), QStringLiteral("gone"));
        }
    }

private:
    QByteArray body() const
    {
        return "{\"p_type_delete\":3,\"p_branch_id\":\"" + kNorth.toUtf8() + "\",\"p_company_id\":\"\"}";
    }
    PrivateBackend::Headers headers() const
    {
        return {{"apikey", m_backend.status(QStringLiteral("ANON_KEY")).toUtf8()},
                {"Authorization", "Bearer " + m_token.toUtf8()},
                {"user_role_id", m_ownerRole.toUtf8()}};
    }

    PrivateBackend m_backend;
    QString m_token;
    QString m_ownerRole;
};

VELMORA_TEST(TestBranchDeletionCrash)
#include "tst_branch_deletion_crash.moc"
