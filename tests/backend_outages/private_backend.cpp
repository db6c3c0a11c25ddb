/*
 * Runs a database and its gateway in a temporary folder by calling an external script, and gives
 * tests ways to break and question them. A start through script() must come first: the script is
 * handed the folder, and status() then reads from a file there the gateway's address, its key and
 * the database's connection string. send() and signIn() go through the gateway over HTTP, while
 * rows() and running() connect straight to the database, so they work independently of the
 * gateway. killDatabase() and stopDatabase() act on the server's processes without the script;
 * another start brings it back on the same folder.
 */
#include "private_backend.h"

#include "support/patience.h"
#include "test_backend.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTimer>

#include <QUrl>

#include <csignal>
#include <libpq-fe.h>
#include <unistd.h>

// QTemporaryDir creates the folder for its owner alone, so the added read and execute bits are
// what let another user enter it.
PrivateBackend::PrivateBackend(bool checkLockOrder)
    : m_temporary(QDir::tempPath() + QStringLiteral("/velmora-outages-XXXXXX")),
      m_checkLockOrder(checkLockOrder)
{
    // The database runs as another user when the tests run as root: it must reach its folder.
    QFile::setPermissions(m_temporary.path(), QFile::permissions(m_temporary.path()) | QFile::ReadOther |
                                                  QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    m_folder = m_temporary.path() + QStringLiteral("/backend");
}

// The members are destroyed after this body, so the folder still exists while the script stops
// what runs in it; only then does m_temporary remove it.
PrivateBackend::~PrivateBackend()
{
    script(QStringLiteral("stop"));
}

bool PrivateBackend::script(const QString &command, QString *output, bool fresh) const
{
    QProcess process;
    // Starts from the test's own environment, then sets or removes each variable that matters
    // here, so that a value inherited from the surrounding run cannot change how this backend
    // behaves.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString source = qEnvironmentVariable("VELMORA_SOURCE_DIR");
    env.insert(QStringLiteral("VELMORA_BACKEND_DIR"), m_folder);
    env.insert(QStringLiteral("VELMORA_API_PORT"), QStringLiteral("auto"));
    env.insert(QStringLiteral("VELMORA_DB_PORT"), QStringLiteral("auto"));
    env.insert(QStringLiteral("VELMORA_BACKEND_SEED"), QStringLiteral("1"));
    env.insert(QStringLiteral("VELMORA_BACKEND_EXTRA_SQL"),
               source + QStringLiteral("/tests/local_backend/sql"));
    env.remove(QStringLiteral("VELMORA_BACKEND_FAST"));
    // Its writers take their locks in the written order, as in every stand-in of the tests.
    env.insert(QStringLiteral("VELMORA_CHECK_LOCK_ORDER"),
               m_checkLockOrder ? QStringLiteral("1") : QStringLiteral("0"));
    env.remove(QStringLiteral("VELMORA_BACKEND_STATUS_FILE"));
    env.remove(QStringLiteral("VELMORA_STATEMENT_LOG"));
    if (fresh)
        env.insert(QStringLiteral("VELMORA_BACKEND_FRESH"), QStringLiteral("1"));
    else
        env.remove(QStringLiteral("VELMORA_BACKEND_FRESH"));
    process.setProcessEnvironment(env);
    // Error output is merged in, so `output` also explains a failed command.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(source + QStringLiteral("/scripts/local-backend"), {command});
    // A fresh start (a new cluster, the schema and the demo data) takes seconds alone and more
    // than two minutes beside other work: it gets as long as the fixture's own start (ten times the
    // patience), and a hung one ends the test.
    const bool finished = process.waitForFinished(10 * velmora::test::kPatience);
    if (output)
        *output = QString::fromUtf8(process.readAll());
    // The exit code means something only after a normal exit, so a crash, a timeout and a script
    // that could not start all count as failure.
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Read anew at each call, so values the script writes at a later start are picked up.
QString PrivateBackend::status(const QString &key) const
{
    return velmora::test::readKeyValues(m_folder + QStringLiteral("/status.env")).value(key);
}

qint64 PrivateBackend::killDatabase() const
{
    // The links under /proc name resolved paths; a symbolic link within the temporary path would
    // otherwise keep the comparison below from matching.
    const QString pgdata = QDir(databaseFolder()).canonicalPath();
    QFile lock(databaseFolder() + QStringLiteral("/postmaster.pid"));
    // The first line of postmaster.pid is the server's process id. It stays 0 when the file cannot
    // be opened, and the check below matters because kill() with 0 would signal the test's own
    // process group.
    qint64 server = 0;
    if (lock.open(QIODevice::ReadOnly))
        server = lock.readLine().trimmed().toLongLong();
    // The server first, so that it starts none of its processes anew.
    if (server > 0)
        ::kill(static_cast<pid_t>(server), SIGKILL);
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number && QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(entry)) == pgdata)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
    // The id read from the file, or 0 when there was none; it does not tell whether the signal was
    // delivered.
    return server;
}

