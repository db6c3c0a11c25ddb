/*
 * Drives ApiManager against a loopback HTTP server that records what arrives and plays back a
 * scripted reply, so the checks cover both the bytes sent and the ApiCallResponse built from the
 * answer. Most tests set a reply, send through the blocking call() helper, then compare the
 * recorded request or the response with a row of a data table. A few skip the network and test
 * response parsing, header filling or text forms directly. The manager under test is shared
 * through m_api, which is rebuilt around each test.
 */
#include "backend/api_requests/api_manager.h"
#include "backend/api_requests/api_paging_params.h"
#include "kit/util/cv_uploaded_file.h"
#include "kit/util/ordered_json.h"
#include "support/loopback_server.h"
#include "support/run_sync.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTcpServer>
#include <QTest>

#include <memory>

using velmora::test::LoopbackServer;
using velmora::test::RecordedRequest;
using velmora::test::ScriptedReply;

// Registers the types with Qt's meta-type system, which the data tables' addColumn and QFETCH rely
// on. The macro specializes a Qt template, so these lines must stay outside the anonymous
// namespace.
Q_DECLARE_METATYPE(ApiKeyValues)
Q_DECLARE_METATYPE(ApiCallType)
Q_DECLARE_METATYPE(std::optional<BodyType>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Runs one request to its end and returns the response, so the tests can stay plain functions.
// Without a bodyType no body is meant to go out, which is how the GET and DELETE tests use it.
ApiCallResponse call(ApiManager &api, const QString &url, ApiCallType type, const ApiKeyValues &headers = {},
                     const ApiKeyValues &params = {}, std::optional<QString> body = std::nullopt,
                     std::optional<BodyType> bodyType = std::nullopt)
{
    return velmora::test::runSync(
        api.makeApiCall(url, QStringLiteral("testCall"), type, headers, params, std::move(body), bodyType));
}

// The address is taken by value so that the coroutine keeps its own copy across suspensions. The
// manager is only referenced and must outlive the task.
QCoro::Task<QList<int>> threeAtOnce(ApiManager &api, QString url)
{
    // QCoro tasks start running when called, so all three requests are under way before the first
    // co_await. Awaiting each call on its own line would run them one after another.
    auto a = api.makeApiCall(url, QStringLiteral("a"), ApiCallType::GET);
    auto b = api.makeApiCall(url, QStringLiteral("b"), ApiCallType::GET);
    auto c = api.makeApiCall(url, QStringLiteral("c"), ApiCallType::GET);
    QList<int> statuses;
    // Results are gathered in the order a, b, c, whichever finishes first.
    statuses << (co_await std::move(a)).statusCode;
    statuses << (co_await std::move(b)).statusCode;
    statuses << (co_await std::move(c)).statusCode;
    co_return statuses;
}

struct Part {
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Compares names without regard to case and returns the first match. A missing header gives an
    // empty array, the same as a header with an empty value.
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        return {};
    }
};

// Splits a multipart/form-data body at the boundary its Content-Type names.
QList<Part> multipartParts(const RecordedRequest &request)
{
    const QByteArray contentType = request.header("Content-Type");
    // The 9 is the length of "boundary=", and delimiters in the body carry two extra dashes:
    // "boundary=abc" gives "--abc". The rest of the header is taken whole, so the boundary must
    // come last and unquoted.
    const QByteArray boundary = "--" + contentType.mid(contentType.indexOf("boundary=") + 9);
    QList<Part> parts;
    qsizetype at = request.body.indexOf(boundary);
    while (at >= 0) {
        const qsizetype start = at + boundary.size();
        // A delimiter followed by two more dashes closes the whole body, so no part starts here.
        if (request.body.mid(start, 2) == "--")
            break;
        // Without a following delimiter the last part is cut short; it is dropped and the parts
        // found so far are returned.
        const qsizetype next = request.body.indexOf(boundary, start);
        if (next < 0)
            break;
        // Two bytes go for the CRLF after this delimiter and two for the one before the next. With
        // start 10 and next 50 the chunk is the 36 bytes from 12 to 47.
        const QByteArray chunk = request.body.mid(start + 2, next - start - 4); // strip CRLFs
        const qsizetype headerEnd = chunk.indexOf("\r\n\r\n");
        Part part;
        // Splitting at the line feed leaves a carriage return on the line, which trimmed()
        // removes. Only the first colon separates name from value, so values may hold colons;
        // lines without a name are skipped.
        for (const QByteArray &line : chunk.left(headerEnd).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                part.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        // Skips the four bytes of the blank line. Only the first blank line counts, so a file's
        // own line breaks stay in the body.
        part.body = chunk.mid(headerEnd + 4);
        parts.append(part);
        // The delimiter that ended this part also opens the next one, so the search does not move
        // past it.
        at = next;
    }
    return parts;
}

} // namespace

