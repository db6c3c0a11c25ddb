// The sector and table dialogs' sequences on a scripted backend: a created sector opens again in
// its own dialog from the row the backend gives back, the map editor opens on the sector, a
// table keeps its place when renumbered, and numbers too large to be stored are refused.
#include "screens/branch_setup/crud_sector_model.h"
#include "screens/branch_setup/crud_sector_request.h"
#include "screens/branch_setup/crud_table_model.h"
#include "screens/orders/table_map_fullscreen_request.h"
#include "support/branch_setup_fixture.h"
#include "support/test_main.h"

#include <QTest>

using namespace branch_setup_test;
using velmora::test::runSync;

namespace {

const QString kSectors = QStringLiteral("/SECTORS");
const QString kTables = QStringLiteral("/TABLES");

SectorsStruct storedSector()
{
    SectorsStruct sector;
    sector.setSectorId(QStringLiteral("sector-7"));
    sector.setBranchId(kBranch);
    sector.setSectorName(QStringLiteral("Terraza"));
    sector.setDescription(QStringLiteral("Mesas al aire libre"));
    return sector;
}

TablesStruct storedTable(std::optional<qint64> number, std::optional<qint64> x, std::optional<qint64> y)
{
    TablesStruct table;
    table.setTableId(QStringLiteral("table-3"));
    table.setSectorId(QStringLiteral("sector-7"));
    table.setTableNumber(number);
    table.setXAxis(x);
    table.setYAxis(y);
    return table;
}

void answerSectorRequests(SetupBackend &backend)
{
    backend.screens.on<CrudSectorRequest>([](const CrudSectorRequest &r) {
        return QStringLiteral("sector:") +
               (r.sector ? r.sector->sectorId() + QLatin1Char('/') + r.sector->sectorName()
                         : QStringLiteral("new"));
    });
    backend.screens.on<TableMapFullscreenRequest>([](const TableMapFullscreenRequest &r) {
        return QStringLiteral("map:") + r.sectorId + (r.isEditing ? QStringLiteral(" editing") : QString());
    });
}

} // namespace