bool PrivateBackend::stopDatabase() const
{
    QProcess process;
    // With -w, pg_ctl returns only once the shutdown is complete or its own wait runs out, so
    // success means the server is down.
    QStringList arguments{QStringLiteral("-D"),   databaseFolder(),     QStringLiteral("-m"),
                          QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")};
    QString program = QStringLiteral("/usr/lib/postgresql/15/bin/pg_ctl");
    // The server belongs to the unprivileged postgres user when the tests run as root.
    if (::geteuid() == 0) {
        // Prepending builds the command backwards: it ends as `runuser -u postgres -- <pg_ctl> -D
        // ...`. The `--` keeps runuser from taking pg_ctl's options as its own.
        arguments.prepend(program);
        arguments.prepend(QStringLiteral("--"));
        arguments.prepend(QStringLiteral("postgres"));
        arguments.prepend(QStringLiteral("-u"));
        program = QStringLiteral("runuser");
    }
    process.start(program, arguments);
    return process.waitForFinished(velmora::test::kPatience) && process.exitCode() == 0;
}

// Turns the asynchronous request into a blocking call: a local event loop runs until the reply
// finishes or the patience runs out. The calling thread's other events are handled meanwhile.
PrivateBackend::Reply PrivateBackend::send(const QByteArray &method, const QString &path,
                                           const QByteArray &body, const Headers &headers) const
{
    QNetworkAccessManager manager;
    // The path is taken as already encoded, so callers must escape it themselves, query included.
    QNetworkRequest request(QUrl::fromEncoded((status(QStringLiteral("API_URL")) + path).toUtf8()));
    request.setRawHeader("apikey", status(QStringLiteral("ANON_KEY")).toUtf8());
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    QNetworkReply *reply = manager.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(velmora::test::kPatience);
    loop.exec();
    Reply result;
    // After a timeout the reply is unfinished, and the result keeps its status of -1 and an empty
    // body.
    if (reply->isFinished()) {
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A reply that finished without any HTTP answer, such as a refused connection, has no
        // status attribute and reads as 0; it becomes -1, while a real 503 stays 503.
        if (result.status == 0)
            result.status = -1;
        result.body = reply->readAll();
        for (const auto &[name, value] : reply->rawHeaderPairs())
            result.headers.insert(name.toLower(), value);
    }
    reply->deleteLater();
    return result;
}

// Gives the access token, or an empty string on any failure: a body that is not JSON or lacks the
// token falls through the chain as empty values.
QString PrivateBackend::signIn(const QString &email, const QString &password) const
{
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}})
            .toJson(QJsonDocument::Compact);
    return QJsonDocument::fromJson(
               send("POST", QStringLiteral("/auth/v1/token?grant_type=password"), body).body)
        .object()
        .value(QStringLiteral("access_token"))
        .toString();
}

QJsonArray PrivateBackend::rows(const QString &query) const
{
    PGconn *conn = PQconnectdb(status(QStringLiteral("DB_CONNINFO")).toUtf8().constData());
    QJsonArray answer;
    if (PQstatus(conn) == CONNECTION_OK) {
        // The query is embedded as a subquery, so it must be a single statement without a closing
        // semicolon. The server folds its rows into one JSON text: two rows of a column n give
        // [{"n":1},{"n":2}]. json_agg over no rows is NULL, which coalesce turns into an empty
        // array.
        const QByteArray sql =
            "WITH _r AS (" + query.toUtf8() + ") SELECT coalesce(json_agg(_r), '[]')::text FROM _r";
        PGresult *result = PQexec(conn, sql.constData());
        if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1)
            answer = QJsonDocument::fromJson(PQgetvalue(result, 0, 0)).array();
        PQclear(result);
    }
    // libpq needs this even when the connection failed, since the connection object exists all the
    // same.
    PQfinish(conn);
    return answer;
}

// The query asking this holds the text too, so its own session is excluded by pid; otherwise it
// would always find itself. For gw_sleep the pattern becomes '%gw_sleep%'. An unreachable database
// also answers false, because rows() is then empty.
bool PrivateBackend::running(const QString &text) const
{
    return !rows(QStringLiteral("select pid from pg_stat_activity where state = 'active' and "
                                "query like '%%1%' and pid <> pg_backend_pid()")
                     .arg(text))
                .isEmpty();
}
