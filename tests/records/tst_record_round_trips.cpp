#include "all_records.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

const QList<record::FieldInfo> &fieldsOf(const QString &type)
{
    static const QList<record::FieldInfo> none;
    const QList<record::FieldInfo> *found = &none;
    forEachRecord([&]<class R>() {
        if (type == QLatin1String(R::typeName))
            found = &R::fieldInfo();
    });
    return *found;
}

// A row with every field set to a value other than its default: texts with characters that
// need escaping, integers beyond 2^53 (exact only as 64-bit integers), whole and fractional
// reals, nested records and two-element lists.
QJsonObject backendSample(const QString &type, int &counter)
{
    QJsonObject row;
    for (const record::FieldInfo &field : fieldsOf(type)) {
        const int n = ++counter;
        const QString key = QLatin1String(field.key);
        switch (field.kind) {
        case record::Kind::Text:
            row.insert(key, QStringLiteral("t%1 \"ñ\"\\").arg(n));
            break;
        case record::Kind::Int:
            row.insert(key, QJsonValue(Q_INT64_C(9007199254740993) + n));
            break;
        case record::Kind::Real:
            row.insert(key, n % 2 ? 1500.0 + n : n + 0.1);
            break;
        case record::Kind::Bool:
            row.insert(key, true);
            break;
        case record::Kind::One:
            row.insert(key, backendSample(QLatin1String(field.type), counter));
            break;
        case record::Kind::Many:
            row.insert(key, QJsonArray{backendSample(QLatin1String(field.type), counter),
                                       backendSample(QLatin1String(field.type), counter)});
            break;
        }
    }
    return row;
}

// The same in the persisted form: every value a text, nested records and lists as JSON texts.
QJsonObject persistedSample(const QString &type, int &counter)
{
    const auto text = [](const QJsonValue &value) {
        return QString::fromUtf8(value.isArray()
                                     ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                     : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    };
    QJsonObject map;
    for (const record::FieldInfo &field : fieldsOf(type)) {
        const int n = ++counter;
        const QString key = QLatin1String(field.key);
        switch (field.kind) {
        case record::Kind::Text:
            map.insert(key, QStringLiteral("t%1 \"ñ\"").arg(n));
            break;
        case record::Kind::Int:
            map.insert(key, QString::number(Q_INT64_C(-9007199254740993) - n));
            break;
        case record::Kind::Real:
            map.insert(key, QStringLiteral("%1.25").arg(n));
            break;
        case record::Kind::Bool:
            map.insert(key, n % 2 ? QStringLiteral("true") : QStringLiteral("false"));
            break;
        case record::Kind::One:
            map.insert(key, text(persistedSample(QLatin1String(field.type), counter)));
            break;
        case record::Kind::Many: {
            const QString element = QLatin1String(field.type);
            map.insert(key, text(QJsonArray{text(persistedSample(element, counter)),
                                            text(persistedSample(element, counter))}));
            break;
        }
        }
    }
    return map;
}

template <class R> std::optional<R> readBackend(const QJsonValue &value)
{
    if constexpr (requires { R::maybeFromMap(value); })
        return R::maybeFromMap(value);
    else
        return R::fromMap(value.toObject());
}

QJsonObject parsed(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

} // namespace

class TestRecordRoundTrips final : public QObject
{
    Q_OBJECT

private slots:
    void roundTrips_data()
    {
        QTest::addColumn<QString>("record");
        forEachRecord([]<class R>() { QTest::newRow(R::typeName) << QString::fromLatin1(R::typeName); });
    }

    // Every field set, out through the map form and back through the backend reader, and out
    // through the persisted form and back through its reader: equal records, same texts.
    void roundTrips()
    {
        QFETCH(QString, record);
        bool ran = false;
        forEachRecord([&]<class R>() {
            if (record != QLatin1String(R::typeName))
                return;
            ran = true;
            constexpr bool hasBackendReader = requires(const QJsonObject &o)
            {
                R::fromMap(o);
            };
            constexpr bool hasPersistedReader = requires(const QJsonObject &o)
            {
                R::fromSerializableMap(o);
            };
            int counter = 0;
            std::optional<R> sample;
            if constexpr (hasBackendReader) {
                QString error;
                sample = R::fromMapWithError(backendSample(record, counter), &error);
                QVERIFY2(sample, qPrintable(error));
            } else {
                QString error;
                sample = R::fromSerializableMapWithError(persistedSample(record, counter), &error);
                QVERIFY2(sample, qPrintable(error));
            }
            QCOMPARE(sample->toMap().keys().size(), R::fieldInfo().size());

            if constexpr (hasBackendReader) {
                const std::optional<R> back = readBackend<R>(sample->toMap().toQJsonValue());
                QVERIFY(back);
                QVERIFY(*back == *sample);
                QCOMPARE(back->hash(), sample->hash());
                QCOMPARE(back->toMap().toCompactJson(), sample->toMap().toCompactJson());
            }
            if constexpr (hasPersistedReader) {
                const QString text = sample->serialize();
                QString error;
                const std::optional<R> back = R::fromSerializableMapWithError(parsed(text), &error);
                QVERIFY2(back, qPrintable(error));
                QVERIFY(*back == *sample);
                QCOMPARE(back->hash(), sample->hash());
                QCOMPARE(back->serialize(), text);
            }
        });
        QVERIFY(ran);
    }

    void everyFieldCountsInEquality_data() { roundTrips_data(); }
    // Leaving out any one field of a row gives a record that differs from the full one.
    void everyFieldCountsInEquality()
    {
        QFETCH(QString, record);
        forEachRecord([&]<class R>() {
            if constexpr (requires(const QJsonObject &o) { R::fromMap(o); }) {
                if (record != QLatin1String(R::typeName))
                    return;
                int counter = 0;
                const QJsonObject row = backendSample(record, counter);
                const std::optional<R> full = R::fromMap(row);
                QVERIFY(full);
                for (const record::FieldInfo &field : R::fieldInfo()) {
                    QJsonObject partial = row;
                    partial.remove(QLatin1String(field.key));
                    const std::optional<R> lacking = R::fromMap(partial);
                    QVERIFY(lacking);
                    QVERIFY2(!(*lacking == *full), field.key);
                }
            }
        });
    }
};

VELMORA_TEST(TestRecordRoundTrips)
#include "tst_record_round_trips.moc"
