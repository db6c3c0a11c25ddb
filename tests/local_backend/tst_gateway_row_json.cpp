// Lists written as JSON by the gateway from the rows' text: byte for byte what the database's
// json_agg writes for the same rows, for every type the gateway writes, in any time zone; other
// types, other date styles and columns changed while the gateway runs are left to the database.
#include "row_json.h"
#include "support/patience.h"
#include "support/test_main.h"
#include "test_backend.h"

#include <QFile>
#include <QTest>

#include <libpq-fe.h>

using velmora::test::TestBackend;

namespace {

const TestBackend &backend()
{
    return TestBackend::instance();
}

QString statusValue(const QString &key)
{
    QFile file(qEnvironmentVariable("VELMORA_BINARY_DIR") +
               QStringLiteral("/local_backend/test-backend.env"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : file.readAll().split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0 && QString::fromUtf8(line.left(eq)) == key)
            return QString::fromUtf8(line.mid(eq + 1));
    }
    return {};
}

// A session of the database's owner on the fixture's instance.
class Database final
{
public:
    Database() : m_conn(PQconnectdb(statusValue(QStringLiteral("DB_CONNINFO")).toUtf8().constData()))
    {
        PQsetNoticeProcessor(
            m_conn, [](void *, const char *) {}, nullptr);
    }
    ~Database() { PQfinish(m_conn); }
    Q_DISABLE_COPY_MOVE(Database)

    bool isOpen() const { return PQstatus(m_conn) == CONNECTION_OK; }
    QString error() const { return QString::fromUtf8(PQerrorMessage(m_conn)); }

    // The statement's result; null (and the message in error()) when it failed.
    std::unique_ptr<PGresult, void (*)(PGresult *)> run(const QByteArray &sql)
    {
        std::unique_ptr<PGresult, void (*)(PGresult *)> result(PQexec(m_conn, sql.constData()), PQclear);
        const auto status = PQresultStatus(result.get());
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            result.reset();
        return result;
    }

    // The rows of a query as json_agg writes them, as the gateway reads them when it leaves the
    // writing to the database.
    QByteArray aggregated(const QByteArray &query)
    {
        const auto result = run("SELECT coalesce(json_agg(_r), '[]')::text FROM (" + query + ") AS _r");
        return result ? QByteArray(PQgetvalue(result.get(), 0, 0))
                      : QByteArray("failed: " + error().toUtf8());
    }

private:
    PGconn *m_conn;
};

QStringList statementLines()
{
    QFile log(backend().dataDir + QStringLiteral("/statements.log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Queries over the test schema's tables of every type the gateway writes.
const QByteArrayList kQueries{
    "SELECT * FROM public.gw_kinds ORDER BY id",
    // Keys that need escaping, and one column twice.
    "SELECT id, at AS \"tab\there \"\"ñ\"\"\", at, label AS \"\x01\" FROM public.gw_kinds WHERE id > 1 "
    "ORDER BY id DESC",
    "SELECT * FROM public.gw_kinds WHERE id = 2",
    "SELECT * FROM public.gw_kinds WHERE false",
    "SELECT day, moment, at, at::date AS on_day FROM public.gw_kinds ORDER BY id",
};

} // namespace

class TestGatewayRowJson final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(backend().isValid(), "the local_backend fixture did not leave a status file");
        QVERIFY2(m_db.isOpen(), qPrintable(m_db.error()));
    }

    // Each test starts in the session's own zone and style, which the gateway's sessions share.
    void init()
    {
        QVERIFY(m_db.run("RESET TimeZone"));
        QVERIFY(m_db.run("RESET DateStyle"));
    }

    // The zones whose offsets the ISO style and JSON write differently: whole hours ("-03"
    // against "-03:00"), half and three-quarter hours, and the local mean times of the 19th
    // century with seconds ("-04:16:48").
    void writesWhatJsonAggWrites_data()
    {
        QTest::addColumn<QByteArray>("zone");
        for (const char *zone : {"UTC", "America/Argentina/Buenos_Aires", "Asia/Kolkata", "America/St_Johns",
                                 "Pacific/Chatham", "Europe/Amsterdam"})
            QTest::newRow(zone) << QByteArray(zone);
    }

    void writesWhatJsonAggWrites()
    {
        QFETCH(QByteArray, zone);
        QVERIFY(m_db.run("SET TimeZone = '" + zone + "'"));
        // The gateway's requests set the ISO output style; the order dates are read in is theirs.
        QVERIFY(m_db.run("SET DateStyle = 'ISO, DMY'"));
        for (const QByteArray &query : kQueries) {
            const auto rows = m_db.run(query);
            QVERIFY2(rows, qPrintable(m_db.error()));
            const auto written = gateway::rowsAsJson(rows.get());
            QVERIFY2(written, query.constData());
            QCOMPARE(QByteArray::fromStdString(*written), m_db.aggregated(query));
        }
    }

    // Arrays and intervals are left to the database, and so are dates and times of any other
    // output style than ISO, which the gateway would otherwise misread.
    void leavesWhatItDoesNotWrite_data()
    {
        QTest::addColumn<QByteArray>("dateStyle");
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("arrays") << QByteArray("ISO") << QByteArray("SELECT id, tags FROM public.gw_tagged");
        QTest::newRow("intervals") << QByteArray("ISO") << QByteArray("SELECT span FROM public.gw_tagged");
        for (const char *style : {"SQL, DMY", "SQL, MDY", "Postgres", "German"}) {
            for (const char *column : {"day", "moment", "at"})
                QTest::addRow("%s %s", column, style)
                    << QByteArray(style)
                    << "SELECT " + QByteArray(column) + " FROM public.gw_kinds WHERE id = 2";
        }
    }

    void leavesWhatItDoesNotWrite()
    {
        QFETCH(QByteArray, dateStyle);
        QFETCH(QByteArray, query);
        QVERIFY(m_db.run("SET DateStyle = '" + dateStyle + "'"));
        const auto rows = m_db.run(query);
        QVERIFY2(rows, qPrintable(m_db.error()));
        QVERIFY(!gateway::rowsAsJson(rows.get()));
    }

    // Through the gateway: the answer is the text the database aggregates for the same rows,
    // whether the gateway writes it or leaves it to the database.
    void answersWhatTheDatabaseAggregates_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("singular");
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("every column") << "/rest/v1/gw_kinds?order=id" << false
                                      << QByteArray("SELECT * FROM public.gw_kinds ORDER BY id");
        QTest::newRow("chosen and renamed columns")
            << "/rest/v1/gw_kinds?select=when:at,label,amount,id&order=id.desc" << false
            << QByteArray("SELECT at AS \"when\", label, amount, id FROM public.gw_kinds ORDER BY id DESC");
        QTest::newRow("filtered") << "/rest/v1/gw_kinds?active=is.true&order=id" << false
                                  << QByteArray("SELECT * FROM public.gw_kinds WHERE active ORDER BY id");
        QTest::newRow("a page") << "/rest/v1/gw_kinds?order=id&limit=2&offset=1" << false
                                << QByteArray("SELECT * FROM public.gw_kinds ORDER BY id LIMIT 2 OFFSET 1");
        QTest::newRow("nothing found") << "/rest/v1/gw_kinds?id=eq.-1" << false
                                       << QByteArray("SELECT * FROM public.gw_kinds WHERE false");
        QTest::newRow("one object") << "/rest/v1/gw_kinds?id=eq.3" << true
                                    << QByteArray("SELECT * FROM public.gw_kinds WHERE id = 3");
        QTest::newRow("a view") << "/rest/v1/gw_item_names?order=id" << false
                                << QByteArray("SELECT * FROM public.gw_item_names ORDER BY id");
        QTest::newRow("arrays and intervals") << "/rest/v1/gw_tagged?order=id" << false
                                              << QByteArray("SELECT * FROM public.gw_tagged ORDER BY id");
    }

