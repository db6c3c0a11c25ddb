// The client's text bounds (backend/schema/util/text_bounds.h), which every text field stops at,
// are the stand-in's: each length rule of its SQL (the value rules on the tables' texts, the
// payment lines' check) and of its accounts (the gateway's e-mail and password lengths), read from
// the files, with the same column, kind and length; none more, none fewer.
#include "backend/schema/util/text_bounds.h"
#include "support/test_main.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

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
