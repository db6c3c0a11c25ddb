// The client's text bounds (backend/schema/util/text_bounds.h), which every text field stops at,
// are the stand-in's: each length rule of its SQL (the value rules on the tables' texts, the
// payment lines' check) and of its accounts (the gateway's e-mail and password lengths), read from
// the files, with the same column, kind and length; none more, none fewer. Its number bounds are
// the types of the stand-in's schema.
#include "backend/schema/util/text_bounds.h"
#include "support/test_main.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <limits>

namespace {

QString sourceFile(const QString &path)
{
    QFile file(qEnvironmentVariable("VELMORA_SOURCE_DIR") + u'/' + path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString kindName(textBounds::Kind kind)
{
    switch (kind) {
    case textBounds::Kind::line:
        return QStringLiteral("line");
    case textBounds::Kind::text:
        return QStringLiteral("text");
    case textBounds::Kind::identity:
        return QStringLiteral("identity");
    case textBounds::Kind::phone:
        return QStringLiteral("phone");
    }
    return QString();
}

// "TABLE.column kind maximum unit", one line per bound.
QString line(const QString &table, const QString &column, const QString &kind, int maximum,
             bool bytes = false)
{
    return QStringLiteral("%1.%2 %3 %4 %5")
        .arg(table, column, kind)
        .arg(maximum)
        .arg(bytes ? QStringLiteral("bytes") : QStringLiteral("characters"));
}

QSet<QString> clientBounds()
{
    QSet<QString> bounds;
    for (const textBounds::Column &each : textBounds::columns)
        bounds << line(QString::fromLatin1(each.table.data(), qsizetype(each.table.size())),
                       QString::fromLatin1(each.column.data(), qsizetype(each.column.size())),
                       kindName(each.kind), each.maximum, each.unit == TextBound::Unit::utf8Bytes);
    return bounds;
}

} // namespace

class TestTextBounds final : public QObject
{
    Q_OBJECT

private slots:
    void theClientsBoundsAreTheStandInsOwn()
    {
        const QString rules = sourceFile(QStringLiteral("local_backend/sql/80_value_rules.sql"));
        const QString functions = sourceFile(QStringLiteral("local_backend/sql/60_functions.sql"));
        const QString accounts = sourceFile(QStringLiteral("local_backend/gateway/auth_service.cpp"));
        QVERIFY(!rules.isEmpty() && !functions.isEmpty() && !accounts.isEmpty());

        QSet<QString> standIn;
        // ('TABLE', array['column|kind|maximum|label', …]) in the value rules' list.
        static const QRegularExpression table(QStringLiteral(R"(\('([A-Z_]+)', array\[(.*?)\]\))"),
                                              QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression rule(QStringLiteral(R"('([a-z_]+)\|([a-z]+)\|(\d+)\|[^']*')"));
        for (const QRegularExpressionMatch &each : table.globalMatch(rules)) {
            for (const QRegularExpressionMatch &column : rule.globalMatch(each.captured(2)))
                standIn << line(each.captured(1), column.captured(1), column.captured(2),
                                column.captured(3).toInt());
        }
        // The checks a server function makes itself: the description of each of a payment's lines,
        // which become ORDER_PAYMENT_METHODS rows. A check of another value has no place here yet.
        static const QRegularExpression call(
            QStringLiteral(R"(check_profile_text\((.*?), '([a-z]+)', (\d+),)"));
        for (const QRegularExpressionMatch &each : call.globalMatch(functions)) {
            QCOMPARE(each.captured(1), QStringLiteral("v_line ->> 'description'"));
            standIn << line(QStringLiteral("ORDER_PAYMENT_METHODS"), QStringLiteral("description"),
                            each.captured(2), each.captured(3).toInt());
        }
        // The accounts' e-mail and password, in bytes.
        static const QRegularExpression account(QStringLiteral(R"(kMax(Email|Password)Bytes = (\d+);)"));
        for (const QRegularExpressionMatch &each : account.globalMatch(accounts))
            standIn << line(QStringLiteral("auth"), each.captured(1).toLower(), QStringLiteral("line"),
                            each.captured(2).toInt(), true);

        QVERIFY2(standIn.size() > 60, qPrintable(QString::number(standIn.size())));
        const QSet<QString> client = clientBounds();
        QStringList missing = (standIn - client).values();
        QStringList extra = (client - standIn).values();
        missing.sort();
        extra.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("the stand-in's, not the client's:\n  ") +
                                               missing.join(QStringLiteral("\n  "))));
        QVERIFY2(extra.isEmpty(), qPrintable(QStringLiteral("the client's, not the stand-in's:\n  ") +
                                             extra.join(QStringLiteral("\n  "))));
    }

    // Each number bound is its column's type in the stand-in's schema (numeric(precision, scale) or
    // bigint), and a narrower rule is one the schema checks; the largest amount it gives is the
    // type's own.
    void theNumbersBoundsAreTheSchemasTypes()
    {
        const QString schema = sourceFile(QStringLiteral("local_backend/sql/10_schema.sql"));
        QVERIFY(!schema.isEmpty());
        for (const numberBounds::Column &each : numberBounds::columns) {
            const QString table = QString::fromLatin1(each.table.data(), qsizetype(each.table.size()));
            const QString column = QString::fromLatin1(each.column.data(), qsizetype(each.column.size()));
            const QRegularExpression block(
                QStringLiteral(R"(create table public\."%1" \((.*?)\n\);)").arg(table),
                QRegularExpression::DotMatchesEverythingOption);
            const QRegularExpressionMatch found = block.match(schema);
            QVERIFY2(found.hasMatch(), qPrintable(table));
            const QRegularExpression line(
                QStringLiteral(R"(\n\s+%1\s+([a-z]+(?:\(\d+,\d+\))?))").arg(column));
            const QRegularExpressionMatch typed = line.match(found.captured(1));
            QVERIFY2(typed.hasMatch(), qPrintable(table + u'.' + column));
            const QString expected =
                each.precision == 0 ? QStringLiteral("bigint")
                                    : QStringLiteral("numeric(%1,%2)").arg(each.precision).arg(each.scale);
            QCOMPARE(typed.captured(1), expected);
            if (each.ruleMaximum > 0)
                QVERIFY2(found.captured(1).contains(
                             QStringLiteral("%1 between 0 and %2").arg(column).arg(each.ruleMaximum / 100)),
                         qPrintable(table + u'.' + column));
        }
        QCOMPARE(numberBounds::of("ORDERS", "total").maximum, 99'999'999'999'999);
        QCOMPARE(numberBounds::of("ORDERS", "discount_percentage").maximum, 100'00);
        QCOMPARE(numberBounds::of("TABLES", "table_number").maximum, std::numeric_limits<qint64>::max());
        QCOMPARE(numberBounds::of("ORDERS", "total").message(),
                 QStringLiteral("El monto no puede superar $999,999,999,999.99."));
    }

    // A search that looks in several columns takes as much as the longest of them.
    void aSearchTakesItsLongestColumn()
    {
        constexpr TextBound search = textBounds::longestOf("CLIENTS", {"client_name", "email"});
        QCOMPARE(search.maximum, textBounds::of("CLIENTS", "email").maximum);
        QCOMPARE(search.maximum, 255);
    }
};

VELMORA_TEST(TestTextBounds)
#include "tst_text_bounds.moc"
