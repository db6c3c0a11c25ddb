/*
 * Checks the record types compiled into the program against the tables recordCatalogue and
 * recordReaders, so that changing a field or a reader without the tables fails a test. The
 * declared side walks the types with forEachRecord and picks one by its typeName; the catalogued
 * side filters table rows by the same name. Both sides become the same texts or flags before they
 * are compared. The rows of the data-driven tests come from recordReaders alone, so
 * everyRecordIsDeclared is what notices a type missing there.
 */
#include "all_records.h"
#include "record_catalogue.h"
#include "support/test_main.h"

#include <QJsonObject>
#include <QTest>

namespace {

QString typeText(const record::FieldInfo &field)
{
    switch (field.kind) {
    case record::Kind::Many:
        return QStringLiteral("list of ") + QLatin1String(field.type);
    default:
        return QLatin1String(field.type);
    }
}

// "key member type", one line per field, in order.
QStringList declaredFields(const QString &record)
{
    QStringList lines;
    // The early return ends only this type's turn, and the walk goes on. A name that matches no
    // type gives an empty list, not an error.
    forEachRecord([&]<class R>() {
        if (record != QLatin1String(R::typeName))
            return;
        for (const record::FieldInfo &field : R::fieldInfo())
            lines << QStringLiteral("%1 %2 %3").arg(QLatin1String(field.key), field.member, typeText(field));
    });
    return lines;
}

QStringList cataloguedFields(const QString &record)
{
    QStringList lines;
    for (const CatalogueRow &row : recordCatalogue) {
        if (record == QLatin1String(row.record))
            lines << QStringLiteral("%1 %2 %3")
                         .arg(QLatin1String(row.key), QLatin1String(row.member), QLatin1String(row.type));
    }
    return lines;
}

struct Readers {
    QString backend;
    bool persisted = false;
};

Readers declaredReaders(const QString &record)
{
    Readers readers;
    forEachRecord([&]<class R>() {
        if (record != QLatin1String(R::typeName))
            return;
        // R is a template parameter here, so a missing reader makes the requires expression false
        // instead of breaking the build.
        constexpr bool fromMap = requires(const QJsonObject &o)
        {
            R::fromMap(o);
        };
        constexpr bool maybeFromMap = requires(const QJsonValue &v)
        {
            R::maybeFromMap(v);
        };
        // maybeFromMap is asked first: a record that has it reads "yes", and "fromMap only" is
        // left for one with fromMap alone.
        readers.backend = maybeFromMap ? QStringLiteral("yes")
                          : fromMap    ? QStringLiteral("fromMap only")
                                       : QStringLiteral("none");
        readers.persisted = requires(const QJsonObject &o)
        {
            R::fromSerializableMap(o);
        };
    });
    return readers;
}

} // namespace

class TestRecordCatalogue final : public QObject
{
    Q_OBJECT

private slots:
    void everyRecordIsDeclared()
    {
        QStringList declared;
        forEachRecord([&]<class R>() { declared << QLatin1String(R::typeName); });
        QStringList catalogued;
        for (const ReaderRow &row : recordReaders)
            catalogued << QLatin1String(row.record);
        declared.sort();
        catalogued.sort();
        // Missing names are gathered first so that the failure lists them. The full comparison
        // after it also catches a table row without a type and a name listed twice.
        QStringList uncatalogued;
        for (const QString &record : std::as_const(declared))
            if (!catalogued.contains(record))
                uncatalogued << record;
        QVERIFY2(
            uncatalogued.isEmpty(),
            qPrintable(QStringLiteral("records of the records' folder missing from record_catalogue.h: ") +
                       uncatalogued.join(QStringLiteral(", "))));
        QCOMPARE(declared, catalogued);
    }

    void fields_data()
    {
        QTest::addColumn<QString>("record");
        for (const ReaderRow &row : recordReaders)
            QTest::newRow(row.record) << QString::fromLatin1(row.record);
    }
    void fields()
    {
        QFETCH(QString, record);
        const QStringList expected = cataloguedFields(record);
        // Without this, a record with neither table rows nor declared fields would pass as two
        // equal empty lists.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(declaredFields(record), expected);
    }

    void readers_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("persisted");
        for (const ReaderRow &row : recordReaders)
            QTest::newRow(row.record) << QString::fromLatin1(row.record)
                                      << QString::fromLatin1(row.backendReader) << row.persistedReader;
    }
    void readers()
    {
        QFETCH(QString, record);
        QFETCH(QString, backend);
        QFETCH(bool, persisted);
        const Readers readers = declaredReaders(record);
        QCOMPARE(readers.backend, backend);
        QCOMPARE(readers.persisted, persisted);
    }
};

VELMORA_TEST(TestRecordCatalogue)
#include "tst_record_catalogue.moc"