    void answersWhatTheDatabaseAggregates()
    {
        QFETCH(QString, path);
        QFETCH(bool, singular);
        QFETCH(QByteArray, query);
        velmora::test::HeaderPairs headers;
        if (singular)
            headers.append(qMakePair(QByteArray("Accept"), QByteArray("application/vnd.pgrst.object+json")));
        const auto reply = backend().send("GET", path, {}, headers);
        QCOMPARE(reply.status, 200);
        QByteArray expected = m_db.aggregated(query);
        if (singular)
            expected = expected.mid(1, expected.size() - 2);
        QCOMPARE(reply.body, expected);
    }

    // Reads of tables and views whose columns are all of types the gateway writes go to the
    // database as a plain read of the rows; the others are aggregated there.
    void plainReadsAreWrittenByTheGateway()
    {
        auto lastStatementOn = [](const QString &relation) {
            const QStringList lines = statementLines();
            for (auto line = lines.crbegin(); line != lines.crend(); ++line)
                if (line->contains(QStringLiteral("\"public\".\"%1\"").arg(relation)))
                    return *line;
            return QString();
        };
        QCOMPARE(backend().send("GET", QStringLiteral("/rest/v1/gw_kinds?id=eq.2")).status, 200);
        QVERIFY(lastStatementOn(QStringLiteral("gw_kinds")).startsWith(QStringLiteral("SELECT _t.* FROM")));
        QCOMPARE(backend().send("GET", QStringLiteral("/rest/v1/gw_tagged?id=eq.1")).status, 200);
        QVERIFY(lastStatementOn(QStringLiteral("gw_tagged")).contains(QStringLiteral("json_agg")));
    }

    // A table that changes while the gateway runs: a column added (the gateway's prepared read no
    // longer matches the table) and a column turned into an array (the catalogue the gateway read
    // says text). Each read still answers the rows as they are now.
    void changedColumnsAreAnsweredAsTheyAreNow()
    {
        QVERIFY(m_db.run("DROP TABLE IF EXISTS public.gw_changing"));
        QVERIFY(m_db.run("CREATE TABLE public.gw_changing (id integer PRIMARY KEY, note text);"
                         "INSERT INTO public.gw_changing VALUES (1, 'a'), (2, NULL);"
                         "GRANT SELECT ON public.gw_changing TO anon, authenticated"));
        const QString path = QStringLiteral("/rest/v1/gw_changing?order=id");
        const QByteArray query = "SELECT * FROM public.gw_changing ORDER BY id";
        // The gateway reads its catalogue again at most once a second when it meets a new name.
        QTRY_COMPARE(backend().send("GET", path).status, 200);
        QCOMPARE(backend().send("GET", path).body, m_db.aggregated(query));

        QVERIFY(m_db.run("ALTER TABLE public.gw_changing ADD COLUMN amount numeric DEFAULT 1.50"));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(backend().send("GET", path).body, m_db.aggregated(query));

        QVERIFY(m_db.run("ALTER TABLE public.gw_changing ALTER COLUMN note TYPE text[] USING "
                         "CASE WHEN note IS NULL THEN NULL ELSE ARRAY[note, 'b'] END"));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(backend().send("GET", path).body, m_db.aggregated(query));
        QVERIFY(m_db.aggregated(query).contains(R"(["a","b"])"));
        QVERIFY(m_db.run("DROP TABLE public.gw_changing"));
    }

private:
    Database m_db;
};

VELMORA_TEST(TestGatewayRowJson)
#include "tst_gateway_row_json.moc"
