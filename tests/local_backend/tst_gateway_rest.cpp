// The REST interface of the stand-in against the small test schema: filters, ordering, paging,
// writes, function calls, error answers, keys and tokens.
#include "jwt.h"
#include "refusal_words.h"
#include "support/test_main.h"
#include "test_backend.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>
#include <QUrl>

using velmora::test::BackendReply;
using velmora::test::TestBackend;

namespace {

// The shared instance is handed out as const, so a test can send requests and read the settings
// but cannot change what later tests get. Each helper and test reaches the server through this one
// function.
const TestBackend &backend()
{
    return TestBackend::instance();
}

// Keeps the order of the rows, so a comparison also checks sorting. A row without "code" adds an
// empty string instead of being dropped. An answer that is not an array, such as an error object,
// gives an empty list, which is why the callers check the status first: otherwise a failed request
// would pass where no rows are expected.
QStringList codesOf(const BackendReply &reply)
{
    QStringList codes;
    for (const auto &row : reply.json().array())
        codes << row.toObject().value(QStringLiteral("code")).toString();
    return codes;
}

// The value of an Authorization header, with the one blank after the scheme. An empty token would
// give "Bearer ", which the interface reads as signed out and not as an error.
QByteArray bearer(const QString &token)
{
    return "Bearer " + token.toUtf8();
}

// The secret is a parameter so that a test can sign with the server's own secret or with another
// one. The claims are given as JSON text and parsed into an ordered object, which keeps them in
// the order written. Malformed text makes the parser throw, so the claims must be complete JSON
// once the expiry number has been joined in.
QString signedToken(const std::string &secret, const QByteArray &claims)
{
    return QString::fromStdString(
        gateway::Jwt(secret).sign(nlohmann::ordered_json::parse(claims.toStdString())));
}

// Reads the whole statement log anew at each call, so two calls can be compared by their number of
// lines. A log that cannot be opened gives an empty list, which the caller notices because its
// expected count is above zero. Skipping empty parts drops the piece after the last line break,
// which would otherwise count as a statement.
QStringList statementLines()
{
    QFile log(backend().dataDir + QStringLiteral("/statements.log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// Qt Test runs the slots in the order they are declared and calls a slot whose name ends in _data
// first, then its partner once for each row. All tests talk to the same database, so the reading
// tests rely on gw_items keeping its seven rows; the tests that write use gw_notes and remove the
// rows they managed to store.
class TestGatewayRest final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before the other slots, and a failure here skips them all. A missing
    // server is thus reported once, with its reason, and not as a failure of each request.
    void initTestCase()
    {
        QVERIFY2(backend().isValid(), "the local_backend fixture did not leave a status file");
    }

    // Each row holds a query string, already percent-encoded, and the codes it must find. In id
    // order the table holds A1, B2, G3, Q4, S5, P6, H7. Q4 is the row with nulls: it has no price
    // and its active is neither true nor false. A new row in gw_items would change many of the
    // expected lists.
    void filters_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("codes");
        // The codes column is a QStringList, so the order counts too: filters() sorts by id, and
        // the lists must be written in that order and not by letter.
        QTest::newRow("eq") << "code=eq.A1" << QStringList{"A1"};
        QTest::newRow("neq and eq") << "code=neq.A1&parent_id=eq.1" << QStringList{"B2"};
        QTest::newRow("gt") << "qty=gt.4" << QStringList{"G3", "P6", "H7"};
        QTest::newRow("gte") << "qty=gte.5" << QStringList{"G3", "P6", "H7"};
        QTest::newRow("lt") << "qty=lt.0" << QStringList{"Q4"};
        // Together with the lt row above this tests the boundary: qty below 0 finds only Q4, and
        // allowing 0 adds B2, whose qty is exactly 0.
        QTest::newRow("lte") << "qty=lte.0" << QStringList{"B2", "Q4"};
        QTest::newRow("eq zero") << "qty=eq.0" << QStringList{"B2"};
        QTest::newRow("like is case sensitive") << "name=like.*a" << QStringList{"A1", "B2", "G3"};
        QTest::newRow("ilike") << "name=ilike.*ALPHA*" << QStringList{"A1"};
        QTest::newRow("ilike with quotes") << "name=ilike.*%22q%22*" << QStringList{"Q4"};
        QTest::newRow("is null") << "price=is.null" << QStringList{"Q4"};
        QTest::newRow("not is null and is false")
            << "price=not.is.null&active=is.false" << QStringList{"B2", "P6"};
        QTest::newRow("is true") << "active=is.true" << QStringList{"A1", "G3", "S5", "H7"};
        // In SQL, IS NOT TRUE holds for null as well as for false, so Q4 with its null stays in. A
        // plain comparison with true, negated, would give null for Q4 and lose it.
        QTest::newRow("not is true keeps null") << "active=not.is.true" << QStringList{"B2", "Q4", "P6"};
        QTest::newRow("in") << "code=in.(A1,Q4)" << QStringList{"A1", "Q4"};
        // An empty list is a valid filter that matches nothing and must answer 200 with no rows.
        // SQL itself has no empty IN (), so the list cannot simply be pasted into a statement.
        QTest::newRow("empty in") << "code=in.()" << QStringList{};
        QTest::newRow("not in") << "code=not.in.(A1,B2,G3)" << QStringList{"Q4", "S5", "P6", "H7"};
        // Decoded, this is in.("Gamma, Delta","quote \"q\""). The comma inside the quotes belongs
        // to the value, and a backslash escapes a quote, so the list has two items and not three.
        QTest::newRow("in with quoted values")
            << "name=in.(%22Gamma,%20Delta%22,%22quote%20%5C%22q%5C%22%22)" << QStringList{"G3", "Q4"};
        // Outside a list or a group a comma has no special meaning: the whole rest of the
        // parameter is the value, without quotes around it.
        QTest::newRow("eq with comma") << "name=eq.Gamma,%20Delta" << QStringList{"G3"};
        QTest::newRow("encoded plus") << "name=eq.plus%2Bsign%20%26%20hash%23" << QStringList{"H7"};
        QTest::newRow("plus is a blank") << "name=eq.plus+sign" << QStringList{};
        // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold; it would turn
        // into 9007199254740992 and find nothing. The filter value must therefore never pass
        // through a floating-point number.
        QTest::newRow("64-bit value") << "big=eq.9007199254740993" << QStringList{"A1"};
        QTest::newRow("or") << "or=(code.eq.A1,qty.lt.0)" << QStringList{"A1", "Q4"};
        // The second value decodes to "back\\slash" in quotes, and the doubled backslash stands
        // for one, so it looks for back\slash. Percent-decoding has to come first and the
        // unescaping of the quoted value after it.
        QTest::newRow("or with quoted and escaped values")
            << "or=(name.ilike.%22*gamma,%20delta*%22,name.eq.%22back%5C%5Cslash%22)"
            << QStringList{"G3", "S5"};
        // Parentheses, dots and colons are part of the grammar of a group. Within quotes they are
        // plain characters, so the closing parenthesis after x must not end the group.
        QTest::newRow("or with reserved characters")
            << "or=(name.eq.%22paren%20(x).y:z%22,price.is.null)" << QStringList{"Q4", "P6"};
        // P6 is the only row left out: it has no parent, and its active is false. The not stands
        // between the column and the operator here, whereas for a whole group it stands before the
        // or.
        QTest::newRow("or with not") << "or=(parent_id.not.is.null,active.is.true)"
                                     << QStringList{"A1", "B2", "G3", "Q4", "S5", "H7"};
        // The inner group is a condition of its own: P6 comes from qty above 10, and S5 from being
        // active with qty below 2. Read without the nesting, as three alternatives, it would also
        // return A1, G3 and H7, which are active.
        QTest::newRow("nested and") << "or=(qty.gt.10,and(active.is.true,qty.lt.2))"
                                    << QStringList{"S5", "P6"};
        // The group covers true and null, so its negation leaves just the rows where active is
        // false. Q4, with the null, is out here although "not is true" above keeps it.
        QTest::newRow("negated or") << "not.or=(active.is.true,active.is.null)" << QStringList{"B2", "P6"};
        // Separate parameters are joined by AND. The group alone finds G3, Q4, P6 and H7; the
        // second parameter then removes Q4 (null) and P6 (false).
        QTest::newRow("or and column filter")
            << "or=(qty.gt.4,qty.lt.0)&active=is.true" << QStringList{"G3", "H7"};
    }
    void filters()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, codes);
        // SQL promises no order without ORDER BY, so the sort by id is added for every row; the
        // lists in filters_data() depend on it. The row's query is joined on as it is, already
        // encoded.
        const auto reply =
            backend().send("GET", QStringLiteral("/rest/v1/gw_items?select=code&order=id&") + query);
        QVERIFY2(reply.status == 200, reply.body.constData());
        QCOMPARE(codesOf(reply), codes);
    }

