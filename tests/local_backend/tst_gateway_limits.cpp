// The stand-in under hostile or heavy use: requests built to crash it (deep nesting, long texts,
// NUL characters, ill-formed UTF-8) are refused in the hosted shape and it keeps answering;
// slow and idle clients do not keep others waiting; concurrent payments into one cash count keep
// its totals; concurrent uploads are streamed to disk; large bodies of many clients share one
// bound on the gateway's memory; the user search and the invitation lookup give away nothing
// beyond what registration needs.
#include "fire_at_once.h"
#include "raw_socket.h"
#include "support/patience.h"
#include "support/test_main.h"
#include "test_backend.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUrl>

#include <atomic>
#include <cerrno>
#include <latch>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using velmora::test::BackendReply;
using velmora::test::HeaderPairs;
using velmora::test::TestBackend;

namespace {

// The payer and uploader threads call this too and use the one instance at the same time, so
// whatever they call on it has to bear being called concurrently.
const TestBackend &backend()
{
    return TestBackend::instance();
}

const QString kCompany = QStringLiteral("c0000000-0000-4000-8000-000000000001");
const QString kCentral = QStringLiteral("b0000000-0000-4000-8000-000000000001");

// The core goes in the middle: nested(3, '[', ']') gives [[[]]], and with the core "1" it gives
// [[[1]]]. The result has twice the depth in bytes, plus the core.
QByteArray nested(int depth, char open, char close, const QByteArray &core = {})
{
    return QByteArray(depth, open) + core + QByteArray(depth, close);
}

QByteArray objectNested(int depth)
{
    QByteArray text;
    // A level takes six bytes, five to open and one to close, and the innermost value one more.
    // Depth 2 gives {"a":{"a":1}}, 13 bytes, within the 20 reserved, so the text is not moved
    // while it grows.
    text.reserve(depth * 6 + 8);
    for (int i = 0; i < depth; ++i)
        text += "{\"a\":";
    text += "1";
    text += QByteArray(depth, '}');
    return text;
}

// or=(or(or(...qty.eq.1...))): four bytes a level, so 15000 levels fit the 64 KiB head limit.
QByteArray orNested(int depth)
{
    // The first level is spelled "or=(", so the loop adds one level fewer than the depth while the
    // closing brackets match it in full. Depth 3 gives or=(or(or(qty.eq.1))), and 15000 levels
    // come to 60,009 bytes.
    QByteArray text = "or=(";
    for (int i = 1; i < depth; ++i)
        text += "or(";
    return text + "qty.eq.1" + QByteArray(depth, ')');
}

// Returns a complete Authorization value. It signs in on every call, so callers keep the result
// instead of asking for it again with each request.
QByteArray userBearer(const QString &email, const QString &password)
{
    return "Bearer " + backend().signIn(email, password).toUtf8();
}

// The health address is asked without credentials and needs no account. A gateway that crashed or
// hangs gives something other than 200, which makes this the check after each hostile request.
bool stillAnswers()
{
    return backend().send("GET", QStringLiteral("/__stand_in/health"), {}, {}, false).status == 200;
}

// Some services write their code as a number and others as text, and both come out as text here:
// 400 and "400" give the same result. A field that is missing gives an empty string.
QString field(const BackendReply &reply, const char *name)
{
    const QJsonValue value = reply.json().object().value(QLatin1String(name));
    return value.isDouble() ? QString::number(value.toInt()) : value.toString();
}

// Serves table inserts as well as function calls, since both take one JSON object as their body.
QString rpcBody(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A connected socket to the stand-in, or -1.
int openConnection()
{
    // The slow-client test needs a bare socket, because it has to leave a request unfinished and
    // look at the connection's state. The caller owns the descriptor and closes it.
    return connectTo(QUrl(backend().apiUrl).port());
}

// A figure of the gateway's memory from its status: "VmHWM:" (the peak) or "VmRSS:" (now).
long gatewayKiB(const QByteArray &field)
{
    // The process id comes from the file in the data directory, so the figures are those of the
    // gateway itself and not of this test or of the database.
    QFile pidFile(backend().dataDir + QStringLiteral("/gateway.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return -1;
    QFile status(QStringLiteral("/proc/%1/status").arg(QString::fromUtf8(pidFile.readAll().trimmed())));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line reads like "VmRSS:   123456 kB". Cutting off the name, trimming, and taking the text
    // before the next blank leaves 123456, in KiB.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLong();
    // A process that has gone, or a field that is not listed, gives -1 as well. The tests
    // therefore require their first reading to be above zero before they subtract it from later
    // ones.
    return -1;
}

// The memory the request bodies hold in the gateway now, as its health answer tells; -1 when it
// does not answer.
qint64 bodyMemoryHeld()
{
    const BackendReply reply = backend().send("GET", QStringLiteral("/__stand_in/health"), {}, {}, false);
    if (reply.status != 200)
        return -1;
    // An answer without this field also gives -1, so a missing count is not mistaken for zero
    // bytes held.
    return qint64(reply.json().object().value(QLatin1String("body_memory_held")).toDouble(-1));
}

// The part of the gateway's body budget kept for small bodies: past it, large bodies hold room.
constexpr qint64 kSmallBodiesShare = 64LL * 1024 * 1024;

// The peak does not fall when memory is given back, so a later reading still shows a burst that
// ended before it was taken. The resident size read elsewhere in this class shows the return of
// memory, which this figure cannot.
long gatewayPeakKiB()
{
    return gatewayKiB("VmHWM:");
}

// The access token of a new account, which has no company.
QByteArray newAccountToken(const QString &emailPrefix)
{
    // Gives an empty token when the sign-up fails; the callers check for that, because an empty
    // one would turn the account into an anonymous client.
    return backend().signUp(emailPrefix).object().value(QStringLiteral("access_token")).toString().toUtf8();
}

// A body of `length` bytes for fn_create_sub_order_and_sub_order_items that is one long comment on
// an order that does not exist: the gateway reads it whole and works on it, and the database then
// refuses it.
QByteArray longComment(int length)
{
    // The result is exactly as long as asked, because the raw requests announce that figure as
    // their Content-Length. The head has 89 bytes and the end two, so 9,900,000 bytes carry
    // 9,899,909 letters. A length below 91 cannot be met.
    const QByteArray head =
        "{\"p_order_id\":\"00000000-0000-4000-8000-000000000000\",\"p_sub_order_items\":[],\"p_comment\":\"";
    return head + QByteArray(length - head.size() - 2, 'x') + "\"}";
}

} // namespace

// The memory tests measure the gateway process as a whole, including what earlier slots left in
// it. Each one therefore takes a reading of its own at the start and judges the growth from there,
// with a margin, and not an absolute size.
class TestGatewayLimits final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(backend().isValid(), "the local_backend fixture did not leave a status file");
    }

    // Each request once crashed or confused the gateway. Now each gets a clear refusal in the shape
    // of the service it was sent to, and the gateway goes on answering.
    void hostileRequestsAreRefused_data()
    {
        // One row is one raw request with its expected answer. The codeField column names the JSON
        // field in which the service concerned puts its code: "code" for tables and functions,
        // "error_code" for accounts, "statusCode" for files, "err" for the task tracker. An empty
        // name means that only the status is compared.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<HeaderPairs>("headers");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("codeField");
        QTest::addColumn<QString>("code");

        const QByteArray json = "application/json";
        const HeaderPairs plain{{"Content-Type", json}};
        const QByteArray deepArray = nested(100000, '[', ']');
        const QByteArray deepObject = objectNested(100000);
        const QByteArray tracker = backend().taskTrackerToken.toUtf8();
        const QByteArray notifications = "Basic " + backend().notificationKey.toUtf8();
        // The owner signs in once while the table is built, and the rows share the token.
        const QByteArray owner =
            userBearer(QStringLiteral("dueno@velmora.test"), QStringLiteral("Dueno-2024"));
        // The path ends in a slash, so each file row only appends the name it wants to try.
        const QByteArray upload =
            "/storage/v1/object/AppData/" + kCompany.toUtf8() + "/" + kCentral.toUtf8() + "/menu/";

        QTest::newRow("table insert, array nested 100000 deep")
            << QByteArray("POST") << QByteArray("/rest/v1/gw_notes") << deepArray << plain << 400 << "code"
            << "PGRST102";
        // Counted as values, the nested object alone has 100,001, its objects and the innermost
        // number, which is past the bound tested further down. The answer expected is still the
        // 400 for nesting and not the 413 for too many values.
        QTest::newRow("table insert, value nested 100000 deep")
            << QByteArray("POST") << QByteArray("/rest/v1/gw_notes") << "{\"title\":" + deepObject + "}"
            << plain << 400 << "code"
            << "PGRST102";
        // The other arguments are well formed, so the refusal rests on p_data alone. It also shows
        // that depth is measured inside an argument and not only at the top of the body.
        QTest::newRow("function call, argument nested 100000 deep")
            << QByteArray("POST") << QByteArray("/rest/v1/rpc/gw_echo")
            << "{\"p_text\":\"x\",\"p_amount\":1,\"p_flag\":true,\"p_data\":" + deepArray + "}" << plain
            << 400 << "code"
            << "PGRST102";
        // The request carries no bearer token, so the body has to be refused before any account is
        // known.
        QTest::newRow("sign-up, body nested 100000 deep, no credential")
            << QByteArray("POST") << QByteArray("/auth/v1/signup") << deepObject << plain << 400
            << "error_code"
            << "bad_json";
        // The e-mail and password would do for an account; only the free-form data is too deep, so
        // that part cannot be left out of the measuring.
        QTest::newRow("sign-up, data nested 100000 deep")
            << QByteArray("POST") << QByteArray("/auth/v1/signup")
            << "{\"email\":\"deep@example.com\",\"password\":\"clave-123\",\"data\":" + deepObject + "}"
            << plain << 400 << "error_code"
            << "bad_json";
        // A body is measured before it is parsed: 100,000 values at most (an array and its items,
        // an object and its members), whatever their size, so that its parse stays small.
        const auto zeros = [](int count) {
            // The count is the number of items, so the array makes one value more: zeros(3) gives
            // [0,0,0], four values in 2 * 3 + 1 = 7 bytes. The count must be at least 1, because
            // the first item is written before the loop.
            QByteArray text = "[0";
            text.reserve(2 * count + 1);
            for (int i = 1; i < count; ++i)
                text += ",0";
            return text + "]";
        };
        // With the array counted in, this is exactly 100,000 values, so it passes the measure and
        // is then refused with 400 as something a table insert cannot take. Together with the next
        // row it pins the bound to a single value.
        QTest::newRow("table insert, 100000 values (the array and 99999 items)")
            << QByteArray("POST") << QByteArray("/rest/v1/gw_notes") << zeros(99999) << plain << 400 << "code"
            << "PGRST102";
        // One item more than the row above, and the answer changes from 400 to 413.
        QTest::newRow("table insert, 100001 values") << QByteArray("POST") << QByteArray("/rest/v1/gw_notes")
                                                     << zeros(100000) << plain << 413 << "code"
                                                     << "PGRST413";
        // 4,900,000 items make 9,800,001 bytes. The body is refused for its number of values,
        // although it is no larger than bodies that other tests here have read in full.
        QTest::newRow("table insert, 9.8 MB of small values")
            << QByteArray("POST") << QByteArray("/rest/v1/gw_notes") << zeros(4900000) << plain << 413
            << "code"
            << "PGRST413";
        // The array counts 100,001 values by itself, and the object around it and its other
        // members add to that, so it is past the bound however the outer ones are counted.
        QTest::newRow("function call, argument of 100001 values")
            << QByteArray("POST") << QByteArray("/rest/v1/rpc/gw_echo")
            << "{\"p_text\":\"x\",\"p_amount\":1,\"p_flag\":true,\"p_data\":" + zeros(100000) + "}" << plain
            << 413 << "code"
            << "PGRST413";
        // Sign-up has the same bound on values but answers in the shape of the account service,
        // with error_code in place of code.
        QTest::newRow("sign-up, data of 100001 values")
            << QByteArray("POST") << QByteArray("/auth/v1/signup")
            << "{\"email\":\"many@example.com\",\"password\":\"clave-123\",\"data\":" + zeros(100000) + "}"
            << plain << 413 << "error_code"
            << "request_too_large";
        // A single long string is only one value, so the bound on values does not catch it: the
        // address, 100,012 characters long, has to be refused for its own length.
        QTest::newRow("sign-up, e-mail of 100000 characters")
            << QByteArray("POST") << QByteArray("/auth/v1/signup")
            << "{\"email\":\"" + QByteArray(100000, 'a') + "@example.com\",\"password\":\"clave-123\"}"
            << plain << 400 << "error_code"
            << "validation_failed";
        // The NUL is written as a JSON escape, so the bytes sent contain none. It appears only
        // once the body is parsed, and a check on the raw bytes would miss it.
        QTest::newRow("sign-up, NUL in the e-mail")
            << QByteArray("POST") << QByteArray("/auth/v1/signup")
            << QByteArray("{\"email\":\"nul\\u0000@example.com\",\"password\":\"clave-123\"}") << plain << 400
            << "error_code"
            << "validation_failed";
        // Seven NUL characters are expected to fail as invalid input with 400, not as a weak
        // password with 422.
        QTest::newRow("sign-up, password of NUL characters")
            << QByteArray("POST") << QByteArray("/auth/v1/signup")
            << QByteArray("{\"email\":\"nulpass@example.com\",\"password\":"
                          "\"\\u0000\\u0000\\u0000\\u0000\\u0000\\u0000\\u0000\"}")
            << plain << 400 << "error_code"
            << "validation_failed";
        // bcrypt uses no more than the first 72 bytes of a password. If these 80 were accepted,
        // the last eight would not count, and any password with the same beginning would open the
        // account.
        QTest::newRow("sign-up, password longer than bcrypt reads")
            << QByteArray("POST") << QByteArray("/auth/v1/signup")
            << "{\"email\":\"longpass@example.com\",\"password\":\"" + QByteArray(80, 'p') + "\"}" << plain
            << 422 << "error_code"
            << "validation_failed";
        // The text in front of the NUL is the account's right password. Code that ends a string at
        // the first NUL would compare only that part and let the sign-in through.
        QTest::newRow("sign-in, NUL in the password")
            << QByteArray("POST") << QByteArray("/auth/v1/token?grant_type=password")
            << QByteArray("{\"email\":\"dueno@velmora.test\",\"password\":\"Dueno-2024\\u0000x\"}") << plain
            << 400 << "error_code"
            << "validation_failed";
        // The tracker's own token is sent, so the request gets past the credential check and it is
        // the body that is refused. This service answers with a message in "err", so the expected
        // code is that text.
        QTest::newRow("task tracker, body nested 100000 deep")
            << QByteArray("POST") << QByteArray("/api/v2/list/901/task") << deepObject
            << HeaderPairs{{"Content-Type", json}, {"Authorization", tracker}} << 400 << "err"
            << "Task name invalid";
        // Only the status is compared here, besides the checks made for every row: a JSON object
        // as the answer and a gateway that goes on answering.
        QTest::newRow("notifications, body nested 100000 deep")
            << QByteArray("POST") << QByteArray("/api/v1/notifications") << deepArray
            << HeaderPairs{{"Content-Type", json}, {"Authorization", notifications}} << 400 << ""
            << "";
        QTest::newRow("or-filter nested 15000 deep")
            << QByteArray("GET") << "/rest/v1/gw_items?" + orNested(15000) << QByteArray() << HeaderPairs()
            << 400 << "code"
            << "PGRST100";
        // These conditions stand side by side, or=(qty.eq.0,qty.eq.1, and so on, so a limit on
        // depth alone would let them pass. Their number needs a limit too.
        QByteArray many = "or=(";
        for (int i = 0; i < 3000; ++i)
            many += (i ? ",qty.eq." : "qty.eq.") + QByteArray::number(i);
        QTest::newRow("or-filter of 3000 conditions")
            << QByteArray("GET") << "/rest/v1/gw_items?" + many + ")" << QByteArray() << HeaderPairs() << 400
            << "code"
            << "PGRST100";
        // A token's header has to be read before its signature can be checked, so anybody can send
        // this one without a key. The 40,000 brackets become 53,334 characters in base64, which
        // stays below the 64 KiB limit on the head, so the request reaches the token check.
        QTest::newRow("token whose header is nested 20000 deep")
            << QByteArray("GET") << QByteArray("/rest/v1/gw_items?limit=1") << QByteArray()
            << HeaderPairs{{"Authorization", "Bearer " +
                                                 nested(20000, '[', ']')
                                                     .toBase64(QByteArray::Base64UrlEncoding |
                                                               QByteArray::OmitTrailingEquals) +
                                                 ".e30.c2ln"}}
            << 401 << "code"
            << "PGRST301";
        // The byte C3 opens a two-byte sequence, and 28 is not a byte that can continue one. The
        // percent-encoding is correct, so the fault shows only after decoding.
        QTest::newRow("ill-formed UTF-8 in a filter")
            << QByteArray("GET") << QByteArray("/rest/v1/gw_items?name=eq.%C3%28") << QByteArray()
            << HeaderPairs() << 400 << "code"
            << "22021";
        // PostgreSQL text cannot hold a NUL character. If the value were cut there, the filter
        // would quietly look for "a" instead.
        QTest::newRow("NUL in a filter") << QByteArray("GET") << QByteArray("/rest/v1/gw_items?name=eq.a%00b")
                                         << QByteArray() << HeaderPairs() << 400 << "code"
                                         << "22021";
        // The bytes FF and FE do not occur anywhere in UTF-8. Here they arrive in a header and not
        // in the address, so headers need the same check as filters.
        QTest::newRow("ill-formed UTF-8 in a header")
            << QByteArray("GET") << QByteArray("/rest/v1/gw_items?limit=1") << QByteArray()
            << HeaderPairs{{"user_role_id", "\xff\xfe"}} << 400 << "code"
            << "22021";
        // The file store repeats its code as statusCode in the body, and the expected value is
        // compared as text whether it was sent as a string or as a number.
        QTest::newRow("ill-formed UTF-8 in a file name")
            << QByteArray("POST") << upload + "%FF%FE.png" << QByteArray("x")
            << HeaderPairs{{"Authorization", owner}} << 400 << "statusCode"
            << "400";
        // Cut at the NUL, the bucket would read "App", a different name from the one that was
        // sent.
        QTest::newRow("NUL in a bucket name")
            << QByteArray("POST") << QByteArray("/storage/v1/object/App%00Data/x.png") << QByteArray("x")
            << HeaderPairs{{"Authorization", owner}} << 400 << "statusCode"
            << "400";
        // With its ending the name has 304 bytes, more than the 255 that Linux file systems
        // commonly allow for one name.
        QTest::newRow("file name of 300 bytes")
            << QByteArray("POST") << upload + QByteArray(300, 'n') + ".png" << QByteArray("x")
            << HeaderPairs{{"Authorization", owner}} << 400 << "statusCode"
            << "400";
        QTest::newRow("file-store address without an object")
            << QByteArray("POST") << QByteArray("/storage/v1/x") << QByteArray("x")
            << HeaderPairs{{"Authorization", owner}} << 404 << ""
            << "";
        // The filler header alone has 70,000 bytes against a limit of 65,536, so the request is
        // refused while its head is being read, whatever address it names.
        QTest::newRow("head larger than 64 KiB")
            << QByteArray("GET") << QByteArray("/rest/v1/gw_items?limit=1") << QByteArray()
            << HeaderPairs{{"x-filler", QByteArray(70000, 'f')}} << 431 << ""
            << "";
        // The two codes differ here: the HTTP status is 400, while the statusCode in the body says
        // 413. A client that wants to know that the file was too large has to read the body.
        QTest::newRow("upload over 50 MiB")
            << QByteArray("POST") << upload + "huge.png" << QByteArray(51 * 1024 * 1024, 'h')
            << HeaderPairs{{"Authorization", owner}} << 400 << "statusCode"
            << "413";
    }
    void hostileRequestsAreRefused()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, body);
        QFETCH(HeaderPairs, headers);
        QFETCH(int, status);
        QFETCH(QString, codeField);
        QFETCH(QString, code);
        const BackendReply reply = backend().sendRaw(method, target, body, headers);
        // The message shows the real status and the start of the body, cut to 300 bytes so that a
        // long answer does not flood the log.
        QVERIFY2(reply.status == status, qPrintable(QString::number(reply.status) + QLatin1Char(' ') +
                                                    QString::fromUtf8(reply.body.left(300))));
        if (!codeField.isEmpty())
            QCOMPARE(field(reply, codeField.toUtf8().constData()), code);
        // This holds for the rows without an expected code too: each refusal must be a JSON
        // object, not plain text or an empty body.
        QVERIFY(reply.json().isObject());
        // Asked after every row, so a gateway that dies is reported under the request that brought
        // it down and not under the next one.
        QVERIFY2(stillAnswers(), "the gateway stopped answering");
    }

    // Registration asks whether a value is taken with one or-filter of three equality tests. That
    // question is answered; anything else, by anybody, shows no e-mail, phone or identity number.
    void userSearchTellsOnlyWhetherTaken_data()
    {
        // The caller is written as "e-mail/password", as the word "new" for an account made on the
        // spot, or left empty for a request without an Authorization header of its own.
        QTest::addColumn<QString>("caller");
        QTest::newRow("anonymous") << QString();
        QTest::newRow("an owner") << QStringLiteral("dueno@velmora.test/Dueno-2024");
        QTest::newRow("a new account") << QStringLiteral("new");
    }
    void userSearchTellsOnlyWhetherTaken()
    {
        QFETCH(QString, caller);
        HeaderPairs headers;
        if (caller == QStringLiteral("new"))
            headers.append({"Authorization", "Bearer " + backend()
                                                             .signUp(QStringLiteral("searcher"))
                                                             .object()
                                                             .value(QStringLiteral("access_token"))
                                                             .toString()
                                                             .toUtf8()});
        else if (!caller.isEmpty())
            headers.append({"Authorization", userBearer(caller.section(QLatin1Char('/'), 0, 0),
                                                        caller.section(QLatin1Char('/'), 1))});
        // The value is put in double quotes and then percent-encoded, so the dots and the @ of an
        // address are not read as filter syntax. The same value is tried on all three columns:
        // 35111222 can match as an identity number while the other two tests find nothing.
        auto search = [&](const QString &value) {
            const QByteArray quoted = QUrl::toPercentEncoding(QLatin1Char('"') + value + QLatin1Char('"'));
            return backend().send("GET",
                                  QString::fromUtf8("/rest/v1/vw_user_search?or=(email.eq." + quoted +
                                                    ",phone_number.eq." + quoted +
                                                    ",national_identity_number.eq." + quoted + ")"),
                                  {}, headers);
        };
        // One e-mail, one phone number and one identity number, so each of the three tests in the
        // filter has to find its row once.
        for (const char *taken : {"dueno@velmora.test", "1155550002", "35111222"}) {
            const BackendReply reply = search(QLatin1String(taken));
            QCOMPARE(reply.status, 200);
            QVERIFY(!reply.json().array().isEmpty());
            const QJsonObject row = reply.json().array().at(0).toObject();
            // isNull() holds for a field that is present with the value null, not for one that is
            // absent. The view therefore has to keep these five columns and empty them; dropping
            // one would fail here.
            for (const char *hidden : {"user_id", "user_name", "user_surname", "photo_url", "birth_date"})
                QVERIFY2(row.value(QLatin1String(hidden)).isNull(), hidden);
            // The caller already knows the value, but the answer must not repeat it either: a row
            // says "taken" by being there.
            QVERIFY(!reply.body.contains(taken));
        }
        // An empty list is the answer for a free value, so the number of rows is all that
        // registration has to go by.
        QCOMPARE(search(QStringLiteral("nadie@velmora.test")).json().array().size(), 0);

        // Besides whole e-mails, phones and identity numbers, the list holds "velmora", the domain
        // of the seeded accounts, so an address that is not listed here would be noticed too.
        const QList<QByteArray> identifiers = {"dueno@velmora.test",
                                               "mozo@velmora.test",
                                               "otra.duena@velmora.test",
                                               "1155550001",
                                               "1155550004",
                                               "30111222",
                                               "28111222",
                                               "velmora"};
        // These are other ways to get at the data: naming the columns, asking for all of them in
        // order, a pattern, a negation and a comparison. The last two could otherwise be used to
        // narrow a value down step by step.
        for (const char *query :
             {"select=email,phone_number,national_identity_number", "select=*&order=email",
              "email=like.*velmora*", "email=neq.x", "phone_number=gt.1&select=phone_number"}) {
            const BackendReply reply = backend().send(
                "GET", QStringLiteral("/rest/v1/vw_user_search?") + QLatin1String(query), {}, headers);
            // The queries are not refused. They succeed and must simply have nothing to tell,
            // whether by returning no rows or rows with empty columns.
            QCOMPARE(reply.status, 200);
            for (const QByteArray &identifier : identifiers)
                QVERIFY2(!reply.body.contains(identifier), query);
            for (const auto &row : reply.json().array()) {
                const QJsonValue user = row.toObject().value(QStringLiteral("user_id"));
                // Undefined is accepted beside null because some of the queries select only
                // certain columns, and user_id is then not in the row at all.
                QVERIFY(user.isNull() || user.isUndefined());
            }
        }
    }

    // The anonymous invitation lookup answers what the registration page shows, and no identifier
    // of the company, branch, role or inviter.
    void invitationLookupShowsOnlyWhatRegistrationNeeds()
    {
        const BackendReply reply = backend().send(
            "POST", QStringLiteral("/rest/v1/rpc/fn_invited_user_information"),
            rpcBody({{QStringLiteral("p_invited_user_email"), QStringLiteral("invitado@velmora.test")}})
                .toUtf8(),
            {{"Authorization", "Bearer "}});
        QCOMPARE(reply.status, 200);
        const QJsonArray rows = reply.json().array();
        // Without a row the list of keys below would be empty, and the failure would look like
        // missing columns and not like a missing invitation.
        QVERIFY(!rows.isEmpty());
        QStringList keys = rows.at(0).toObject().keys();
        keys.sort();
        // The comparison is for the exact set, so a column added to the function fails here until
        // it is put in this list, which makes showing one more value a deliberate step.
        QCOMPARE(keys, (QStringList{"branch_name", "company_name", "invited_user_id", "invited_user_name",
                                    "invited_user_national_identity_number", "invited_user_phone_number",
                                    "invited_user_surname", "role_name", "user_name", "user_surname"}));
    }

    // Eight orders paid into one open cash count at the same moment, again and again: the count's
    // running totals always equal the opening amount plus every payment.
    void concurrentPaymentsKeepTheCountTotal()
    {
        // The test makes an account and a company of its own, so no other test pays into its cash
        // count and the totals can be compared exactly.
        const QJsonObject session = backend().signUp(QStringLiteral("payments")).object();
        const QByteArray bearer =
            "Bearer " + session.value(QStringLiteral("access_token")).toString().toUtf8();
        const QJsonObject user = session.value(QStringLiteral("user")).toObject();
        const QString userId = user.value(QStringLiteral("id")).toString();
        const HeaderPairs asOwner{{"Authorization", bearer}};
        // This one call sets up the company with what the look-ups below expect to find: a role, a
        // branch, two kinds of sector, a cash register and a payment method. A failure here would
        // otherwise show up as empty ids further down.
        BackendReply reply =
            backend().send("POST", QStringLiteral("/rest/v1/rpc/fn_initial_setup"),
                           rpcBody({{QStringLiteral("email"), user.value(QStringLiteral("email"))},
                                    {QStringLiteral("phone_number"), QString()},
                                    {QStringLiteral("user_name"), QStringLiteral("Paula")},
                                    {QStringLiteral("surname"), QStringLiteral("Pagos")},
                                    {QStringLiteral("company_name"),
                                     QStringLiteral("Pagos %1").arg(QDateTime::currentMSecsSinceEpoch())},
                                    {QStringLiteral("user_id"), userId},
                                    {QStringLiteral("birth_date"), QString()},
                                    {QStringLiteral("national_identity_number"), QString()}})
                               .toUtf8(),
                           asOwner);
        QVERIFY2(reply.status == 204, reply.body.constData());
        // Returns one column of the first row found. When there are no rows each step falls back
        // to an empty value, so the result is an empty string and not a crash.
        auto first = [&](const QString &path, const char *column) {
            return backend()
                .send("GET", path, {}, asOwner)
                .json()
                .array()
                .at(0)
                .toObject()
                .value(QLatin1String(column))
                .toString();
        };
        // The look-ups build on each other: the user gives the role and branch, the branch gives
        // the company and sectors, the simple sector gives the register, and the company gives the
        // payment method. An earlier one that comes back empty spoils those after it.
        const QString role = first("/rest/v1/USER_ROLES?user_id=eq." + userId, "user_role_id");
        const QString branch = first("/rest/v1/USER_ROLES?user_id=eq." + userId, "branch_id");
        const QString company = first("/rest/v1/BRANCHES?branch_id=eq." + branch, "company_id");
        // Two sectors are needed: the register belongs to the simple one, while the orders are
        // placed at the counter.
        const QString simple =
            first("/rest/v1/SECTORS?branch_id=eq." + branch + "&is_simple=is.true", "sector_id");
        const QString counter =
            first("/rest/v1/SECTORS?branch_id=eq." + branch + "&is_counter=is.true", "sector_id");
        const QString registerId =
            first("/rest/v1/CASH_REGISTERS?sector_id=eq." + simple, "cash_register_id");
        const QString cash =
            first("/rest/v1/PAYMENT_METHODS?company_id=eq." + company + "&payment_method_name=eq.Efectivo",
                  "payment_method_id");
        QVERIFY(!role.isEmpty() && !counter.isEmpty() && !registerId.isEmpty() && !cash.isEmpty());
        // The changes name the role they are made under in user_role_id, while the plain reads do
        // with the bearer token.
        const HeaderPairs acting{{"Authorization", bearer}, {"user_role_id", role.toUtf8()}};
        // With this preference an insert answers with the created row, from which the test takes
        // the new id. Without it there would be no body to read.
        const HeaderPairs actingWithRows{
            {"Authorization", bearer}, {"user_role_id", role.toUtf8()}, {"prefer", "return=representation"}};
        // The opening amount of 100 is the fixed part of total_system, which is compared with 100
        // plus the payments after every burst.
        reply = backend().send("POST", QStringLiteral("/rest/v1/CASH_COUNTS"),
                               rpcBody({{QStringLiteral("cash_register_id"), registerId},
                                        {QStringLiteral("initial_amount"), 100},
                                        {QStringLiteral("initial_comment"), QStringLiteral("Apertura")},
                                        {QStringLiteral("created_by"), role}})
                                   .toUtf8(),
                               actingWithRows);
        QVERIFY2(reply.status == 201, reply.body.constData());
        const QString count =
            reply.json().array().at(0).toObject().value(QStringLiteral("cash_count_id")).toString();

        constexpr int kBursts = 10;
        constexpr int kPayments = 8;
        // A payment must add up to its order's total: one product per payer, priced differently.
        reply = backend().send("POST", QStringLiteral("/rest/v1/CATEGORIES"),
                               rpcBody({{QStringLiteral("category_name"), QStringLiteral("Pagos")},
                                        {QStringLiteral("branch_id"), branch}})
                                   .toUtf8(),
                               actingWithRows);
        QVERIFY2(reply.status == 201, reply.body.constData());
        const QString category =
            reply.json().array().at(0).toObject().value(QStringLiteral("category_id")).toString();
        // The order of this list matters: payer i orders the variant at position i and pays the
        // price worked out from the same i.
        QStringList variants;
        for (int i = 0; i < kPayments; ++i) {
            const QString name = QStringLiteral("Producto %1").arg(i);
            reply = backend().send(
                "POST",
                QStringLiteral("/rest/v1/rpc/fn_create_or_update_product_and_product_variant_conditional"),
                rpcBody({{QStringLiteral("p_name"), name},
                         {QStringLiteral("p_description"), QString()},
                         {QStringLiteral("p_product_id"), QStringLiteral("null")},
                         {QStringLiteral("p_product_variant_id"), QString()},
                         {QStringLiteral("p_category_id"), category},
                         {QStringLiteral("p_subcategory_id"), QStringLiteral("null")},
                         {QStringLiteral("p_has_variants"), false},
                         {QStringLiteral("p_branch_id"), branch},
                         {QStringLiteral("p_price"), 10 * (i + 1) + 0.25},
                         {QStringLiteral("p_product_variant_number"), i + 1},
                         {QStringLiteral("p_photo_url"), QString()},
                         {QStringLiteral("p_photo_blur_hash"), QString()},
                         {QStringLiteral("p_is_active"), true}})
                    .toUtf8(),
                acting);
            // The function answers 204 with no body, so the variant's id has to be looked up by
            // name afterwards. The name is percent-encoded because it contains a blank.
            QVERIFY2(reply.status == 204, reply.body.constData());
            // The new account sees its own company only.
            variants << first("/rest/v1/PRODUCT_VARIANTS?product_variant_name=eq." +
                                  QString::fromUtf8(QUrl::toPercentEncoding(name)),
                              "product_variant_id");
            QVERIFY(!variants.last().isEmpty());
        }
        // The sum runs on over all bursts, as the count stays open. One burst adds 10.25 + 20.25 +
        // ... + 80.25 = 362, so ten of them bring it to 3620.
        double paid = 0;
        for (int burst = 0; burst < kBursts; ++burst) {
            QList<QByteArray> payments;
            // Orders and their items are created one after another; only the payments run side by
            // side. What is under test is the update of the shared count, so the setting up stays
            // out of the race.
            for (int i = 0; i < kPayments; ++i) {
                reply = backend().send(
                    "POST", QStringLiteral("/rest/v1/ORDERS"),
                    rpcBody({{QStringLiteral("cutlery"), 1},
                             {QStringLiteral("created_by"), role},
                             {QStringLiteral("sector_id"), counter},
                             {QStringLiteral("order_comment"), QStringLiteral("Pago concurrente")},
                             {QStringLiteral("branch_id"), branch}})
                        .toUtf8(),
                    actingWithRows);
                QVERIFY2(reply.status == 201, reply.body.constData());
                // Kept as a JSON value and not turned into text, so it goes back to the server in
                // the same JSON type in which it came.
                const QJsonValue orderId =
                    reply.json().array().at(0).toObject().value(QStringLiteral("order_id"));
                reply = backend().send(
                    "POST", QStringLiteral("/rest/v1/rpc/fn_create_sub_order_and_sub_order_items"),
                    rpcBody({{QStringLiteral("p_order_id"), orderId},
                             {QStringLiteral("p_comment"), QString()},
                             {QStringLiteral("p_sub_order_items"),
                              QJsonArray{QJsonObject{{QStringLiteral("product_variant_id"), variants.at(i)},
                                                     {QStringLiteral("quantity"), 1}}}}})
                        .toUtf8(),
                    acting);
                QVERIFY2(reply.status == 204, reply.body.constData());
                // This must stay the same formula as p_price above, for a quantity of 1. If only
                // one of them is changed, the payment no longer adds up to its order.
                const double amount = 10 * (i + 1) + 0.25;
                paid += amount;
                // The finished body is stored, so that a thread has nothing left to do but send it
                // and the requests arrive as close together as possible.
                payments << rpcBody({{QStringLiteral("p_order_payment_methods"),
                                      QJsonArray{QJsonObject{
                                          {QStringLiteral("payment_method_id"), cash},
                                          {QStringLiteral("order_payment_method_amount"), amount}}}},
                                     {QStringLiteral("p_cash_register_id"), registerId},
                                     {QStringLiteral("p_order_id"), orderId}})
                                .toUtf8();
            }
            // The latch opens when all eight threads have reached it. Without it the first
            // payments could be finished before the last thread had even started.
            std::latch start(kPayments);
            // The threads only count their failures. A Qt check that fails returns from the
            // function it stands in, which inside a thread would not end the test, so the
            // comparison is left to the main thread.
            std::atomic<int> failures{0};
            std::vector<std::thread> payers;
            for (const QByteArray &body : payments) {
                // The body is captured by value because the loop variable changes with each round.
                // The rest is captured by reference, which holds because the threads are joined
                // before the burst's variables go out of scope.
                payers.emplace_back([&, body] {
                    start.arrive_and_wait();
                    if (backend()
                            .send("POST", QStringLiteral("/rest/v1/rpc/fn_pay_order"), body, acting)
                            .status != 204)
                        ++failures;
                });
            }
            // The threads must be joined before any check: a failing check returns from the test,
            // and destroying a thread that is still joinable ends the whole program.
            for (auto &t : payers)
                t.join();
            QCOMPARE(failures.load(), 0);
            const QJsonObject totals =
                backend()
                    .send("GET", "/rest/v1/CASH_COUNTS?cash_count_id=eq." + count, {}, asOwner)
                    .json()
                    .array()
                    .at(0)
                    .toObject();
            // Compared after each burst, so a lost update is seen in the burst that caused it.
            // After the first one income_system must be 362 and total_system 462; two payments
            // overwriting each other would leave less.
            QCOMPARE(totals.value(QStringLiteral("income_system")).toDouble(), paid);
            QCOMPARE(totals.value(QStringLiteral("total_system")).toDouble(), 100 + paid);
        }
    }

    // 64 clients sending a byte a second and 64 idle kept-alive connections hold no worker: other
    // requests, with and without the database, are answered while every one of them is still
    // connected with its request unfinished, not once the gateway has given up on their heads.
    void slowAndIdleClientsKeepNobodyWaiting()
    {
        constexpr int kClients = 64;
        constexpr int kReads = 20;
        std::vector<int> slow;
        std::vector<int> idle;
        for (int i = 0; i < kClients; ++i) {
            const int s = openConnection();
            QVERIFY(s >= 0);
            // The request breaks off inside the value of its last header. The letters sent later
            // only lengthen that value, so the head stays unfinished for as long as the test runs.
            QVERIFY(sendAll(s, "GET /rest/v1/gw_items?limit=1 HTTP/1.1\r\nHost: x\r\nX-Slow: "));
            slow.push_back(s);
            const int k = openConnection();
            QVERIFY(k >= 0);
            // The idle client sends a complete request, unlike the slow one, and then leaves its
            // connection open without asking for anything more.
            QVERIFY(sendAll(k, "GET /__stand_in/health HTTP/1.1\r\nHost: x\r\n\r\n"));
            char answer[512];
            // Waiting for the answer makes sure that the gateway has dealt with the request, so
            // that the connection is truly idle and not still queued.
            QVERIFY(::recv(k, answer, sizeof answer, 0) > 0);
            idle.push_back(k);
        }
        std::atomic<bool> done{false};
        std::thread dripper([&] {
            // The slow clients' own pace: one byte each a second, until the reads below are done.
            while (!done) {
                for (const int s : slow)
                    sendAll(s, "a");
                // The second is split into 20 steps of 50 ms that look at the flag, so the thread
                // ends soon after the reads are done and not up to a second later.
                for (int step = 0; step < 20 && !done; ++step)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        int answered = 0;
        // A failure leaves the loop instead of failing on the spot, because the dripping thread
        // has to be joined and the sockets closed first. The number reached is compared at the
        // end.
        while (answered < kReads) {
            const bool health = stillAnswers();
            // The health answer covers requests that do without the database, and this read those
            // that need it. A round counts only when both succeed.
            const BackendReply read =
                backend().send("GET", QStringLiteral("/rest/v1/gw_items?select=code&limit=1"));
            if (!health || read.status != 200)
                break;
            ++answered;
        }
        // A connection the gateway closed reads as its end; one still waiting for the rest of its
        // head has nothing to read.
        int stillConnected = 0;
        for (const int s : slow) {
            char byte;
            // Peeking takes nothing from the connection, and MSG_DONTWAIT keeps an open one from
            // blocking the test. EAGAIN means open with nothing to read; 0 would mean closed, and
            // a positive count that the gateway had already answered.
            if (::recv(s, &byte, 1, MSG_DONTWAIT | MSG_PEEK) < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                ++stillConnected;
        }
        // The flag is set only after the connections were counted, so the slow clients were still
        // sending at that moment.
        done = true;
        dripper.join();
        for (const int s : slow)
            ::close(s);
        for (const int k : idle)
            ::close(k);
        // These comparisons come last, when the thread has been joined and the sockets closed, so
        // a failure leaves nothing running for the tests that follow.
        QCOMPARE(answered, kReads);
        QCOMPARE(stillConnected, kClients);
    }

    // Eight clients, four accounts and four addresses without one, send three bodies of 9.9 MB
    // each, within their shares, and stop short of their ends: the gateway reads only as many as
    // its one budget for bodies has room for, and the others wait unread, so that its memory grows
    // by less than half of what was sent. Once the connections are cut halfway every room is back:
    // a large body sent next is read and answered at once, and the memory is down again.
    void largeBodiesOfManyClientsShareOneBound()
    {
        constexpr int kEach = 3;
        // The request announces 9,900,000 bytes but only 9,000,000 of its body are sent. The
        // gateway goes on waiting for the rest, so no body is completed and released while the
        // memory is being measured.
        constexpr int kLength = 9900000;
        constexpr int kSent = 9000000;
        const int port = QUrl(backend().apiUrl).port();
        QList<QByteArray> clients; // a token, or none for an address
        for (int i = 0; i < 4; ++i) {
            clients << newAccountToken(QStringLiteral("bodies"));
            QVERIFY(!clients.last().isEmpty());
        }
        for (int i = 0; i < 4; ++i)
            clients << QByteArray();
        // The announced length and the body come from the same figure, which is why longComment
        // has to return exactly that many bytes.
        const auto call = [&](const QByteArray &token, int length) {
            QByteArray text =
                "POST /rest/v1/rpc/fn_create_sub_order_and_sub_order_items HTTP/1.1\r\nHost: x\r\n"
                "apikey: " +
                backend().anonKey.toUtf8() +
                "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(length) +
                "\r\n";
            if (!token.isEmpty())
                text += "Authorization: Bearer " + token + "\r\n";
            return text + "\r\n" + longComment(length);
        };

        // Read after the accounts were made, so that the work of signing them up is not counted as
        // growth.
        const long before = gatewayKiB("VmRSS:");
        QVERIFY(before > 0);
        std::atomic<bool> cut{false};
        std::atomic<int> sending{0};
        std::vector<std::thread> senders;
        for (int c = 0; c < clients.size(); ++c) {
            const QByteArray text = call(clients[c], kLength);
            const QByteArray from = "127.0.0." + QByteArray::number(clients[c].isEmpty() ? 40 + c : 40);
            for (int i = 0; i < kEach; ++i) {
                // Counted here and not inside the thread: otherwise the watching loop could read
                // zero before the new threads had begun.
                ++sending;
                senders.emplace_back([&, text, from] {
                    const int fd = connectTo(port, from.constData());
                    // A body the gateway does not read stays in the connection: its sender gives up.
                    const timeval patience{2, 0};
                    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
                    // The head is sent in full and then the body up to the chosen point, so the
                    // stop is the length of the head plus 9,000,000.
                    const int stop = text.size() - kLength + kSent;
                    // One send may take only part of the data, so the loop goes on from where it
                    // got to. It ends at the stop, on an error, or when the two-second limit runs
                    // out; if the connection failed it is not entered at all.
                    for (int at = 0; fd >= 0 && at < stop;) {
                        const ssize_t n = ::send(fd, text.constData() + at, stop - at, MSG_NOSIGNAL);
                        if (n <= 0)
                            break;
                        at += int(n);
                    }
                    // From here on the sender only holds its connection open. What it has sent
                    // stays with the gateway until the main thread cuts all connections together.
                    --sending;
                    while (!cut)
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    if (fd >= 0)
                        ::close(fd);
                });
            }
        }
        long grown = 0;
        QElapsedTimer watch;
        watch.start();
        // Watches until the last sender has finished or given up, and for 1.5 seconds at least.
        // The highest reading is kept, because the memory may already be falling by the end. A
        // failed reading gives a negative difference and changes nothing.
        while (sending > 0 || watch.elapsed() < 1500) {
            grown = std::max(grown, gatewayKiB("VmRSS:") - before);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The connections are released and the threads joined before the growth is judged, since a
        // failing check would leave the function with threads still running.
        cut = true;
        for (auto &t : senders)
            t.join();
        // Eight clients with three bodies of 9,000,000 bytes make 210,937 KiB, so the growth must
        // stay below 105,468 KiB.
        const long sentKiB = long(clients.size()) * kEach * kSent / 1024;
        QVERIFY2(grown < sentKiB / 2,
                 qPrintable(QStringLiteral("the gateway grew by %1 MB while %2 MB were sent")
                                .arg(grown / 1024)
                                .arg(sentKiB / 1024)));

        // The cut bodies' room is back, as the gateway itself counts it: what it still holds is at
        // most the small bodies' share, which other tests' requests may be using meanwhile.
        QVERIFY2(QTest::qWaitFor(
                     [] {
                         const qint64 held = bodyMemoryHeld();
                         // A gateway that does not answer gives -1, which must not pass for having
                         // little in use, so the wait goes on until a real figure is within the
                         // share.
                         return held >= 0 && held <= kSmallBodiesShare;
                     },
                     velmora::test::kPatience),
                 qPrintable(QStringLiteral("the gateway still holds %1 MB for bodies")
                                .arg(bodyMemoryHeld() / (1024 * 1024))));
        // So the next large body finds its room at once, where it would otherwise wait and be
        // refused with a 503 once its wait ran out.
        const BackendReply reply =
            backend().send("POST", QStringLiteral("/rest/v1/rpc/fn_create_sub_order_and_sub_order_items"),
                           longComment(kLength), {{"Authorization", "Bearer " + clients.first()}});
        // Only two outcomes are failures: no answer at all, and the 503 of a body that found no
        // room. A refusal by the database is fine, because the body was then read and worked on.
        QVERIFY2(
            reply.status > 0 && reply.status != 503,
            qPrintable(QString::number(reply.status) + QLatin1Char(' ') + QString::fromUtf8(reply.body)));
        // Polled and not read once, as the memory may go back a little after the answer. The
        // figure has to come within 64 MiB of the reading taken before the first body was sent.
        QVERIFY2(QTest::qWaitFor([&] { return gatewayKiB("VmRSS:") - before < 64 * 1024; },
                                 velmora::test::kPatience),
                 qPrintable(QStringLiteral("still %1 MB above").arg((gatewayKiB("VmRSS:") - before) / 1024)));
    }

    // Six bodies of 9.9 MB at once (as many as the gateway's budget for bodies reads at once), each
    // worked on to its answer, leave nothing behind once answered: neither their pieces in the
    // heaps nor the database connections' buffers, which grow to the largest message they carried.
    void largeBodiesLeaveNothingBehind()
    {
        const QByteArray token = newAccountToken(QStringLiteral("leftovers"));
        QVERIFY(!token.isEmpty());
        // The request is built once and copied six times, 59.4 MB in all, so whatever stays behind
        // would show clearly against the limit of 24 MiB.
        const RawRequest call{"POST",
                              "/rest/v1/rpc/fn_create_sub_order_and_sub_order_items",
                              longComment(9900000),
                              {{"Authorization", "Bearer " + token}}};
        const long before = gatewayKiB("VmRSS:");
        QVERIFY(before > 0);
        // The status 400 matters to the measurement: the order does not exist, so this refusal
        // comes from the database and shows that the body went all the way through. A body turned
        // away earlier would leave nothing behind and prove nothing.
        for (const BackendReply &reply : fireAtOnce(QList<RawRequest>(6, call)))
            QVERIFY2(reply.status == 400, qPrintable(QString::number(reply.status) + QLatin1Char(' ') +
                                                     QString::fromUtf8(reply.body.left(200))));
        // The limit, 24 MiB, is less than half of what the six bodies brought, so keeping even
        // half of them would fail. The wait leaves time for memory that is given back only after
        // the answers have gone out.
        QVERIFY2(QTest::qWaitFor([&] { return gatewayKiB("VmRSS:") - before < 24 * 1024; },
                                 velmora::test::kPatience),
                 qPrintable(QStringLiteral("%1 MB left").arg((gatewayKiB("VmRSS:") - before) / 1024)));
    }

    // Sixteen uploads of 16 MiB at once go to disk as they arrive: the gateway's peak memory grows
    // by far less than their sum.
    void concurrentUploadsAreStreamed()
    {
        // The peak is used here, not the current size, because memory taken during the uploads
        // could be free again by the time the last answer arrives.
        const long before = gatewayPeakKiB();
        QVERIFY(before > 0);
        const QByteArray owner =
            userBearer(QStringLiteral("dueno@velmora.test"), QStringLiteral("Dueno-2024"));
        // Sixteen files of 16 MiB are 256 MiB together. The limit at the end is 64 MiB, a quarter
        // of that, so a gateway that held the files whole would pass it by far.
        constexpr int kUploads = 16;
        // A PNG file as far as the store looks: its signature, then filler.
        const QByteArray bytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(16 * 1024 * 1024 - 8, 'u');
        std::latch start(kUploads);
        std::atomic<int> stored{0};
        std::vector<std::thread> uploaders;
        QStringList paths;
        // The paths are complete before the first thread starts, so the threads only read the
        // list. The time keeps the names of different runs apart, and the index keeps those within
        // a run apart even when they share a millisecond.
        for (int i = 0; i < kUploads; ++i)
            paths
                << kCompany + QLatin1Char('/') + kCentral +
                       QStringLiteral("/menu/%1-big-%2.png").arg(QDateTime::currentMSecsSinceEpoch()).arg(i);
        for (int i = 0; i < kUploads; ++i) {
            // Only the index is copied; the file's bytes, the paths and the token are shared by
            // reference, so the test itself holds the 16 MiB once and not sixteen times. The join
            // below keeps them alive long enough.
            uploaders.emplace_back([&, i] {
                start.arrive_and_wait();
                const BackendReply reply =
                    backend().send("POST", QStringLiteral("/storage/v1/object/AppData/") + paths[i], bytes,
                                   {{"Authorization", owner}, {"Content-Type", "image/png"}});
                if (reply.status == 200)
                    ++stored;
            });
        }
        for (auto &t : uploaders)
            t.join();
        // Read before the delete request, so that the clearing up cannot add to the peak being
        // judged.
        const long after = gatewayPeakKiB();
        QCOMPARE(stored.load(), kUploads);
        // The uploaded files are removed in one request, so that a run does not leave 256 MiB on
        // the disk. The answer lists the removed objects, and sixteen entries also confirm that
        // each path was really stored.
        const QByteArray list =
            QJsonDocument(QJsonObject{{QStringLiteral("prefixes"), QJsonArray::fromStringList(paths)}})
                .toJson(QJsonDocument::Compact);
        QCOMPARE(backend()
                     .send("DELETE", QStringLiteral("/storage/v1/object/AppData"), list,
                           {{"Authorization", owner}})
                     .json()
                     .array()
                     .size(),
                 kUploads);
        // Judged after the delete, so the files are gone even when the memory check fails.
        QVERIFY2(after - before < 64 * 1024,
                 qPrintable(QStringLiteral("peak grew by %1 KiB").arg(after - before)));
    }
};

// The moc output included below has to follow the class, because a Q_OBJECT class defined in a
// .cpp file needs its generated code in that same file.
VELMORA_TEST(TestGatewayLimits)
#include "tst_gateway_limits.moc"