class TestSectorAndTableModels final : public QObject
{
    Q_OBJECT

private slots:
    // A new sector of the current branch is asked back; the dialog then opens again on the row
    // the backend gave, and completes when that one has closed. Without a row nothing opens.
    void creatingASector_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("the created row")
            << QByteArray("[{\"sector_id\":\"sector-8\",\"branch_id\":\"branch-1\","
                          "\"sector_name\":\"  \",\"description\":\"\"}]")
            << QStringList{QStringLiteral("sector:sector-8/  ")};
        QTest::newRow("no row") << QByteArray("[]") << QStringList();
        QTest::newRow("not rows") << QByteArray("[1, \"x\"]") << QStringList();
    }

    void creatingASector()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, opened);
        SetupBackend backend;
        answerSectorRequests(backend);
        backend.bodies.insert(QStringLiteral("POST /SECTORS"), answer);
        CrudSectorModel model(*backend.session, std::nullopt);
        QVERIFY(!model.isDirty());
        // Blanks alone pass as a name and are sent as typed.
        model.nameController.setValue(QStringLiteral("  "));
        QVERIFY(model.isDirty());
        QVERIFY(runSync(model.save()));
        const RecordedRequest post = backend.lastWrite("POST", kSectors);
        QCOMPARE(post.compactBody(),
                 QByteArray("{\"branch_id\":\"branch-1\",\"sector_name\":\"  \",\"description\":\"\"}"));
        QCOMPARE(post.header("prefer"), QByteArray("return=representation"));
        QCOMPARE(backend.screens.opened, opened);
        QVERIFY(backend.session.prompts.errors.isEmpty());
    }

    // An empty name sends nothing; a refused creation opens nothing.
    void sectorRefusals()
    {
        SetupBackend backend;
        answerSectorRequests(backend);
        CrudSectorModel model(*backend.session, std::nullopt);
        QVERIFY(!runSync(model.save()));
        QVERIFY(backend.writes().isEmpty());

        backend.statuses.insert(QStringLiteral("POST /SECTORS"), 409);
        backend.bodies.insert(
            QStringLiteral("POST /SECTORS"),
            "{\"code\":\"P0001\",\"message\":\"No tienes permiso para crear sectores y mesas.\"}");
        model.nameController.setValue(QStringLiteral("Patio"));
        QVERIFY(!runSync(model.save()));
        QVERIFY(backend.screens.opened.isEmpty());
        QCOMPARE(backend.session.prompts.errors.size(), 1);
    }

    // An edit sends the two texts by the sector's id; the delete names it too; the map button
    // opens the sector's layout editor.
    void editingASector()
    {
        SetupBackend backend;
        answerSectorRequests(backend);
        CrudSectorModel model(*backend.session, storedSector());
        QVERIFY(!model.isDirty());
        model.nameController.setValue(QStringLiteral("Terraza cubierta"));
        QVERIFY(model.isDirty());
        QVERIFY(runSync(model.save()));
        const RecordedRequest patch = backend.lastWrite("PATCH", kSectors);
        QCOMPARE(SetupBackend::queryOf(patch), QStringLiteral("sector_id=eq.sector-7"));
        QCOMPARE(
            patch.compactBody(),
            QByteArray("{\"sector_name\":\"Terraza cubierta\",\"description\":\"Mesas al aire libre\"}"));
        runSync(model.openTableMap());
        QVERIFY(runSync(model.remove()));
        QCOMPARE(SetupBackend::queryOf(backend.lastWrite("DELETE", kSectors)),
                 QStringLiteral("sector_id=eq.sector-7"));
        QCOMPARE(backend.screens.opened, QStringList{QStringLiteral("map:sector-7 editing")});
    }

    // Renumbering keeps the table where it stands (0 for a position it lacks), sends the number
    // as a string of its digits, and refuses what cannot be stored.
    void renumberingATable_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("hasPosition");
        QTest::addColumn<QByteArray>("body"); // empty: nothing sent
        QTest::addColumn<QString>("message");
        QTest::newRow("leading zeros")
            << "007" << true << QByteArray("{\"table_number\":\"7\",\"x_axis\":2,\"y_axis\":4}") << "";
        QTest::newRow("no position") << "12" << false
                                     << QByteArray("{\"table_number\":\"12\",\"x_axis\":0,\"y_axis\":0}")
                                     << "";
        QTest::newRow("empty") << "" << true << QByteArray() << "Campo requerido";
        QTest::newRow("too large") << "99999999999999999999" << true << QByteArray()
                                   << "El número no puede superar 9,223,372,036,854,775,807.";
    }

    void renumberingATable()
    {
        QFETCH(QString, typed);
        QFETCH(bool, hasPosition);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        SetupBackend backend;
        CrudTableModel model(*backend.session, hasPosition ? storedTable(7, 2, 4) : storedTable(7, {}, {}));
        model.numberController.setValue(typed);
        QCOMPARE(CrudTableModel::textController1Validator(typed).value_or(QString()), message);
        QCOMPARE(runSync(model.save()), !body.isEmpty());
        if (body.isEmpty()) {
            QVERIFY(backend.writes().isEmpty());
        } else {
            const RecordedRequest patch = backend.lastWrite("PATCH", kTables);
            QCOMPARE(SetupBackend::queryOf(patch), QStringLiteral("table_id=eq.table-3"));
            QCOMPARE(patch.compactBody(), body);
        }
    }

    // Closing asks only when the number the field reads as differs from the table's.
    void tableUnsavedInput_data()
    {
        QTest::addColumn<qint64>("stored"); // -1: none
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("opensWith");
        QTest::addColumn<bool>("dirty");
        QTest::newRow("007 is 7") << qint64(7) << "007"
                                  << "7" << false;
        QTest::newRow("emptied 12") << qint64(12) << ""
                                    << "12" << true;
        QTest::newRow("no number opens with 0") << qint64(-1) << "0"
                                                << "0" << false;
        QTest::newRow("another number") << qint64(7) << "8"
                                        << "7" << true;
    }

    void tableUnsavedInput()
    {
        QFETCH(qint64, stored);
        QFETCH(QString, typed);
        QFETCH(QString, opensWith);
        QFETCH(bool, dirty);
        SetupBackend backend;
        CrudTableModel model(*backend.session,
                             storedTable(stored < 0 ? std::nullopt : std::optional<qint64>(stored), 1, 1));
        QCOMPARE(model.numberController.value(), opensWith);
        model.numberController.setValue(typed);
        QCOMPARE(model.isDirty(), dirty);
    }

    void deletingATable()
    {
        SetupBackend backend;
        CrudTableModel model(*backend.session, storedTable(3, 0, 0));
        QVERIFY(runSync(model.remove()));
        QCOMPARE(backend.writes(), QStringList{QStringLiteral("DELETE /TABLES")});
        QCOMPARE(SetupBackend::queryOf(backend.lastWrite("DELETE", kTables)),
                 QStringLiteral("table_id=eq.table-3"));
    }
};

VELMORA_TEST(TestSectorAndTableModels)
#include "tst_sector_and_table_models.moc"
