/*
 * Sends each row of callTable() through one ApiManager to a loopback server and compares the
 * recorded request with the row. Method, path and query come first, then the headers in both
 * directions, and finally the body's keys with the JSON kinds of their values. The server and the
 * call layer are created once and serve all rows, so each run clears the recorded requests before
 * it sends.
 */
#include "call_fixture.h"
#include "call_table.h"
#include "support/loopback_server.h"
#include "support/run_sync.h"
#include "support/test_main.h"

#include <QSet>
#include <QTest>

using namespace calls_test;

namespace {
QString decoded(const QByteArray &raw)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(raw));
}

// Booleans are named by their value, so a row tells true from false, while for numbers and texts
// it fixes the kind alone.
QString kindName(const OrderedJson &value)
{
    switch (value.kind()) {
    case OrderedJson::Kind::Null:
        return QStringLiteral("null");
    case OrderedJson::Kind::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case OrderedJson::Kind::Integer:
        return QStringLiteral("integer");
    case OrderedJson::Kind::Real:
        return QStringLiteral("real");
    case OrderedJson::Kind::String:
        return QStringLiteral("string");
    case OrderedJson::Kind::Array:
        return QStringLiteral("array");
    case OrderedJson::Kind::Object:
        return QStringLiteral("object");
    }
    return {};
}

// Headers that the HTTP client adds on its own.
bool isTransportHeader(const QByteArray &name)
{
    static const QSet<QByteArray> transport{
        "host", "connection", "content-length", "accept-encoding", "accept-language", "user-agent"};
    // Header names are case-insensitive in HTTP; lowering the arriving name lets "User-Agent"
    // match the entry "user-agent".
    return transport.contains(name.toLower());
}
} // namespace

// Every call of the catalogue against the loopback server: what arrives must be exactly what
// the request descriptions say, headers that must not be sent included.
class TestCallConformance final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<velmora::test::LoopbackServer>();
        velmora::test::ScriptedReply rows;
        rows.body = "[]";
        m_server->setDefaultReply(rows);
        m_api = std::make_unique<ApiManager>();
        pointAt(*m_api, m_server->baseUrl());
    }

    void requestOnTheWire_data()
    {
        // A data row carries just the position in the table; the test function looks up the
        // expectation itself.
        QTest::addColumn<int>("index");
        const auto &table = callTable();
        for (int i = 0; i < table.size(); ++i)
            QTest::newRow(qPrintable(table.at(i).name)) << i;
    }

    void requestOnTheWire()
    {
        QFETCH(int, index);
        const ExpectedCall &expected = callTable().at(index);

        m_server->clear();
        const ApiCallResponse response = velmora::test::runSync(expected.send(*m_api));
        QCOMPARE(response.statusCode, 200);
        // Exactly one request: a retry or an additional lookup by the call would fail here.
        QCOMPARE(m_server->requests().size(), 1);
        const velmora::test::RecordedRequest request = m_server->lastRequest();

        QCOMPARE(request.method, expected.method);
        QCOMPARE(decoded(request.path()), expected.path);
        QCOMPARE(decoded(request.query()), expected.query);

        // Content-Type is not part of the rows; it is expected just when the row has a body, so a
        // request without one must not carry it.
        HeaderList wanted = expected.headers;
        if (expected.body)
            wanted.append(QPair<QByteArray, QByteArray>("Content-Type", "application/json; charset=utf-8"));
        for (const auto &[name, value] : std::as_const(wanted)) {
            // The name is compared byte for byte, so its letter case has to match the row too.
            const auto found = std::find_if(request.headers.begin(), request.headers.end(),
                                            [&](const auto &h) { return h.first == name; });
            QVERIFY2(found != request.headers.end(), "missing header " + name);
            QCOMPARE(found->second, value);
        }
        // The opposite direction: whatever arrives beyond the wanted and the transport headers is
        // an error.
        for (const auto &[name, value] : request.headers) {
            if (isTransportHeader(name))
                continue;
            const bool isWanted =
                std::any_of(wanted.begin(), wanted.end(), [&](const auto &h) { return h.first == name; });
            QVERIFY2(isWanted, "unexpected header " + name + ": " + value);
        }

        if (!expected.body) {
            QVERIFY2(request.body.isEmpty(), request.body.constData());
            return;
        }
        const auto body = OrderedJson::parse(request.body);
        QVERIFY2(body && body->isObject(), request.body.constData());
        // Both sides are lists, not maps: the same keys in another order fail, as does a missing
        // or additional key.
        BodyKinds kinds;
        for (const auto &[key, value] : body->members())
            kinds.append({key, kindName(value)});
        QCOMPARE(kinds, *expected.body);
    }

private:
    // Created in initTestCase(), before the first row runs.
    std::unique_ptr<velmora::test::LoopbackServer> m_server;
    std::unique_ptr<ApiManager> m_api;
};

VELMORA_TEST(TestCallConformance)
#include "tst_call_conformance.moc"
