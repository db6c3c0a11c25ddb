// The permission flag table against the permission record and the role save: one flag per
// boolean column of the record, in fifteen sections of three groups, each written into the save
// under its own key and read from the record under its own member.
#include "backend/api_requests/api_calls/role_calls.h"
#include "backend/schema/util/permission_flags.h"
#include "support/test_main.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

class TestPermissionFlags final : public QObject
{
    Q_OBJECT

private slots:
    // The table holds exactly the record's boolean columns, each once.
    void tableMatchesTheRecord()
    {
        QStringList recordFlags;
        for (const record::FieldInfo &field : RolePermissionsStruct::fieldInfo())
            if (field.kind == record::Kind::Bool)
                recordFlags << QString::fromLatin1(field.key);
        QStringList tableFlags;
        for (const PermissionFlag &flag : permissionFlags::all())
            tableFlags << flag.column;
        QCOMPARE(QSet<QString>(tableFlags.begin(), tableFlags.end()).size(), tableFlags.size());
        std::sort(recordFlags.begin(), recordFlags.end());
        std::sort(tableFlags.begin(), tableFlags.end());
        QCOMPARE(tableFlags, recordFlags);
    }

    // Sections are numbered in the order they first appear, each in one group, and the texts
    // that look like slips are the product's own.
    void sectionsAndTexts()
    {
        int last = 0;
        for (const PermissionFlag &flag : permissionFlags::all()) {
            QVERIFY2(flag.section == last || flag.section == last + 1, qPrintable(flag.column));
            last = flag.section;
        }
        QCOMPARE(last, 15);
        QCOMPARE(permissionFlags::sections().size(), 15);
        QCOMPARE(permissionFlags::sections().at(5).title, QStringLiteral("Danger zone"));
        QCOMPARE(permissionFlags::byColumn("user_role_c")->label, QStringLiteral("Asignar nuevos roles "));
        QCOMPARE(permissionFlags::byColumn("read_all_orders")->label,
                 QStringLiteral("Ver todas las ordenes"));
        QCOMPARE(permissionFlags::byColumn("read_my_orders")->label,
                 QStringLiteral("Ver mis ordenes creadas"));
        QCOMPARE(permissionFlags::byColumn("menu_u")->subtitle,
                 QStringLiteral("Editar categoría, subcategoría, producto y variante."));
        QCOMPARE(permissionFlags::ofSection(12).size(), 5);
        QCOMPARE(permissionFlags::ofSection(14).first().column, QStringLiteral("cash_count_r"));
        QVERIFY(!permissionFlags::byColumn("role_id"));
    }

    // Each flag on its own: read from a record that has only it, written by the save under
    // "p_<column>" alone; every other key of the save says false.
    void eachFlagTravelsUnderItsOwnKey_data()
    {
        QTest::addColumn<QString>("column");
        for (const PermissionFlag &flag : permissionFlags::all())
            QTest::newRow(qPrintable(flag.column)) << flag.column;
    }
    void eachFlagTravelsUnderItsOwnKey()
    {
        QFETCH(QString, column);
        const PermissionFlag *flag = permissionFlags::byColumn(column);
        QVERIFY(flag);
        const auto record = RolePermissionsStruct::fromMap(QJsonObject{{column, true}});
        QVERIFY(record);
        for (const PermissionFlag &other : permissionFlags::all())
            QCOMPARE(((*record).*(other.read))(), other.column == column);

        RoleAndPermissionsArgs args;
        for (const PermissionFlag &other : permissionFlags::all())
            args.*(other.argument) = other.column == column;
        const QJsonObject body = saveBody(args);
        qsizetype flags = 0;
        for (auto it = body.begin(); it != body.end(); ++it) {
            if (!it.key().startsWith(QStringLiteral("p_")) || !it.value().isBool())
                continue;
            ++flags;
            QCOMPARE(it.value().toBool(), it.key() == QStringLiteral("p_") + column);
        }
        QCOMPARE(flags, permissionFlags::all().size());
    }

private:
    static QJsonObject saveBody(const RoleAndPermissionsArgs &args);
};

// The body the role save would send, built by the call itself.
QJsonObject TestPermissionFlags::saveBody(const RoleAndPermissionsArgs &args)
{
    return QJsonDocument::fromJson(roleAndPermissionsBody(args).toCompactJson()).object();
}

VELMORA_TEST(TestPermissionFlags)
#include "tst_permission_flags.moc"