class TestApiManager final : public QObject
{
    Q_OBJECT

private slots:
    // A manager of its own for every test: a timeout one test sets never reaches the next.
    void init() { m_api = std::make_unique<ApiManager>(); }
    void cleanup() { m_api.reset(); }

    void transferTimeoutDefault()
    {
        // The first check ties a new manager to the constant, the second pins the constant itself
        // to 30 seconds, so changing either one fails here.
        QCOMPARE(m_api->transferTimeout(), ApiManager::defaultTransferTimeout);
        QCOMPARE(ApiManager::defaultTransferTimeout, std::chrono::milliseconds(30000));
    }

    void queryTarget_data()
    {
        QTest::addColumn<ApiCallType>("type");
        QTest::addColumn<QString>("path");
        QTest::addColumn<ApiKeyValues>("params");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");

        const ApiKeyValues ab{{"a", 1}, {"b", QStringLiteral("x y")}};
        // A blank in the address becomes %20, not the plus sign that form bodies use.
        QTest::newRow("get without query gets ?")
            << ApiCallType::GET << "/rest/v1/T" << ab << QByteArray("GET")
            << QByteArray("/rest/v1/T?a=1&b=x%20y");
        // The path already has a question mark, so the parameters must join the existing query; a
        // second question mark would corrupt the id filter.
        QTest::newRow("get with query gets &")
            << ApiCallType::GET << "/rest/v1/T?id=eq.5" << ab << QByteArray("GET")
            << QByteArray("/rest/v1/T?id=eq.5&a=1&b=x%20y");
        QTest::newRow("delete with query gets &")
            << ApiCallType::DELETE << "/rest/v1/T?id=eq.5" << ab << QByteArray("DELETE")
            << QByteArray("/rest/v1/T?id=eq.5&a=1&b=x%20y");
        // The star, commas and equals signs of a ready-made query must pass through unencoded, and
        // no bare question mark may be added at the end.
        QTest::newRow("no params leaves the address alone")
            << ApiCallType::GET << "/rest/v1/T?select=*&order=name.desc,id&limit=1" << ApiKeyValues()
            << QByteArray("GET") << QByteArray("/rest/v1/T?select=*&order=name.desc,id&limit=1");
        // Reserved characters are escaped in keys as well as values, so an ampersand or equals
        // sign in the data cannot split a pair. The marks in the second value stay as they are.
        QTest::newRow("keys and values encoded as components")
            << ApiCallType::GET << "/p"
            << ApiKeyValues{{"k&=", QStringLiteral("a/b?c#d+%")}, {"ok", QStringLiteral("-_.!~*'()")}}
            << QByteArray("GET") << QByteArray("/p?k%26%3D=a%2Fb%3Fc%23d%2B%25&ok=-_.!~*'()");
        // A null value is sent as the word null rather than left out, 1.0 keeps its fraction, and
        // the ñ is escaped as its two UTF-8 bytes, C3 and B1.
        QTest::newRow("value kinds as text")
            << ApiCallType::GET << "/p"
            << ApiKeyValues{{"none", QVariant()},
                            {"flag", true},
                            {"real", 1.0},
                            {"big", Q_INT64_C(20123456789012)},
                            {"n", QStringLiteral("ñ")}}
            << QByteArray("GET") << QByteArray("/p?none=null&flag=true&real=1.0&big=20123456789012&n=%C3%B1");
    }
    void queryTarget()
    {
        QFETCH(ApiCallType, type);
        QFETCH(QString, path);
        QFETCH(ApiKeyValues, params);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);

