// The gateway's query parser and statement builder, without a database: values never enter the
// statement text, and names that are not plain catalogue names never reach it.
#include "catalogue.h"
#include "rest_query.h"
#include "storage_service.h"
#include "support/test_main.h"

#include <QTest>

namespace {

// Column list that checkColumns is given. The rows meant to be accepted filter on name, code, qty
// and active, so removing one of those here would turn an accepted query into a refused one.
gateway::RelationInfo itemsRelation()
{
    return gateway::RelationInfo{"gw_items", {"id", "parent_id", "name", "code", "price", "qty", "active"}};
}

// The statement for one query string, or the error code that refused it.
struct Built {
    // Empty means the query was accepted. When it is set, sql and params keep their empty
    // defaults, because build returns before filling them.
    QString error;
    std::string sql;
    gateway::PgParams params;
};

// Runs one query through the steps in order: parse, check the columns, build the statement. The
// first step that reports an error ends the run with its code, so buildSelect is only reached by a
// query that passed both checks.
Built build(const gateway::QueryParams &params)
{
    Built out;
    auto parsed = gateway::parseRestQuery(params);
    if (auto *e = std::get_if<gateway::RestError>(&parsed)) {
        out.error = QString::fromStdString(e->code);
        return out;
    }
    // A reference into parsed, not a copy, so parsed has to stay alive until buildSelect has run.
    const auto &query = std::get<gateway::RestQuery>(parsed);
    const auto relation = itemsRelation();
    if (auto e = gateway::checkColumns(query, relation)) {
        out.error = QString::fromStdString(e->code);
        return out;
    }
    auto st = gateway::buildSelect(relation, query);
    out.sql = st.sql;
    out.params = st.params;
    return out;
}

// Values that resemble SQL, a placeholder, a filter expression or quoting syntax, plus one with
// non-ASCII bytes. That last literal is split because a hex escape takes every hex digit that
// follows: written in one piece, the a of "and" would become part of the escape before it.
const char *const kHostileValues[] = {
    "'; DROP TABLE gw_items; --",
    "1 OR 1=1",
    "x' OR 'a'='a",
    "\") OR (\"1\"=\"1",
    "$1",
    "\\'; SELECT pg_sleep(5); --",
    "*/ UNION SELECT * FROM auth.users /*",
    "name.eq.x",
    "\xc3\xb1"
    "and"
    "\xc3\xba",
};

} // namespace

