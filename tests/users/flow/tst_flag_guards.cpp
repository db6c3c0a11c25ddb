// Each permission flag of the client's table against the stand-in: a role with every flag but
// that one is refused the write the flag guards, with the backend's own message, and the same
// role with the flag is let through. The stand-in's permission record has exactly the client's
// flags. The writes run as the request roles in SQL, each undone at once (flag_guards.sql).
#include "backend/schema/util/permission_flags.h"
#include "support/patience.h"
#include "support/test_main.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTest>

namespace {

struct GuardResult {
    QString off;
    QString on;
};

QHash<QString, QString> readStatus()
{
    QHash<QString, QString> values;
    QFile file(qEnvironmentVariable("VELMORA_BINARY_DIR") +
               QStringLiteral("/local_backend/test-backend.env"));
    if (!file.open(QIODevice::ReadOnly))
        return values;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype at = line.indexOf('=');
        if (at > 0)
            values.insert(QString::fromUtf8(line.left(at)), QString::fromUtf8(line.mid(at + 1)));
    }
    return values;
}

} // namespace

class TestFlagGuards final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString conninfo = readStatus().value(QStringLiteral("DB_CONNINFO"));
        QVERIFY2(!conninfo.isEmpty(), "the stand-in's status file names no database");
        QStringList flags;
        for (const PermissionFlag &flag : permissionFlags::all())
            flags << flag.column;
        QProcess psql;
        psql.start(QStringLiteral("psql"),
                   {QStringLiteral("-X"), QStringLiteral("-q"), conninfo, QStringLiteral("-v"),
                    QStringLiteral("flags=") + flags.join(QLatin1Char(',')), QStringLiteral("-f"),
                    QStringLiteral(VELMORA_FLAG_GUARDS_SQL)});
        QVERIFY(psql.waitForFinished(2 * velmora::test::kPatience));
        QVERIFY2(psql.exitCode() == 0, psql.readAllStandardError().constData());
        for (const QString &line : QString::fromUtf8(psql.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QStringList parts = line.split(QLatin1Char('|'));
            if (parts.size() == 2 && parts.first() == QStringLiteral("columns"))
                m_columns = parts.at(1).split(QLatin1Char(','));
            else if (parts.size() == 3)
                m_results.insert(parts.at(0), {parts.at(1), parts.at(2)});
        }
    }

    // The stand-in's permission record holds the client's flags, no more and no fewer.
    void standInHasTheClientsFlags()
    {
        QStringList client;
        for (const PermissionFlag &flag : permissionFlags::all())
            client << flag.column;
        QStringList standIn = m_columns;
        std::sort(client.begin(), client.end());
        std::sort(standIn.begin(), standIn.end());
        QCOMPARE(standIn, client);
    }

    void eachFlagGuardsItsWrite_data()
    {
        QTest::addColumn<QString>("column");
        for (const PermissionFlag &flag : permissionFlags::all())
            QTest::newRow(qPrintable(flag.column)) << flag.column;
    }
    void eachFlagGuardsItsWrite()
    {
        QFETCH(QString, column);
        QVERIFY2(m_results.contains(column), "the stand-in ran no case for this flag");
        const GuardResult result = m_results.value(column);
        static const QSet<QString> readFlags{"read_all_orders", "read_my_orders", "cash_count_r",
                                             "read_all_cash_register_movements",
                                             "read_my_cash_register_movements"};
        if (readFlags.contains(column)) {
            // Lists, not writes: the backend limits what a role reads by its company.
            QCOMPARE(result.off, QStringLiteral("none"));
            QCOMPARE(result.on, QStringLiteral("none"));
            return;
        }
        QVERIFY2(result.off.startsWith(QStringLiteral("P0001 No tienes permiso para ")),
                 qPrintable(result.off));
        if (column == QStringLiteral("manage_invoices"))
            QCOMPARE(result.on, QStringLiteral("P0001 Solo se facturan órdenes pagadas."));
        else
            QCOMPARE(result.on, QStringLiteral("ok"));
    }

private:
    QStringList m_columns;
    QHash<QString, GuardResult> m_results;
};

VELMORA_TEST(TestFlagGuards)
#include "tst_flag_guards.moc"