        LoopbackServer server;
        server.setDefaultReply(velmora::test::reply(200, "[]"));
        // No body type is passed, so the parameters can only travel in the address; the last check
        // confirms that the body stayed empty.
        const ApiCallResponse response = call(*m_api, server.baseUrl() + path, type, {}, params);
        QCOMPARE(response.statusCode, 200);
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.lastRequest().method, method);
        QCOMPARE(server.lastRequest().target, target);
        QVERIFY(server.lastRequest().body.isEmpty());
    }

    void headersGoOutAsGiven()
    {
        LoopbackServer server;
        server.setDefaultReply(velmora::test::reply(200, "[]"));
        // Covers the awkward values: one ending in a blank, one empty and one null.
        const ApiKeyValues headers{{"apikey", QStringLiteral("anon-key")},
                                   {"Authorization", QStringLiteral("Bearer ")},
                                   {"user_role_id", QStringLiteral("")},
                                   {"Range", QStringLiteral("0-14")},
                                   {"company_id", QVariant()}};
        call(*m_api, server.baseUrl() + "/rest/v1/ORDERS", ApiCallType::GET, headers);
        const RecordedRequest request = server.lastRequest();
        QCOMPARE(request.header("apikey"), QByteArray("anon-key"));
        // The blank at the end of the value does not reach the recorded request.
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer"));
        // An absent header also reads as empty, so hasHeader is needed to show that the empty one
        // was really sent.
        QVERIFY(request.hasHeader("user_role_id"));
        QCOMPARE(request.header("user_role_id"), QByteArray(""));
        QCOMPARE(request.header("Range"), QByteArray("0-14"));
        QCOMPARE(request.header("company_id"), QByteArray("null"));
        // A GET without a body must not announce a content type.
        QVERIFY(!request.hasHeader("Content-Type"));
        QStringList names;
        for (const auto &h : request.headers)
            names << QString::fromLatin1(h.first);
        // This lookup is case-sensitive, unlike HTTP's own rule, so it shows that names go out in
        // the letter case the caller gave.
        QVERIFY2(names.contains("user_role_id") && names.contains("apikey"), qPrintable(names.join(',')));
    }

    void bodies_data()
    {
        QTest::addColumn<ApiCallType>("type");
        QTest::addColumn<ApiKeyValues>("headers");
        QTest::addColumn<ApiKeyValues>("params");
        QTest::addColumn<std::optional<QString>>("body");
        QTest::addColumn<std::optional<BodyType>>("bodyType");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("sentBody");
        QTest::addColumn<QByteArray>("contentType");

        // With no text given, the body has to be built from the parameters.
        const std::optional<QString> noText;
        // Ready-made text goes out as written: b stays ahead of a and 1500.0 keeps its fraction. A
        // trip through QJsonObject would sort the keys.
        QTest::newRow("json text") << ApiCallType::POST << ApiKeyValues() << ApiKeyValues()
                                   << std::optional<QString>("{\"b\":1,\"a\":1500.0,\"s\":\"ñ\"}")
                                   << std::optional(BodyType::JSON) << QByteArray("POST")
                                   << QByteArray("{\"b\":1,\"a\":1500.0,\"s\":\"\xc3\xb1\"}")
                                   << QByteArray("application/json; charset=utf-8");
        QTest::newRow("json from params")
            << ApiCallType::POST << ApiKeyValues() << ApiKeyValues{{"n", 2}} << noText
            << std::optional(BodyType::JSON) << QByteArray("POST") << QByteArray("{\"n\":2}")
            << QByteArray("application/json; charset=utf-8");
        // 9007199254740993 is 2 to the 53rd plus one, which a double cannot hold; going through
        // one would send a number ending in 992. The keys z, a, l must keep the order given, and
        // the null inside the list stays null.
        QTest::newRow("json params keep order and kinds")
            << ApiCallType::PATCH << ApiKeyValues()
            << ApiKeyValues{{"z", Q_INT64_C(9007199254740993)},
                            {"a", 1500.0},
                            {"l", QVariantList{true, QVariant()}}}
            << noText << std::optional(BodyType::JSON) << QByteArray("PATCH")
            << QByteArray("{\"z\":9007199254740993,\"a\":1500.0,\"l\":[true,null]}")
            << QByteArray("application/json; charset=utf-8");
        QTest::newRow("text") << ApiCallType::PUT << ApiKeyValues() << ApiKeyValues()
                              << std::optional<QString>("hola ñ") << std::optional(BodyType::TEXT)
                              << QByteArray("PUT") << QByteArray("hola \xc3\xb1")
                              << QByteArray("text/plain; charset=utf-8");
        // Form encoding writes a blank as a plus sign. The ampersand in the key and the equals
        // sign in the value are escaped, so the pairs still split in the right places.
        QTest::newRow("form") << ApiCallType::POST << ApiKeyValues()
                              << ApiKeyValues{{"a", QStringLiteral("x y")},
                                              {"b&", QStringLiteral("=1")},
                                              {"c", QVariant()}}
                              << noText << std::optional(BodyType::X_WWW_FORM_URL_ENCODED)
                              << QByteArray("POST") << QByteArray("a=x+y&b%26=%3D1&c=null")
                              << QByteArray("application/x-www-form-urlencoded; charset=utf-8");
        // The caller's type wins over the one the body type implies and only gains a charset. The
        // name is matched in any letter case, otherwise a second Content-Type would be added.
        QTest::newRow("caller content-type in lower case is kept")
            << ApiCallType::POST
            << ApiKeyValues{{"content-type", QStringLiteral("application/vnd.custom+json")}} << ApiKeyValues()
            << std::optional<QString>("{}") << std::optional(BodyType::JSON) << QByteArray("POST")
            << QByteArray("{}") << QByteArray("application/vnd.custom+json; charset=utf-8");
        // In ISO-8859-1 the ñ is the single byte F1, not the two bytes of UTF-8, so the header's
        // charset must steer the encoding.
        QTest::newRow("caller charset encodes the body")
            << ApiCallType::POST
            << ApiKeyValues{{"Content-Type", QStringLiteral("text/plain; charset=iso-8859-1")}}
            << ApiKeyValues() << std::optional<QString>("ñ") << std::optional(BodyType::TEXT)
            << QByteArray("POST") << QByteArray("\xf1") << QByteArray("text/plain; charset=iso-8859-1");
        // Without a body type both the text and the parameters are left out, and no Content-Type
        // is sent.
        QTest::newRow("no body type sends no body")
            << ApiCallType::POST << ApiKeyValues() << ApiKeyValues{{"n", 2}}
            << std::optional<QString>("ignored") << std::optional<BodyType>() << QByteArray("POST")
            << QByteArray() << QByteArray();
    }
    void bodies()
    {
        QFETCH(ApiCallType, type);
        QFETCH(ApiKeyValues, headers);
        QFETCH(ApiKeyValues, params);
        QFETCH(std::optional<QString>, body);
        QFETCH(std::optional<BodyType>, bodyType);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, sentBody);
        QFETCH(QByteArray, contentType);

        LoopbackServer server;
        server.setDefaultReply(velmora::test::reply(201, "[{\"id\":1}]"));
        const ApiCallResponse response =
            call(*m_api, server.baseUrl() + "/rest/v1/T", type, headers, params, body, bodyType);
        QCOMPARE(response.statusCode, 201);
        const RecordedRequest request = server.lastRequest();
        QCOMPARE(request.method, method);
        // The parameters of these rows belong to the body and must not leak into the address, even
        // in the row that sends no body.
        QCOMPARE(request.target, QByteArray("/rest/v1/T"));
        QCOMPARE(request.body, sentBody);
        // Counts the headers by hand, because a lookup by name could hide a duplicate. Rows that
        // expect an empty type require that none is sent at all.
        int contentTypes = 0;
        for (const auto &h : request.headers)
            contentTypes += h.first.compare("content-type", Qt::CaseInsensitive) == 0;
        QCOMPARE(contentTypes, contentType.isEmpty() ? 0 : 1);
        QCOMPARE(request.header("Content-Type"), contentType);
    }

    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        // Tells whether the body was read as JSON. It is separate from succeeded, which follows
        // the status: a 200 may lack a JSON body and a 409 may have one.
        QTest::addColumn<bool>("hasBody");
        QTest::addColumn<QByteArray>("bodyJson");
        QTest::addColumn<bool>("succeeded");

        QTest::newRow("201 with an empty body")
            << 201 << QByteArray() << QByteArray("application/json") << false << QByteArray() << true;
        QTest::newRow("409 with an error object")
            << 409
            << QByteArray("{\"code\":\"23505\",\"message\":\"duplicate key value violates unique constraint "
                          "\\\"category_name_uq\\\"\"}")
            << QByteArray("application/json; charset=utf-8") << true
            << QByteArray("{\"code\":\"23505\",\"message\":\"duplicate key value violates unique constraint "
                          "\\\"category_name_uq\\\"\"}")
            << false;
        QTest::newRow("200 not json") << 200 << QByteArray("<html>ok</html>") << QByteArray("text/html")
                                      << false << QByteArray() << true;
        // This row and the next mark the upper edge of success: 299 is inside, 300 is outside,
        // with the same body in both.
        QTest::newRow("299 is success")
            << 299 << QByteArray("[]") << QByteArray("application/json") << true << QByteArray("[]") << true;
        QTest::newRow("300 is not") << 300 << QByteArray("[]") << QByteArray("application/json") << true
                                    << QByteArray("[]") << false;
        QTest::newRow("utf-8 charset")
            << 200 << QByteArray("[\"\xc3\xb1\"]") << QByteArray("application/json; charset=utf-8") << true
            << QByteArray("[\"\xc3\xb1\"]") << true;
        QTest::newRow("no charset reads utf-8")
            << 200 << QByteArray("[\"\xc3\xb1\"]") << QByteArray("application/json") << true
            << QByteArray("[\"\xc3\xb1\"]") << true;
        // A lone F1 is not valid UTF-8. With no charset named, the reader falls back to Latin-1,
        // gets ñ, and the compact text writes it as C3 B1.
        QTest::newRow("no charset and not utf-8 reads latin-1")
            << 200 << QByteArray("[\"\xf1\"]") << QByteArray("application/json") << true
            << QByteArray("[\"\xc3\xb1\"]") << true;
        // The named charset wins even though the bytes are valid UTF-8: C3 and B1 become two
        // characters, which take four bytes when written back.
        QTest::newRow("latin-1 charset")
            << 200 << QByteArray("[\"\xc3\xb1\"]") << QByteArray("application/json; charset=ISO-8859-1")
            << true << QByteArray("[\"\xc3\x83\xc2\xb1\"]") << true;
        QTest::newRow("unknown charset reads latin-1")
            << 200 << QByteArray("[\"\xf1\"]") << QByteArray("application/json; charset=x-unknown") << true
            << QByteArray("[\"\xc3\xb1\"]") << true;
        // FF cannot occur in UTF-8. Since the charset is named, there is no fall back to Latin-1
        // as in the row without one; the body is dropped and the call still counts as a success.
        QTest::newRow("malformed utf-8 gives no body")
            << 200 << QByteArray("[\"\xff\"]") << QByteArray("application/json; charset=utf-8") << false
            << QByteArray() << true;
        QTest::newRow("64-bit integers exact")
            << 200 << QByteArray("[{\"cuit\":9007199254740993}]") << QByteArray("application/json") << true
            << QByteArray("[{\"cuit\":9007199254740993}]") << true;
        QTest::newRow("500 keeps its status")
            << 500 << QByteArray("oops") << QByteArray("text/plain") << false << QByteArray() << false;
    }
    void answers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(bool, hasBody);
        QFETCH(QByteArray, bodyJson);
        QFETCH(bool, succeeded);

        LoopbackServer server;
        ScriptedReply reply = velmora::test::reply(status, body);
        // Replaces the content type of the ready-made reply, since the charset in it decides how
        // the body is decoded.
        reply.contentType = contentType;
        server.setDefaultReply(reply);
        const ApiCallResponse response = call(*m_api, server.baseUrl() + "/rest/v1/T", ApiCallType::POST, {},
                                              {}, QStringLiteral("{}"), BodyType::JSON);
        QCOMPARE(response.statusCode, status);
        QCOMPARE(response.succeeded(), succeeded);
        QCOMPARE(response.hasJsonBody(), hasBody);
        // Holds for the 409 and 500 rows too: a failure name is for calls that got no answer,
        // while an HTTP error is told by its status alone.
        QCOMPARE(QString::fromLatin1(apiFailureName(response.failure)), QStringLiteral("none"));
        QCOMPARE(response.orderedBody().has_value(), hasBody);
        // The ordered body is empty in the other rows and must not be dereferenced there.
        if (hasBody) {
            // QJsonObject sorts its keys, so this comparison needs rows whose keys are already in
            // alphabetical order, as code and message are.
            QCOMPARE(OrderedJson::fromQJsonValue(response.jsonBody).toCompactJson(), bodyJson);
            QCOMPARE(response.orderedBody()->toCompactJson(), bodyJson);
        }
    }

    // Message, code and amount are deliberately out of alphabetical order. Only orderedBody can
    // give them back this way, so jsonBody is checked by looking up a key instead.
    void answerKeepsTheBackendsKeyOrder()
    {
        const auto response = ApiCallResponse::fromHttpResponse(
            400, "{\"message\":\"m\",\"code\":\"P0001\",\"amount\":1500.0}", "application/json");
        QCOMPARE(response.statusCode, 400);
        QVERIFY(response.orderedBody());
        QCOMPARE(response.orderedBody()->toCompactJson(),
                 QByteArray("{\"message\":\"m\",\"code\":\"P0001\",\"amount\":1500.0}"));
        QCOMPARE(response.jsonBody.toObject().value("code").toString(), QStringLiteral("P0001"));
    }

    void bigIntegerReadsExactly()
    {
        const auto response =
            ApiCallResponse::fromHttpResponse(200, "[{\"cuit\":20123456789012345}]", "application/json");
        // The number lies above 2 to the 53rd, where a double would round it to one ending in 344.
        // Reading it with toInteger shows that it was kept as a 64-bit integer.
        QCOMPARE(response.jsonBody.toArray().at(0).toObject().value("cuit").toInteger(),
                 Q_INT64_C(20123456789012345));
    }

    // A list of megabytes is read in parts on several threads and joined; every element must come
    // out as the one reader of the whole text gives it, in order, whatever the parts cut through:
    // texts with commas and brackets, nested lists, escapes, large integers, a part that escapes
    // the plain reader.
    void largeListsReadAsOneReaderReadsThem_data()
    {
        // Each %1 in the element becomes a digit that changes from one element to the next, so
        // neighbours swapped at a seam would show.
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<int>("count");
        QTest::newRow("rows") << QByteArray("{\"client_id\":\"%1\",\"name\":\"Ana, [la] de {Mesa} %1\","
                                            "\"points\":1500.0,\"cuit\":2012345678901%1,\"tags\":[1,[2,3]],"
                                            "\"note\":null}")
                              << 20000;
        // Short elements need a high count to pass the size check: seven characters and a comma,
        // 300000 times, make about 2.4 million bytes.
        QTest::newRow("numbers") << QByteArray("-12.5e%1") << 300000;
        QTest::newRow("escapes") << QByteArray("{\"t\":\"l\\u00ednea \\\"%1\\\"\\n\"}") << 40000;
        // Has commas inside a text and inside nested lists, so cutting at just any comma would
        // break an element apart.
        QTest::newRow("nested") << QByteArray("[[%1,\"a,b\"],{\"x\":[]}]") << 60000;
    }

    void largeListsReadAsOneReaderReadsThem()
    {
        QFETCH(QByteArray, element);
        QFETCH(int, count);
        QByteArray text = "[";
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                text += ',';
            // replace() works in place, so it is given a copy; otherwise the first digit would
            // stay in the template for the remaining elements.
            text += QByteArray(element).replace("%1", QByteArray::number(i % 10));
        }
        text += ']';
        // Guards the point of the test: with a smaller count the text might be read in one piece
        // and the joining would go untested.
        QVERIFY(text.size() > 1024 * 1024);
        // The reference result: the whole text read in one go, which must succeed before the two
        // can be compared.
        const std::optional<OrderedJson> whole = OrderedJson::parse(text);
        QVERIFY(whole);
        const auto response = ApiCallResponse::fromHttpResponse(200, text, "application/json");
        // Checking the count first makes lost or doubled elements easy to tell from elements that
        // were read wrongly.
        QCOMPARE(response.jsonBody.toArray().size(), count);
        QVERIFY(response.jsonBody == whole->toQJsonValue());
    }

    void failuresBeforeAnAnswer_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("failure");
        QTest::newRow("refused port") << "refused"
                                      << "connection-refused";
        QTest::newRow("stalled server") << "stalled"
                                        << "timeout";
        QTest::newRow("connection dropped") << "dropped"
                                            << "connection-closed";
        QTest::newRow("address that does not parse") << "bad address"
                                                     << "bad-request";
        QTest::newRow("unknown body charset") << "bad charset"
                                              << "bad-request";
        QTest::newRow("params with no json form") << "bad params"
                                                  << "bad-request";
    }
    void failuresBeforeAnAnswer()
    {
        QFETCH(QString, kind);
        QFETCH(QString, failure);
        // Built for all rows, though some replace the address and never reach it. The default text
        // body serves every kind except the one that clears it.
        LoopbackServer server;
        QString url = server.baseUrl() + "/rest/v1/T";
        ApiKeyValues headers;
        ApiKeyValues params;
        std::optional<QString> body = QStringLiteral("{}");
        if (kind == "refused") {
            // Port 0 lets the system pick a free port. Once the probe closes, nothing listens
            // there, so the connection is refused at once rather than timing out.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            url = QStringLiteral("http://127.0.0.1:%1/x").arg(probe.serverPort());
            probe.close();
        } else if (kind == "stalled") {
            // The limit of 300 ms is far below the reply's delay of 10000, so the timeout has to
            // end the call. It is set on this row's own manager.
            m_api->setTransferTimeout(std::chrono::milliseconds(300));
            server.setDefaultReply(velmora::test::reply(200, "[]", 10000));
        } else if (kind == "dropped") {
            ScriptedReply reply;
            reply.closeWithoutAnswer = true;
            server.setDefaultReply(reply);
        } else if (kind == "bad address") {
            // Has a scheme but no host, so there is nowhere to connect to.
            url = QStringLiteral("http://");
        } else if (kind == "bad charset") {
            // The text cannot be encoded in a charset nobody knows, so the call fails as a bad
            // request instead of sending some other encoding.
            headers = {{"Content-Type", QStringLiteral("text/plain; charset=no-such-charset")}};
        } else if (kind == "bad params") {
            // With the text cleared, the JSON body must come from the parameters, and an uploaded
            // file cannot be written as JSON.
            body.reset();
            params = {{"file", QVariant::fromValue(CvUploadedFile(QStringLiteral("a.png"), "x"))}};
        }
        ApiCallResponse response;
        // Failures must come back as a response, not as an exception. Catching here turns a stray
        // one into a failure of this row.
        try {
            response = call(*m_api, url, ApiCallType::POST, headers, params, body, BodyType::JSON);
        } catch (...) {
            QFAIL("an exception reached the caller");
        }
        // A status of -1 stands for no HTTP answer; the reason is then found in the failure name.
        QCOMPARE(response.statusCode, -1);
        QVERIFY(!response.hasJsonBody());
        QVERIFY(!response.succeeded());
        QCOMPARE(QString::fromLatin1(apiFailureName(response.failure)), failure);
    }

    void addressWithoutSchemeGoesOverTls()
    {
        // Sent to "https://127.0.0.1:<port>", the plain loopback server sees a TLS handshake,
        // never an HTTP request, and the call ends without an answer.
        m_api->setTransferTimeout(std::chrono::milliseconds(500));
        LoopbackServer server;
        server.setDefaultReply(velmora::test::reply(200, "[]"));
        // The address is put together by hand because baseUrl() would already bring a scheme.
        const auto response =
            call(*m_api, QStringLiteral("127.0.0.1:%1/rest/v1/T").arg(server.port()), ApiCallType::GET);
        QCOMPARE(response.statusCode, -1);
        // An empty record rules out plain HTTP: had the request gone out unencrypted, the server
        // would have recorded it and answered 200.
        QVERIFY(server.requests().isEmpty());
    }

    void multipartTwoFilesUnderOneField()
    {
        LoopbackServer server;
        server.setDefaultReply(velmora::test::reply(200, "{\"Key\":\"AppData/x\"}"));
        // The length is spelled out because the data holds a zero byte, at which a plain C string
        // would end.
        const CvUploadedFile first(QStringLiteral("logo.png"), QByteArray("\x89PNG\0\xff", 6));
        // The name has quotes and the content has a line break followed by two dashes, the way a
        // delimiter begins, so both naming and framing are put to the test.
        const CvUploadedFile second(QStringLiteral("menu \"v2\".pdf"), QByteArray("%PDF-1.4\r\n--x"));
        const CvUploadedFile third(QStringLiteral("notes.unknownext"), QByteArray("n"));
        // A list under one key yields one part per file, all with the same field name; a single
        // file needs no list.
        const ApiKeyValues params{
            {"files", QVariantList{QVariant::fromValue(first), QVariant::fromValue(second)}},
            {"folder", QStringLiteral("logos")},
            {"extra", QVariant::fromValue(third)}};
        ApiKeyValues headers{{"Authorization", QStringLiteral("Bearer t")}};
        const auto response = call(*m_api, server.baseUrl() + "/storage/v1/object/AppData/x",
                                   ApiCallType::POST, headers, params, std::nullopt, BodyType::MULTIPART);
        QCOMPARE(response.statusCode, 200);
        const RecordedRequest request = server.lastRequest();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer t"));
        // Only the start is compared, since the boundary itself is not fixed; multipartParts reads
        // it from this header.
        QVERIFY2(request.header("Content-Type").startsWith("multipart/form-data; boundary="),
                 request.header("Content-Type"));

        const QList<Part> parts = multipartParts(request);
        // Text fields come before files: folder is given second but arrives first. The files keep
        // the order of the parameters, the two under files and then extra.
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts.at(0).header("Content-Disposition"), QByteArray("form-data; name=\"folder\""));
        QCOMPARE(parts.at(0).body, QByteArray("logos"));
        QCOMPARE(parts.at(1).header("Content-Disposition"),
                 QByteArray("form-data; name=\"files\"; filename=\"logo.png\""));
        QCOMPARE(parts.at(1).header("Content-Type"), QByteArray("image/png"));
        QCOMPARE(parts.at(1).body, first.bytes);
        // Quotes in the file name are sent as %22, so they cannot end the quoted filename early.
        QCOMPARE(parts.at(2).header("Content-Disposition"),
                 QByteArray("form-data; name=\"files\"; filename=\"menu %22v2%22.pdf\""));
        QCOMPARE(parts.at(2).header("Content-Type"), QByteArray("application/pdf"));
        QCOMPARE(parts.at(2).body, second.bytes);
        QCOMPARE(parts.at(3).header("Content-Disposition"),
                 QByteArray("form-data; name=\"extra\"; filename=\"notes.unknownext\""));
        // The extension is unknown, so no type is guessed and the part carries no Content-Type.
        QCOMPARE(parts.at(3).header("Content-Type"), QByteArray());
        QCOMPARE(parts.at(3).body, QByteArray("n"));
    }

    void createBodyAddsContentTypeOnce_data()
    {
        QTest::addColumn<ApiKeyValues>("headers");
        QTest::addColumn<std::optional<BodyType>>("bodyType");
        QTest::addColumn<ApiKeyValues>("expected");
        QTest::newRow("json added") << ApiKeyValues{{"apikey", QStringLiteral("k")}}
                                    << std::optional(BodyType::JSON)
                                    << ApiKeyValues{{"apikey", QStringLiteral("k")},
                                                    {"Content-Type", QStringLiteral("application/json")}};
        // At this stage the type has no boundary yet, just as the JSON row has no charset; the
        // requests recorded in the other tests carry both.
        QTest::newRow("multipart added")
            << ApiKeyValues() << std::optional(BodyType::MULTIPART)
            << ApiKeyValues{{"Content-Type", QStringLiteral("multipart/form-data")}};
        // The caller's header is left alone, in name and value, although the body type would call
        // for plain text.
        QTest::newRow("any case kept")
            << ApiKeyValues{{"CONTENT-TYPE", QStringLiteral("x/y")}} << std::optional(BodyType::TEXT)
            << ApiKeyValues{{"CONTENT-TYPE", QStringLiteral("x/y")}};
        QTest::newRow("no body type adds none")
            << ApiKeyValues() << std::optional<BodyType>() << ApiKeyValues();
    }
    void createBodyAddsContentTypeOnce()
    {
        QFETCH(ApiKeyValues, headers);
        QFETCH(std::optional<BodyType>, bodyType);
        QFETCH(ApiKeyValues, expected);
        // Fills in the caller's headers in place, so the test looks at headers afterwards and
        // ignores the returned body.
        ApiManager::createBody(headers, {}, QStringLiteral("x"), bodyType);
        QCOMPARE(headers, expected);
    }

    void callsRunTogether()
    {
        LoopbackServer server;
        // The 300 ms delay keeps each request open long enough to overlap with the others.
        server.setDefaultReply(velmora::test::reply(200, "[]", 300));
        const QList<int> statuses = velmora::test::runSync(threeAtOnce(*m_api, server.baseUrl() + "/x"));
        QCOMPARE(statuses, QList<int>({200, 200, 200}));
        // This is the real check: calls made one after another would give the same three statuses,
        // but never more than one open at a time.
        QCOMPARE(server.maxConcurrent(), 3);
    }

    void pagingParamsText_data()
    {
        QTest::addColumn<QVariant>("lastResponse");
        QTest::addColumn<QString>("text");
        // A missing response prints as null, and the comma before the closing bracket belongs to
        // the expected text.
        QTest::newRow("none") << QVariant()
                              << "PagingParams(nextPageNumber: 2, numItems: 30, lastResponse: null,)";
        QTest::newRow("json rows")
            << QVariant(QJsonValue(QJsonArray{QJsonObject{{"id", 1}}}))
            << "PagingParams(nextPageNumber: 2, numItems: 30, lastResponse: [{\"id\":1}],)";
        // A response inside the parameters prints in its own text form, with its JSON body in
        // compact form.
        QTest::newRow("response") << QVariant::fromValue(ApiCallResponse(QJsonArray(), 200))
                                  << "PagingParams(nextPageNumber: 2, numItems: 30, lastResponse: "
                                     "ApiCallResponse(statusCode: 200, jsonBody: []),)";
    }
    void pagingParamsText()
    {
        QFETCH(QVariant, lastResponse);
        QFETCH(QString, text);
        QCOMPARE(ApiPagingParams(2, 30, lastResponse).toString(), text);
    }

    void enumTextForms()
    {
        QCOMPARE(apiCallTypeName(ApiCallType::PATCH), QStringLiteral("ApiCallType.PATCH"));
        QCOMPARE(bodyTypeName(BodyType::X_WWW_FORM_URL_ENCODED),
                 QStringLiteral("BodyType.X_WWW_FORM_URL_ENCODED"));
        // No body type prints as the bare word null, without the type name in front.
        QCOMPARE(bodyTypeName(std::nullopt), QStringLiteral("null"));
    }

private:
    // Set only between init and cleanup, so the test bodies may dereference it without a check.
    std::unique_ptr<ApiManager> m_api;
};

VELMORA_TEST(TestApiManager)
#include "tst_api_manager.moc"