class TestGatewayQuery final : public QObject
{
    Q_OBJECT

private slots:
    void hostileValuesStayParameters_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("form"); // %1 is where the value goes
        // True where the form puts the value between double quotes, so quotes and backslashes in
        // it must be escaped first.
        QTest::addColumn<bool>("quotedInGroup");
        QTest::newRow("eq") << "name"
                            << "eq.%1" << false;
        QTest::newRow("neq") << "name"
                             << "neq.%1" << false;
        QTest::newRow("gt") << "code"
                            << "gt.%1" << false;
        QTest::newRow("like") << "name"
                              << "like.*%1*" << false;
        QTest::newRow("ilike negated") << "name"
                                       << "not.ilike.*%1*" << false;
        QTest::newRow("in") << "code"
                            << "in.(\"%1\",b)" << true;
        // The marker appears twice, and a single arg call replaces both, so the same value is
        // tried under eq and ilike.
        QTest::newRow("or group") << "or"
                                  << "(name.eq.\"%1\",code.ilike.\"*%1*\")" << true;
        QTest::newRow("nested group") << "or"
                                      << "(qty.gt.1,and(name.eq.\"%1\",active.is.true))" << true;
    }
    // Builds the form once with a harmless word, then with each hostile value, and expects the
    // same statement text and parameter count. Any character of a value that leaked into the SQL
    // would make the two texts differ. The parameter contents are not compared here.
    void hostileValuesStayParameters()
    {
        QFETCH(QString, key);
        QFETCH(QString, form);
        QFETCH(bool, quotedInGroup);
        const Built benign = build({{key.toStdString(), form.arg(QStringLiteral("plain")).toStdString()}});
        // A refused baseline would leave empty SQL to compare against, so it must be accepted
        // first.
        QVERIFY2(benign.error.isEmpty(), qPrintable(benign.error));
        for (const char *hostile : kHostileValues) {
            QString value = QString::fromUtf8(hostile);
            // Backslashes are doubled before quotes are escaped. In the other order a quote would
            // become \" and then \\", which reads as an escaped backslash followed by a closing
            // quote, ending the value early.
            if (quotedInGroup)
                value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                    .replace(QLatin1Char('"'), QStringLiteral("\\\""));
            const Built b = build({{key.toStdString(), form.arg(value).toStdString()}});
            QVERIFY2(b.error.isEmpty(), hostile);
            QCOMPARE(b.sql, benign.sql);
            QCOMPARE(b.params.size(), benign.params.size());
        }
    }

    void hostileNamesAreRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Here the hostile text is the key itself, since a filter takes its column name from the
        // key.
        QTest::newRow("filter column") << "name\"; DROP TABLE gw_items; --"
                                       << "eq.1";
        QTest::newRow("filter column with space") << "name or 1=1"
                                                  << "eq.1";
        QTest::newRow("order injection") << "order"
                                         << "name;DELETE FROM gw_items";
        QTest::newRow("order expression") << "order"
                                          << "(SELECT 1)";
        QTest::newRow("order quote") << "order"
                                     << "name\".desc";
        QTest::newRow("order direction") << "order"
                                         << "name.desc;--";
        QTest::newRow("select subquery") << "select"
                                         << "id,(select secret from gw_private)";
        QTest::newRow("select cast") << "select"
                                     << "id::text";
        QTest::newRow("select quote") << "select"
                                      << "na\"me";
        QTest::newRow("select alias quote") << "select"
                                            << "x\":name";
        QTest::newRow("group column") << "or"
                                      << "(name;drop.eq.1,id.eq.2)";
        // From here on the rows are mostly malformed syntax rather than bad names: operators,
        // unclosed lists and groups, trailing text and non-numeric limits.
        QTest::newRow("unknown operator") << "name"
                                          << "equals.1";
        QTest::newRow("operator in value") << "name"
                                           << "eq";
        QTest::newRow("is other") << "active"
                                  << "is.maybe";
        QTest::newRow("in unclosed") << "code"
                                     << "in.(a,b";
        QTest::newRow("group unclosed") << "or"
                                        << "(name.eq.1";
        // The open quote takes in the closing parenthesis, so both the value and the group are
        // left unfinished.
        QTest::newRow("group quote unclosed") << "or"
                                              << "(name.eq.\"a)";
        QTest::newRow("group trailing text") << "or"
                                             << "(name.eq.1)x";
        QTest::newRow("limit text") << "limit"
                                    << "1;--";
        QTest::newRow("offset negative") << "offset"
                                         << "-1";
    }
    void hostileNamesAreRefused()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        const Built b = build({{key.toStdString(), value.toStdString()}});
        // Either code counts as a refusal, so a row does not pin down which step of build stopped
        // it. 42703 is PostgreSQL's code for an undefined column.
        QVERIFY2(b.error == QLatin1String("PGRST100") || b.error == QLatin1String("42703"),
                 qPrintable(QStringLiteral("accepted: ") + QString::fromStdString(b.sql)));
    }

    void groupValuesUnquote_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("reserved characters") << "(name.eq.\"a,b.c:d(e)\")" << QStringList{"a,b.c:d(e)"};
        QTest::newRow("escaped quote and backslash")
            << "(name.eq.\"say \\\"hi\\\" \\\\ bye\")" << QStringList{"say \"hi\" \\ bye"};
        // The whole list binds as one parameter, a PostgreSQL array literal. Its elements are
        // quoted so the comma in b,c does not split it into two; x follows as the second
        // parameter.
        QTest::newRow("bare and quoted in list")
            << "(code.in.(a,\"b,c\"),name.eq.x)" << QStringList{"{\"a\",\"b,c\"}", "x"};
        // The query's * wildcard reaches the parameter as SQL's %.
        QTest::newRow("ilike wildcards") << "(name.ilike.\"*pi,zza*\")" << QStringList{"%pi,zza%"};
    }
    // Compares parameter values in binding order, which hostileValuesStayParameters leaves
    // unchecked.
    void groupValuesUnquote()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, values);
        const Built b = build({{"or", group.toStdString()}});
        QVERIFY2(b.error.isEmpty(), qPrintable(b.error));
        QStringList params;
        // A parameter without a value is shown as NULL so that it can be compared as text.
        for (const auto &p : b.params)
            params << QString::fromStdString(p.value_or("NULL"));
        QCOMPARE(params, values);
    }

    void objectPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("menu photo") << "c1/b2/menu/1718000000000000.png" << true;
        QTest::newRow("logo") << "c1/1718000000000000.jpg" << true;
        // Two dots are refused only as a whole segment, not inside a file name.
        QTest::newRow("dots in name") << "c1/a..b.png" << true;
        QTest::newRow("parent") << "../x.png" << false;
        QTest::newRow("parent inside") << "c1/../../x.png" << false;
        QTest::newRow("dot segment") << "c1/./x.png" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        // There is no forward slash here, so splitting on slashes alone would see one ordinary
        // segment; the backslash itself has to cause the refusal.
        QTest::newRow("backslash") << "c1\\..\\x.png" << false;
        QTest::newRow("empty segment") << "c1//x.png" << false;
        QTest::newRow("trailing slash") << "c1/" << false;
        // The explicit length of 7 keeps the bytes after the NUL. Without it the string would end
        // at a, and the row would test a plain name.
        QTest::newRow("nul") << QString::fromUtf8("a\0b.png", 7) << false;
        QTest::newRow("newline") << "a\nb.png" << false;
        QTest::newRow("empty") << "" << false;
    }
    void objectPaths()
    {
        QFETCH(QString, path);
        QFETCH(bool, accepted);
        const QByteArray bytes = path.toUtf8();
        // Passing pointer and length carries an embedded NUL through to safeObjectPath; building
        // from the pointer alone would cut the path there.
        QCOMPARE(gateway::StorageService::safeObjectPath(std::string(bytes.constData(), bytes.size())),
                 accepted);
    }
};

// The moc include that follows is needed because a Q_OBJECT class is defined in this .cpp, and it
// must come after the class definition.
VELMORA_TEST(TestGatewayQuery)
#include "tst_gateway_query.moc"