    void kindsAreExact()
    {
        const auto reply = backend().send("GET", QStringLiteral("/rest/v1/gw_items?code=eq.A1"));
        QCOMPARE(reply.status, 200);
        // These two checks look at the raw bytes because parsing would hide the fault they are
        // for: 1500.00 reads as the number 1500 once parsed, and the two decimals of the stored
        // value would be gone without notice.
        QVERIFY2(reply.body.contains("\"big\":9007199254740993"), reply.body.constData());
        QVERIFY2(reply.body.contains("\"price\":1500.00"), reply.body.constData());
        const QJsonObject row = reply.json().array().at(0).toObject();
        // isDouble() and isBool() are true only for a JSON number and a JSON boolean. Values sent
        // as texts, "3" or "true", would fail here.
        QVERIFY(row.value(QStringLiteral("qty")).isDouble());
        QVERIFY(row.value(QStringLiteral("active")).isBool());
        QCOMPARE(row.value(QStringLiteral("code")).toString(), QStringLiteral("A1"));
        QCOMPARE(row.value(QStringLiteral("created_at")).toString(),
                 QStringLiteral("2026-01-02T03:04:05+00:00"));
    }

    // The expected bodies are compared byte by byte, so the names, their order and the separators
    // all count. Between two rows stands a comma, a blank, a line break and a blank, which is how
    // PostgreSQL's json_agg joins records.
    void selectAndOrder_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("alias") << "select=c:code,qty&code=eq.B2" << QByteArray("[{\"c\":\"B2\",\"qty\":0}]");
        QTest::newRow("desc") << "select=code&qty=gt.4&order=qty.desc"
                              << QByteArray(
                                     "[{\"code\":\"P6\"}, \n {\"code\":\"G3\"}, \n {\"code\":\"H7\"}]");
        // PostgreSQL puts nulls first when sorting downwards. Q4 has no price and would come
        // before G3, so the result shows that nullslast reached the statement.
        QTest::newRow("nulls last") << "select=code&parent_id=eq.2&order=price.desc.nullslast"
                                    << QByteArray("[{\"code\":\"G3\"}, \n {\"code\":\"Q4\"}]");
        // False sorts before true, so P6 comes first. G3 and H7 tie on active, and the second key,
        // id downwards, puts H7 before G3.
        QTest::newRow("two keys") << "select=code&qty=gte.5&order=active.asc,id.desc"
                                  << QByteArray(
                                         "[{\"code\":\"P6\"}, \n {\"code\":\"H7\"}, \n {\"code\":\"G3\"}]");
        QTest::newRow("view") << "select=name&id=eq.2" << QByteArray("[{\"name\":\"beta\"}]");
    }
    void selectAndOrder()
    {
        QFETCH(QString, query);
        QFETCH(QByteArray, body);
        // The table is chosen by the row's tag: just the row called "view" reads from
        // gw_item_names. Renaming that row without changing this line would send its query to
        // gw_items instead.
        const QString table = QString::fromLatin1(QTest::currentDataTag()) == QLatin1String("view")
                                  ? QStringLiteral("gw_item_names")
                                  : QStringLiteral("gw_items");
        const auto reply =
            backend().send("GET", QStringLiteral("/rest/v1/") + table + QLatin1Char('?') + query);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, body);
    }

    void paging_data()
    {
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QByteArray>("contentRange");
        QTest::newRow("first page") << QByteArray("0-2") << "" << QStringList{"A1", "B2", "G3"}
                                    << QByteArray("0-2/*");
        QTest::newRow("partial last page")
            << QByteArray("5-9") << "" << QStringList{"P6", "H7"} << QByteArray("5-6/*");
        // With seven rows the last position is 6, so a range from 7 is the first one that is
        // empty. It answers 200 with an empty list and not 416, so a client that pages on until
        // nothing comes gets no error at the end.
        QTest::newRow("just past the end") << QByteArray("7-21") << "" << QStringList{} << QByteArray("*/*");
        QTest::newRow("far past the end")
            << QByteArray("150-164") << "" << QStringList{} << QByteArray("*/*");
        QTest::newRow("dash alone is ignored")
            << QByteArray("-") << "" << QStringList{"A1", "B2", "G3", "Q4", "S5", "P6", "H7"}
            << QByteArray("0-6/*");
        QTest::newRow("open end") << QByteArray("5-") << "" << QStringList{"P6", "H7"} << QByteArray("5-6/*");
        // An offset of 1 and a limit of 2 give the positions 1 and 2, so the header counts from
        // the offset and not from 0.
        QTest::newRow("limit and offset")
            << QByteArray() << "&limit=2&offset=1" << QStringList{"B2", "G3"} << QByteArray("1-2/*");
        QTest::newRow("limit one") << QByteArray() << "&limit=1" << QStringList{"A1"} << QByteArray("0-0/*");
        QTest::newRow("limit zero") << QByteArray() << "&limit=0" << QStringList{} << QByteArray("*/*");
        // Where both are given, the range sets the start and the smaller size wins: "2-5" would
        // allow four rows, the limit allows one, and the answer is position 2 alone.
        QTest::newRow("range with limit")
            << QByteArray("2-5") << "&limit=1" << QStringList{"G3"} << QByteArray("2-2/*");
    }
    void paging()
    {
        QFETCH(QByteArray, range);
        QFETCH(QString, query);
        QFETCH(QStringList, codes);
        QFETCH(QByteArray, contentRange);
        velmora::test::HeaderPairs headers;
        // An empty range means that no Range header is sent at all, which is not the same as
        // sending an empty one. The rows that use limit and offset rely on this.
        if (!range.isEmpty())
            headers.append({"Range", range});
        const auto reply = backend().send(
            "GET", QStringLiteral("/rest/v1/gw_items?select=code&order=id") + query, {}, headers);
        QCOMPARE(reply.status, 200);
        QCOMPARE(codesOf(reply), codes);
        QCOMPARE(reply.headers.value("content-range"), contentRange);
    }

    void exactCount()
    {
        // Asking for the exact count changes two things: the total 7 takes the place of the star,
        // and since two of seven rows are only a part, the status becomes 206. The same kind of
        // range without the count answers 200 in paging().
        const auto reply = backend().send("GET", QStringLiteral("/rest/v1/gw_items?select=code&order=id"), {},
                                          {{"Range", "0-1"}, {"Prefer", "count=exact"}});
        QCOMPARE(reply.status, 206);
        QCOMPARE(reply.headers.value("content-range"), QByteArray("0-1/7"));
    }

    // One story told in steps, each relying on the rows the earlier ones left: w1 to w4 are added,
    // changed and removed again. The titles begin with w so that one pattern finds them all at the
    // end, and the order of the steps cannot be changed freely.
    void writeStatuses()
    {
        const QString table = QStringLiteral("/rest/v1/gw_notes");
        // Without a Prefer header a write answers with its status alone; the new row comes back
        // only on return=representation, as in the next request.
        auto reply = backend().send("POST", table, "{\"title\":\"w1\",\"amount\":1500.0,\"parent_id\":1}");
        QCOMPARE(reply.status, 201);
        QVERIFY(reply.body.isEmpty());

        reply = backend().send("POST", table, "{\"amount\":1500.0,\"title\":\"w2\"}",
                               {{"prefer", "return=representation"}});
        QCOMPARE(reply.status, 201);
        const QJsonObject created = reply.json().array().at(0).toObject();
        QCOMPARE(created.value(QStringLiteral("title")).toString(), QStringLiteral("w2"));
        // toBool(true) returns true when the value is missing or not a boolean, so the check
        // passes only if the row really carries flag as false.
        QCOMPARE(created.value(QStringLiteral("flag")).toBool(true), false); // column default
        // The amount must come back with the decimal it was sent with. A detour through a double
        // would print 1500 and lose it.
        QVERIFY2(reply.body.contains("\"amount\":1500.0"), reply.body.constData());

        // Two rows in one request, with different sets of columns: w3 has no amount, and w4 gives
        // it as a text holding a number, which a number column accepts.
        reply = backend().send("POST", table, "[{\"title\":\"w3\"},{\"title\":\"w4\",\"amount\":\"2.5\"}]",
                               {{"prefer", "return=representation"}});
        QCOMPARE(reply.status, 201);
        QCOMPARE(reply.json().array().size(), 2);

        // Both rows match, so the header counts them as positions 0 to 1. This is where a client
        // can see how many rows a change reached when the body is empty.
        reply = backend().send("PATCH", table + QStringLiteral("?title=in.(w3,w4)"), "{\"flag\":true}");
        QCOMPARE(reply.status, 204);
        QCOMPARE(reply.headers.value("content-range"), QByteArray("0-1/*"));

        reply = backend().send("PATCH", table + QStringLiteral("?title=eq.w1"), "{\"amount\":7}",
                               {{"prefer", "return=representation"}});
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.json().array().at(0).toObject().value(QStringLiteral("amount")).toInt(), 7);

        // A change that matches nothing is no error: with return=representation it is 200 and an
        // empty array, without it 204, as unmatchedWritesAnswerAsHosted() checks.
        reply = backend().send("PATCH", table + QStringLiteral("?title=eq.nobody"), "{\"amount\":7}",
                               {{"prefer", "return=representation"}});
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, QByteArray("[]"));

        reply = backend().send("DELETE", table + QStringLiteral("?title=eq.w1"));
        QCOMPARE(reply.status, 204);
        // w1 is already gone, so the pattern finds w2, w3 and w4. It also clears the table of
        // these titles; they have to be free for the next run, since gw_notes allows a title only
        // once.
        reply = backend().send("DELETE", table + QStringLiteral("?title=like.w*"), {},
                               {{"prefer", "return=representation"}});
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.json().array().size(), 3);
        reply = backend().send("GET", table + QStringLiteral("?title=like.w*"));
        QCOMPARE(reply.body, QByteArray("[]"));
    }

    // The interface itself answers a change or removal that matched no row as done (204), as the
    // hosted one does; refusing such writes is the business schema's rule, in its triggers.
    void unmatchedWritesAnswerAsHosted_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("PATCH") << QByteArray("PATCH") << QByteArray("{\"amount\":7}");
        QTest::newRow("DELETE") << QByteArray("DELETE") << QByteArray();
    }
    // The title matches no note, so neither method changes data, and the rows can run in any order
    // and any number of times.
    void unmatchedWritesAnswerAsHosted()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, body);
        const auto reply =
            backend().send(method, QStringLiteral("/rest/v1/gw_notes?title=eq.nobody-at-all"), body);
        QCOMPARE(reply.status, 204);
        QVERIFY(reply.body.isEmpty());
    }

    // The text "null" is a text like any other: stored in a text column, refused in a number column.
    void nullWordIsText()
    {
        const QString table = QStringLiteral("/rest/v1/gw_notes");
        auto reply = backend().send("POST", table, "{\"title\":\"null\",\"amount\":null}",
                                    {{"prefer", "return=representation"}});
        QCOMPARE(reply.status, 201);
        const QJsonObject row = reply.json().array().at(0).toObject();
        QCOMPARE(row.value(QStringLiteral("title")).toString(), QStringLiteral("null"));
        // isNull() is false for a missing member, so this asks for amount to be in the row with a
        // JSON null. The title and the amount of one request thus show the word and the real null
        // side by side.
        QVERIFY(row.value(QStringLiteral("amount")).isNull());

        // Both texts must be refused in the same way: "null" gets no special treatment and fails
        // like any other word that is not a number. The filter title=eq.null finds the stored row
        // because it too compares with the text.
        for (const QByteArray &body :
             {QByteArray("{\"amount\":\"null\"}"), QByteArray("{\"amount\":\"doce\"}")}) {
            reply = backend().send("PATCH", table + QStringLiteral("?title=eq.null"), body);
            QCOMPARE(reply.status, 400);
            QCOMPARE(reply.json().object().value(QStringLiteral("code")).toString(), QStringLiteral("22P02"));
        }
        // The same rule for a new row and another number column. The refusal stores nothing, so
        // only the row titled "null" is left for the removal below.
        reply = backend().send("POST", table, "{\"title\":\"n2\",\"parent_id\":\"null\"}");
        QCOMPARE(reply.status, 400);
        QCOMPARE(reply.json().object().value(QStringLiteral("code")).toString(), QStringLiteral("22P02"));
        QCOMPARE(backend().send("DELETE", table + QStringLiteral("?title=eq.null")).status, 204);
    }

    // The expected answer is the exact body; an empty one means that calls() does not compare it,
    // either because the row has a check of its own or because the body must be empty.
    void calls_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        // The arguments come in reverse order, so they must be matched by name. The next row
        // leaves p_b out, and 2 becomes 3 through the function's default of 1.
        QTest::newRow("scalar") << "gw_add" << QByteArray("{\"p_b\":5,\"p_a\":2}") << 200 << QByteArray("7");
        QTest::newRow("default argument") << "gw_add" << QByteArray("{\"p_a\":2}") << 200 << QByteArray("3");
        // A function that returns a single record answers with an object, not with an array of
        // one.
        QTest::newRow("composite") << "gw_parent" << QByteArray("{\"p_id\":2}") << 200
                                   << QByteArray("{\"id\":2,\"name\":\"second\"}");
        QTest::newRow("set with array argument")
            << "gw_items_named" << QByteArray("{\"p_pattern\":\"%a%\",\"p_ids\":[2,3]}") << 200
            << QByteArray();
        // The amount arrives as a text and leaves as a number, while p_text keeps the word "null"
        // as a text. The blanks after the colons and the longest name, amount, at the end are how
        // PostgreSQL prints jsonb, which sorts keys by length first.
        QTest::newRow("texts and numbers converted")
            << "gw_echo"
            << QByteArray(
                   "{\"p_text\":\"null\",\"p_amount\":\"1500.5\",\"p_flag\":true,\"p_data\":{\"k\":[1]}}")
            << 200
            << QByteArray("{\"data\": {\"k\": [1]}, \"flag\": true, \"text\": \"null\", \"amount\": 1500.5}");
        QTest::newRow("void") << "gw_nothing" << QByteArray("{}") << 204 << QByteArray();
        // The test instance's login role defaults to SERIALIZABLE.
        QTest::newRow("run READ COMMITTED")
            << "gw_isolation" << QByteArray("{}") << 200 << QByteArray("\"read committed\"");
    }
    void calls()
    {
        QFETCH(QString, function);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        const auto reply = backend().send("POST", QStringLiteral("/rest/v1/rpc/") + function, body);
        QVERIFY2(reply.status == status, reply.body.constData());
        if (!answer.isEmpty())
            QCOMPARE(reply.body, answer);
        // The order of the rows matters here as well: pattern %a% and the ids 2 and 3 must give B2
        // and then G3. The compared list stands in parentheses because the macro would otherwise
        // split it at its commas.
        if (QByteArray(QTest::currentDataTag()) == "set with array argument") {
            QCOMPARE(codesOf(reply), (QStringList{"B2", "G3"}));
        }
        // An answer without content must not announce a type for it, so the header has to be
        // missing altogether.
        if (status == 204) {
            QVERIFY(reply.body.isEmpty());
            QVERIFY(!reply.headers.contains("content-type"));
        }
    }

    // Follows what a request says about its sender down to the SQL function gw_whoami: the user's
    // id and role come from the token, user_role_id from a header of its own. The id is compared
    // with the one the sign-up returned, so it is known to be this user's.
    void claimsAndHeadersReachSql()
    {
        const QJsonObject session = backend().signUp(QStringLiteral("claims")).object();
        const QString token = session.value(QStringLiteral("access_token")).toString();
        QVERIFY(!token.isEmpty());
        auto reply = backend().send("POST", QStringLiteral("/rest/v1/rpc/gw_whoami"), "{}",
                                    {{"Authorization", bearer(token)}, {"user_role_id", "42"}});
        QCOMPARE(reply.status, 200);
        QJsonObject who = reply.json().object();
        QCOMPARE(who.value(QStringLiteral("uid")).toString(),
                 session.value(QStringLiteral("user")).toObject().value(QStringLiteral("id")).toString());
        QCOMPARE(who.value(QStringLiteral("role")).toString(), QStringLiteral("authenticated"));
        QCOMPARE(who.value(QStringLiteral("user_role_id")).toString(), QStringLiteral("42"));

        // What the client sends signed out: "Bearer " with nothing after it.
        reply = backend().send("POST", QStringLiteral("/rest/v1/rpc/gw_whoami"), "{}",
                               {{"Authorization", "Bearer "}});
        QCOMPARE(reply.status, 200);
        who = reply.json().object();
        QCOMPARE(who.value(QStringLiteral("role")).toString(), QStringLiteral("anon"));
        QVERIFY(who.value(QStringLiteral("uid")).isNull());
    }

    // In the details column an empty text means that the answer must hold null, and "*" that the
    // test does not look at it. Codes that begin with PGRST are the interface's own, given before
    // or without a database error; the others are PostgreSQL's error codes.
    void errors_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("details");
        // Said in Spanish, the constraint named as PostgreSQL names it, where the client looks for it.
        QTest::newRow("unique")
            << QByteArray("POST") << "/rest/v1/gw_notes" << QByteArray("{\"title\":\"taken\"}") << 409
            << "23505"
            << "Esos datos ya están registrados y no pueden repetirse (\"gw_notes_title_key\")."
            << "La clave (title)=(taken) ya existe.";
        QTest::newRow("foreign key")
            << QByteArray("POST") << "/rest/v1/gw_notes" << QByteArray("{\"title\":\"fk\",\"parent_id\":99}")
            << 409 << "23503"
            << "Un dato relacionado no existe o se eliminó mientras tanto (\"gw_notes_parent_id_fkey\")."
            << "La clave (parent_id)=(99) no está en \"gw_parents\".";
        // The refusal leaves the shelf in place, so the row can be run again. Unlike the foreign
        // key row above, which has the same code 23503, this one is about removing, and the
        // message also names the table that still points here.
        QTest::newRow("a row still pointed at")
            << QByteArray("DELETE") << "/rest/v1/gw_shelves?id=eq.1" << QByteArray() << 409 << "23503"
            << "No se puede eliminar porque otros datos todavía lo usan (\"gw_boxes_shelf_fk\" on table "
               "\"gw_boxes\")."
            << "La clave (id)=(1) todavía se usa en \"gw_boxes\".";
        // Conflicts with other requests keep the hosted interface's status; their details name
        // server processes and transactions, nothing a person can act on.
        const struct {
            const char *name;
            const char *code;
            const char *message;
        } conflicts[] = {
            {"a deadlock", "40P01",
             "Otra operación usaba los mismos datos al mismo tiempo y esta se canceló; vuelve a intentarlo."},
            {"a serialization failure", "40001",
             "Otra operación cambió los mismos datos al mismo tiempo y esta se canceló; vuelve a "
             "intentarlo."},
            {"a row another request holds", "55P03",
             "Otra operación está modificando estos datos en este momento; vuelve a intentarlo en unos "
             "segundos."},
        };
        // The function raises the error code it is given, so these failures can be tested without
        // staging two requests that really collide. The empty details mean null here: whatever
        // PostgreSQL adds is left out.
        for (const auto &conflict : conflicts)
            QTest::newRow(conflict.name) << QByteArray("POST") << "/rest/v1/rpc/gw_fail_as"
                                         << "{\"p_code\":\"" + QByteArray(conflict.code) + "\"}" << 500
                                         << conflict.code << QString::fromUtf8(conflict.message) << "";
        // An anonymous statement may run 3 s.
        QTest::newRow("a statement out of time")
            << QByteArray("POST") << "/rest/v1/rpc/gw_sleep" << QByteArray("{\"p_seconds\":4}") << 500
            << "57014"
            << "La operación tardó más de lo permitido y se canceló; vuelve a intentarlo en unos momentos."
            << "";
        QTest::newRow("raised") << QByteArray("POST") << "/rest/v1/rpc/gw_fail"
                                << QByteArray("{\"p_message\":\"No se puede cobrar: caja cerrada\"}") << 400
                                << "P0001"
                                << "No se puede cobrar: caja cerrada"
                                << "detalle";
        QTest::newRow("not null")
            << QByteArray("POST") << "/rest/v1/gw_notes" << QByteArray("{\"amount\":1}") << 400 << "23502"
            << "null value in column \"title\" of relation \"gw_notes\" violates not-null constraint"
            << "*";
        QTest::newRow("bad value") << QByteArray("GET") << "/rest/v1/gw_items?qty=eq.abc" << QByteArray()
                                   << 400 << "22P02"
                                   << "No es un número válido: «abc»."
                                   << "";
        QTest::newRow("unknown table")
            << QByteArray("GET") << "/rest/v1/gw_missing" << QByteArray() << 404 << "42P01"
            << "relation \"public.gw_missing\" does not exist"
            << "";
        QTest::newRow("unknown column")
            << QByteArray("GET") << "/rest/v1/gw_items?colour=eq.red" << QByteArray() << 400 << "42703"
            << "column gw_items.colour does not exist"
            << "";
        QTest::newRow("unknown operator")
            << QByteArray("GET") << "/rest/v1/gw_items?qty=between.1" << QByteArray() << 400 << "PGRST100"
            << "failed to parse filter (between.1)"
            << "*";
        QTest::newRow("unknown body column")
            << QByteArray("POST") << "/rest/v1/gw_notes" << QByteArray("{\"title\":\"x\",\"colour\":\"red\"}")
            << 400 << "PGRST204"
            << "Could not find the 'colour' column of 'gw_notes' in the schema cache"
            << "";
        QTest::newRow("bad json") << QByteArray("POST") << "/rest/v1/gw_notes" << QByteArray("{\"title\":")
                                  << 400 << "PGRST102"
                                  << "Empty or invalid json"
                                  << "";
        QTest::newRow("unknown function")
            << QByteArray("POST") << "/rest/v1/rpc/gw_nope" << QByteArray("{\"p_a\":1}") << 404 << "PGRST202"
            << "Could not find the function public.gw_nope(p_a) in the schema cache"
            << "*";
        // gw_add exists, but not with an argument p_c. A function is looked up by its name
        // together with its argument names, so the answer is the same 404 as for an unknown
        // function, and it lists the names that were sent.
        QTest::newRow("unknown argument")
            << QByteArray("POST") << "/rest/v1/rpc/gw_add" << QByteArray("{\"p_a\":1,\"p_c\":2}") << 404
            << "PGRST202"
            << "Could not find the function public.gw_add(p_a, p_c) in the schema cache"
            << "*";
        // Refused with 401 because nobody is signed in, and signing in might help. With a user's
        // token the same database code becomes 403, see privilegeErrorWithUserTokenIs403().
        QTest::newRow("anonymous without grant")
            << QByteArray("GET") << "/rest/v1/gw_private" << QByteArray() << 401 << "42501"
            << "permission denied for table gw_private"
            << "";
    }
    void errors()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, details);
        const auto reply = backend().send(method, path, body);
        QVERIFY2(reply.status == status, reply.body.constData());
        const QJsonObject error = reply.json().object();
        // QJsonObject returns its keys sorted, so the list is in alphabetical order. All four
        // members have to be there, even when their value is null, and no others.
        QCOMPARE(error.keys(), (QStringList{"code", "details", "hint", "message"}));
        QCOMPARE(error.value(QStringLiteral("code")).toString(), code);
        QCOMPARE(error.value(QStringLiteral("message")).toString(), message);
        // The code and the message have been checked by now; only the text of the details is left
        // open for these rows.
        if (details == QLatin1String("*"))
            return;
        if (details.isEmpty())
            QVERIFY(error.value(QStringLiteral("details")).isNull());
        else
            QCOMPARE(error.value(QStringLiteral("details")).toString(), details);
    }

    // A value the database refuses as such (out of its type's range, not of its type, too large
    // for an index) is the request's fault: 400, with the database's code and a Spanish message
    // the client can show, never PostgreSQL's English words or a 500.
    void valueRefusalsInSpanish_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("details"); // empty: none

        // Shared by the rows about 32-bit integers, from -2^31 to 2^31 - 1, with dots between the
        // thousands as Spanish writes them. The 64-bit row below has other limits, so the details
        // must follow the type of the column.
        const QString intRange =
            QStringLiteral("Admite números enteros entre -2.147.483.648 y 2.147.483.647.");
        QTest::newRow("an integer beyond its type")
            << QByteArray("GET") << "/rest/v1/gw_items?qty=eq.99999999999" << QByteArray() << "22003"
            << "Un número está fuera del rango que se puede guardar." << intRange;
        // 3000000000 is above 2147483647, so it fails as the function's argument and not as a
        // column value; the words must be the same either way.
        QTest::newRow("a function's integer beyond its type")
            << QByteArray("POST") << "/rest/v1/rpc/gw_add" << QByteArray("{\"p_a\":3000000000}") << "22003"
            << "Un número está fuera del rango que se puede guardar." << intRange;
        QTest::newRow("a 64-bit integer beyond its type")
            << QByteArray("GET") << "/rest/v1/gw_items?big=eq.99999999999999999999" << QByteArray() << "22003"
            << "Un número está fuera del rango que se puede guardar."
            << "Admite números enteros entre -9.223.372.036.854.775.808 y 9.223.372.036.854.775.807.";
        QTest::newRow("a word as an amount")
            << QByteArray("POST") << "/rest/v1/rpc/gw_echo"
            << QByteArray("{\"p_text\":\"x\",\"p_amount\":\"quinientos\",\"p_flag\":true,\"p_data\":null}")
            << "22P02"
            << "No es un número válido: «quinientos»."
            << "";
        // Of a hundred letters forty are shown, then an ellipsis inside the quotation marks. The
        // message thus stays short whatever was sent.
        QTest::newRow("a long word is cut")
            << QByteArray("GET") << "/rest/v1/gw_items?qty=eq." + QString(100, u'x') << QByteArray()
            << "22P02"
            << "No es un número válido: «" + QString(40, u'x') + "…»."
            << "";
        QTest::newRow("a word as a yes or no")
            << QByteArray("GET") << "/rest/v1/gw_items?active=eq.quizas" << QByteArray() << "22P02"
            << "No es un valor de sí o no válido: «quizas»."
            << "";
        QTest::newRow("a word as a moment")
            << QByteArray("GET") << "/rest/v1/gw_items?created_at=eq.ayer" << QByteArray() << "22007"
            << "No es una fecha u hora válida: «ayer»."
            << "";
        // This text has the form of a date, but there is no month 13, so PostgreSQL gives 22008
        // where a plain word gives 22007. The code is passed on as it is, and the sentence is the
        // same for both.
        QTest::newRow("a day that does not exist")
            << QByteArray("GET") << "/rest/v1/gw_items?created_at=eq.2026-13-45" << QByteArray() << "22008"
            << "No es una fecha u hora válida: «2026-13-45»."
            << "";
        // Letters that do not compress, so that the index entry stays larger than a page allows.
        QString title;
        // One of 26 letters carries about 4.7 bits, so 20000 random ones cannot be packed into
        // much less than 11700 bytes. That is more than a whole 8 KB page, while a repeated letter
        // would shrink to almost nothing and be stored.
        for (int i = 0; i < 20000; ++i)
            title += QChar(u'a' + QRandomGenerator::global()->bounded(26));
        QTest::newRow("a title too large for its index")
            << QByteArray("POST") << "/rest/v1/gw_notes"
            << QJsonDocument(QJsonObject{{QStringLiteral("title"), title}}).toJson(QJsonDocument::Compact)
            << "54000"
            << "Un valor es demasiado largo para guardarse."
            << "";
    }
    void valueRefusalsInSpanish()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, details);
        const auto reply = backend().send(method, path, body);
        // The status is the same for all rows, so it has no column. The body is cut to 300 bytes
        // just for the failure report.
        QVERIFY2(reply.status == 400, reply.body.left(300).constData());
        const QJsonObject error = reply.json().object();
        QCOMPARE(error.keys(), (QStringList{"code", "details", "hint", "message"}));
        QCOMPARE(error.value(QStringLiteral("code")).toString(), code);
        QCOMPARE(error.value(QStringLiteral("message")).toString(), message);
        if (details.isEmpty())
            QVERIFY(error.value(QStringLiteral("details")).isNull());
        else
            QCOMPARE(error.value(QStringLiteral("details")).toString(), details);
        QVERIFY(error.value(QStringLiteral("hint")).isNull());
    }

    // The business schema's refusals as PostgreSQL words them, and what the client reads of them:
    // the rows named as a person names them, the constraint (and for a row still pointed at, the
    // table that points at it) where the client finds its own words for the refusal.
    void refusalWordsOfTheSchema_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("detail"); // empty: none
        QTest::addColumn<QString>("spanish");
        QTest::addColumn<QString>("details"); // empty: none

        QTest::newRow("a sale into a count deleted meanwhile")
            << "23503"
            << "insert or update on table \"ORDERS\" violates foreign key constraint "
               "\"ORDERS__CASH_COUNTS_fk\""
            << "Key (cash_count_id)=(6f1c) is not present in table \"CASH_COUNTS\"."
            << "El arqueo de caja indicado no existe o se eliminó mientras tanto "
               "(\"ORDERS__CASH_COUNTS_fk\")."
            << "La clave (cash_count_id)=(6f1c) no está en \"CASH_COUNTS\".";
        QTest::newRow("an order at a table deleted meanwhile")
            << "23503"
            << "insert or update on table \"ORDERS\" violates foreign key constraint \"ORDERS__TABLES_fk\""
            << "Key is not present in table \"TABLES\"."
            << "La mesa indicada no existe o se eliminó mientras tanto (\"ORDERS__TABLES_fk\")."
            << "La clave no está en \"TABLES\".";
        // The value itself contains quotes, so the first quoted word in the detail is not the
        // table. Taking it would give terraza instead of SECTORS.
        QTest::newRow("a value with quotes before the table")
            << "23503"
            << "insert or update on table \"TABLES\" violates foreign key constraint \"TABLES__SECTORS_fk\""
            << "Key (name)=(la \"terraza\") is not present in table \"SECTORS\"."
            << "El sector indicado no existe o se eliminó mientras tanto (\"TABLES__SECTORS_fk\")."
            << "La clave (name)=(la \"terraza\") no está en \"SECTORS\".";
        // The same code 23503 as above with the opposite meaning: here a row is being removed. Two
        // tables are named, the one the row is in and the one that still points at it, and the
        // sentence needs both: the sector, and its tables.
        QTest::newRow("a sector that still has tables")
            << "23503"
            << "update or delete on table \"SECTORS\" violates foreign key constraint \"TABLES__SECTORS_fk\" "
               "on "
               "table \"TABLES\""
            << "Key is still referenced from table \"TABLES\"."
            << "No se puede eliminar el sector porque todavía tiene mesas (\"TABLES__SECTORS_fk\" on table "
               "\"TABLES\")."
            << "La clave todavía se usa en \"TABLES\".";
        QTest::newRow("a role that made orders") << "23503"
                                                 << "update or delete on table \"USER_ROLES\" violates "
                                                    "foreign key constraint \"ORDERS__USER_ROLES_fk\" on "
                                                    "table \"ORDERS\""
                                                 << ""
                                                 << "No se puede eliminar el rol del usuario porque todavía "
                                                    "tiene órdenes (\"ORDERS__USER_ROLES_fk\" on "
                                                    "table \"ORDERS\")."
                                                 << "";
        // The key is an expression with parentheses of its own, so the first closing one does not
        // end it. It is passed on whole, with only the words around it translated.
        QTest::newRow("a CUIT taken")
            << "23505"
            << "duplicate key value violates unique constraint \"company_tax_identification\""
            << "Key (app.tax_number_key(tax_identification))=(30712345679) already exists."
            << "Esos datos ya están registrados y no pueden repetirse (\"company_tax_identification\")."
            << "La clave (app.tax_number_key(tax_identification))=(30712345679) ya existe.";
        // PostgreSQL does send a detail here, but it speaks of processes and locks, so the
        // expected details are empty: the translation drops it.
        QTest::newRow("a deadlock")
            << "40P01"
            << "deadlock detected"
            << "Process 10 waits for ShareLock on transaction 20; blocked by process 30."
            << "Otra operación usaba los mismos datos al mismo tiempo y esta se canceló; vuelve a intentarlo."
            << "";
        QTest::newRow("a statement out of time")
            << "57014"
            << "canceling statement due to statement timeout"
            << ""
            << "La operación tardó más de lo permitido y se canceló; vuelve a intentarlo en unos momentos."
            << "";
        // A message raised by the schema is already written for the person who reads it, so there
        // is nothing to translate. The row after it gets no words either, which is why the "not
        // null" case of errors_data() expects PostgreSQL's English sentence.
        QTest::newRow("a refusal of the schema's own") << "P0001"
                                                       << "La orden ya fue pagada."
                                                       << ""
                                                       << ""
                                                       << "";
        QTest::newRow("a missing value") << "23502"
                                         << "null value in column \"title\""
                                         << ""
                                         << ""
                                         << "";
    }

    void refusalWordsOfTheSchema()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, detail);
        QFETCH(QString, spanish);
        QFETCH(QString, details);
        // An empty detail is passed as no detail at all, the way an error without one would come.
        const auto words = gateway::refusalWords(
            code.toStdString(), message.toStdString(),
            detail.isEmpty() ? std::nullopt : std::optional<std::string>(detail.toStdString()));
        // Checked before anything is read from the result: without words there is no message to
        // compare, and the optional must not be dereferenced.
        if (spanish.isEmpty()) {
            QVERIFY(!words);
            return;
        }
        QVERIFY(words);
        QCOMPARE(QString::fromStdString(words->message), spanish);
        // A null QString equals an empty one, so missing details match an empty column.
        QCOMPARE(words->details ? QString::fromStdString(*words->details) : QString(), details);
    }

    // The counterpart of the row "anonymous without grant": the person is known, so signing in
    // again would not help, and the answer is 403 instead of 401. The database's code 42501 stays
    // the same.
    void privilegeErrorWithUserTokenIs403()
    {
        const QString token = backend()
                                  .signUp(QStringLiteral("priv"))
                                  .object()
                                  .value(QStringLiteral("access_token"))
                                  .toString();
        const auto reply = backend().send("POST", QStringLiteral("/rest/v1/gw_private"),
                                          "{\"id\":2,\"secret\":\"x\"}", {{"Authorization", bearer(token)}});
        QCOMPARE(reply.status, 403);
        QCOMPARE(reply.json().object().value(QStringLiteral("code")).toString(), QStringLiteral("42501"));
    }

    // The title alone is 11 MiB. The refusal must still be a JSON object, so that a client can
    // read it like the other errors; its exact words are left open.
    void oversizedBodyIsRefused()
    {
        QByteArray body = "{\"title\":\"" + QByteArray(11 * 1024 * 1024, 'x') + "\"}";
        const auto reply = backend().send("POST", QStringLiteral("/rest/v1/gw_notes"), body);
        QCOMPARE(reply.status, 413);
        QVERIFY(reply.json().isObject());
    }

    // The requests go to gw_private, where even an anonymous one gets 401. The status alone would
    // therefore not show that a bad token was refused: it might have been ignored and the request
    // run as anonymous, which gives the code 42501. An empty body column asks for PGRST301
    // instead, the answer for a bad token.
    void keysAndTokens_data()
    {
        const std::string secret = backend().jwtSecret.toStdString();
        // Both times are taken when the rows are built: an hour ahead is plenty for the whole run,
        // and a minute ago is past even if a few seconds of clock difference are allowed.
        const QByteArray future = QByteArray::number(QDateTime::currentSecsSinceEpoch() + 3600);
        const QByteArray past = QByteArray::number(QDateTime::currentSecsSinceEpoch() - 60);
        QTest::addColumn<bool>("withKey");
        QTest::addColumn<QByteArray>("apikey");
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no key") << false << QByteArray() << QByteArray() << 401
                                << QByteArray("{\"message\":\"No API key found in request\"}");
        QTest::newRow("wrong key") << false << QByteArray("not-the-key") << QByteArray() << 401
                                   << QByteArray("{\"message\":\"Invalid API key\"}");
        // The claims are in order and not expired; only the secret is another one, so nothing but
        // the check of the signature can refuse this token.
        QTest::newRow("foreign signature")
            << true << QByteArray()
            << bearer(signedToken(
                   std::string(40, 'k'),
                   "{\"sub\":\"00000000-0000-0000-0000-000000000001\",\"role\":\"authenticated\",\"exp\":" +
                       future + "}"))
            << 401 << QByteArray();
        // Signed with the right secret and with the same claims as above, so the time alone is the
        // reason for the refusal.
        QTest::newRow("expired") << true << QByteArray()
                                 << bearer(signedToken(secret,
                                                       "{\"sub\":\"00000000-0000-0000-0000-000000000001\","
                                                       "\"role\":\"authenticated\",\"exp\":" +
                                                           past + "}"))
                                 << 401 << QByteArray();
        // A valid signature is not enough: the role in the token decides whom the database takes
        // the request for, so a token that names postgres must be refused before any statement
        // runs.
        QTest::newRow("superuser role")
            << true << QByteArray()
            << bearer(signedToken(secret, "{\"role\":\"postgres\",\"exp\":" + future + "}")) << 401
            << QByteArray();
        // The token ends with a dot, so its third part, the signature, is empty. It must be
        // refused and not taken as one that needs no check.
        QTest::newRow("unsigned") << true << QByteArray()
                                  << QByteArray(
                                         "Bearer eyJhbGciOiJub25lIn0.eyJyb2xlIjoiYXV0aGVudGljYXRlZCJ9.")
                                  << 401 << QByteArray();
        // A token has three parts separated by dots, this one has two. It must end in the same 401
        // and not in a server error.
        QTest::newRow("garbage") << true << QByteArray() << QByteArray("Bearer a.b") << 401 << QByteArray();
        QTest::newRow("other scheme")
            << true << QByteArray() << QByteArray("Basic abc") << 401 << QByteArray();
    }
    void keysAndTokens()
    {
        QFETCH(bool, withKey);
        QFETCH(QByteArray, apikey);
        QFETCH(QByteArray, authorization);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        velmora::test::HeaderPairs headers;
        // An empty column means that the header is not sent at all. This keeps "no key" apart from
        // "wrong key", which have different answers.
        if (!apikey.isEmpty())
            headers.append({"apikey", apikey});
        if (!authorization.isEmpty())
            headers.append({"Authorization", authorization});
        const auto reply = backend().send("GET", QStringLiteral("/rest/v1/gw_private"), {}, headers, withKey);
        QCOMPARE(reply.status, status);
        if (!body.isEmpty())
            QCOMPARE(reply.body, body);
        else
            QCOMPARE(reply.json().object().value(QStringLiteral("code")).toString(),
                     QStringLiteral("PGRST301"));
        // Whatever the reason for the refusal, no content of the table may slip into the answer.
        QVERIFY(!reply.body.contains("hidden"));
    }

    // Hostile texts in values change only the bound values: every request runs the very statement
    // that a plain value runs, and the table is untouched.
    void injectionCorpus_data()
    {
        // %1 is where the value goes, while %22 is an encoded quote. QString::arg() replaces only
        // the marker with the lowest number, in all its places, so %22 stays as it is. This holds
        // for one call of arg(): a second one would take %22 for its marker and destroy the
        // quotes.
        QTest::addColumn<QString>("form");
        QTest::newRow("eq") << "name=eq.%1";
        QTest::newRow("ilike") << "name=ilike.*%1*";
        QTest::newRow("in") << "code=in.(%22%1%22,x)";
        QTest::newRow("or group") << "or=(name.eq.%22%1%22,code.ilike.%22*%1*%22)";
    }
    void injectionCorpus()
    {
        QFETCH(QString, form);
        // Each text tries to leave its place in another way: by ending an SQL string, a quoted
        // value or a group, by a comment or a parameter number, by a second query parameter, or by
        // being decoded twice.
        const QStringList corpus = {
            QStringLiteral("'; DROP TABLE gw_items; --"),
            QStringLiteral("1' OR '1'='1"),
            QStringLiteral("\") OR (\"1\"=\"1"),
            QStringLiteral("x\\\"), (name.neq.\"x"),
            QStringLiteral("$1; DELETE FROM gw_notes"),
            QStringLiteral("*/ UNION SELECT secret FROM gw_private /*"),
            QStringLiteral("a&code=neq.zzz"),
            QStringLiteral("%27%3B--"),
        };
        // Backslashes are doubled before the quotes are escaped; the other way round, the
        // backslashes added for the quotes would be doubled too and the quotes would end the
        // value. Percent-encoding comes last and covers & and % as well, so "a&code=neq.zzz" stays
        // one value and "%27%3B--" arrives as these very characters.
        auto encode = [](const QString &value) {
            QString quoted = value;
            quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                .replace(QLatin1Char('"'), QStringLiteral("\\\""));
            return QString::fromLatin1(QUrl::toPercentEncoding(quoted));
        };
        // The log holds the statements of earlier tests too, so its length is remembered first and
        // only the lines after it are looked at.
        const int before = statementLines().size();
        // A harmless value goes first, and its statement is the pattern the others are compared
        // with. Its rows do not matter, only that it succeeds.
        auto reply = backend().send("GET", QStringLiteral("/rest/v1/gw_items?select=code&") +
                                               form.arg(encode(QStringLiteral("plain"))));
        QCOMPARE(reply.status, 200);
        for (const QString &value : corpus) {
            reply = backend().send("GET", QStringLiteral("/rest/v1/gw_items?select=code&") +
                                              form.arg(encode(value)));
            QVERIFY2(reply.status == 200, reply.body.constData());
            // No row has such a text, so an empty list is the only right answer. A condition that
            // had broken out of its value, such as one that is true for all rows, would return
            // rows here.
            QCOMPARE(reply.body, QByteArray("[]"));
        }
        // Other test programs may use the same instance meanwhile: keep this table's statements.
        const QStringList lines = statementLines().mid(before).filter(QStringLiteral("gw_items"));
        // One statement for the plain value and one for each of the eight texts makes nine. More
        // would mean that a text had started a statement of its own, fewer that the log was not
        // written or not found.
        QCOMPARE(lines.size(), corpus.size() + 1);
        // The lines can be equal only if the values are not part of the statement's text. A value
        // pasted into the SQL would make its line differ from the first.
        for (const QString &line : lines)
            QCOMPARE(line, lines.first());
        // Sent after the log was read, so this statement is not among those counted. All seven
        // rows must still be there.
        reply = backend().send("GET", QStringLiteral("/rest/v1/gw_items?select=code"));
        QCOMPARE(reply.json().array().size(), 7);
    }
};

VELMORA_TEST(TestGatewayRest)
#include "tst_gateway_rest.moc"
