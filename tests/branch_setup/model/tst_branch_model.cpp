// The branch dialog's sequence on a scripted backend: what creating and editing a branch sends
// (the sample-data header, the number read from its digits), the order of its checks, a number
// too large to be stored, and when closing asks first.
#include "screens/branch_setup/crud_branch_model.h"
#include "support/branch_setup_fixture.h"
#include "support/test_main.h"

#include <QTest>

using namespace branch_setup_test;
using velmora::test::runSync;

namespace {

const QString kBranches = QStringLiteral("/BRANCHES");

BranchesStruct storedBranch(std::optional<qint64> number)
{
    BranchesStruct branch;
    branch.setBranchId(QStringLiteral("branch-9"));
    branch.setBranchName(QStringLiteral("Norte"));
    branch.setAddress(QStringLiteral("Av. Siempreviva 742"));
    branch.setPhoneNumber(QStringLiteral("1155550000"));
    branch.setBranchNumber(number);
    return branch;
}

} // namespace

class TestBranchModel final : public QObject
{
    Q_OBJECT

private slots:
    // A new branch: the company, the four texts as typed (an empty phone as the empty text), the
    // number read from its digits, and the sample data asked for in a header.
    void creating_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("populate");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("plain") << "3"
                               << "1144440000" << false
                               << QByteArray(
                                      "{\"company_id\":\"company-1\",\"branch_name\":\"Sur\",\"address\":"
                                      "\"Calle 1\",\"phone_number\":\"1144440000\",\"branch_number\":3}");
        QTest::newRow("leading zeros, no phone, sample data")
            << "007"
            << "" << true
            << QByteArray("{\"company_id\":\"company-1\",\"branch_name\":\"Sur\",\"address\":\"Calle 1\","
                          "\"phone_number\":\"\",\"branch_number\":7}");
        QTest::newRow("largest number") << "9223372036854775807"
                                        << "" << false
                                        << QByteArray("{\"company_id\":\"company-1\",\"branch_name\":\"Sur\","
                                                      "\"address\":\"Calle 1\",\"phone_number\":\"\","
                                                      "\"branch_number\":9223372036854775807}");
    }

    void creating()
    {
        QFETCH(QString, number);
        QFETCH(QString, phone);
        QFETCH(bool, populate);
        QFETCH(QByteArray, body);
        SetupBackend backend;
        CrudBranchModel model(*backend.session, std::nullopt);
        model.nameController.setValue(QStringLiteral("Sur"));
        model.numberController.setValue(number);
        model.addressController.setValue(QStringLiteral("Calle 1"));
        model.phoneController.setValue(phone);
        model.populateController.setValue(populate);
        QVERIFY(runSync(model.save()));
        const RecordedRequest post = backend.lastWrite("POST", kBranches);
        QCOMPARE(post.compactBody(), body);
        QCOMPARE(post.header("populate"), populate ? QByteArray("true") : QByteArray("false"));
        QCOMPARE(post.header("user_role_id"), kRole.toUtf8());
        QVERIFY2(backend.session.prompts.errors.isEmpty(),
                 qPrintable(backend.session.prompts.errors.value(0).title + QStringLiteral(" / ") +
                            backend.session.prompts.errors.value(0).text));
    }

    // The name is checked first, then the number and the address; a number beyond 64 bits is
    // refused with its message rather than sent as something else. Nothing is sent meanwhile.
    void checksSendNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("numberMessage");
        QTest::newRow("all empty") << ""
                                   << ""
                                   << ""
                                   << "Campo requerido";
        QTest::newRow("no number") << "Sur"
                                   << ""
                                   << "Calle 1"
                                   << "Campo requerido";
        QTest::newRow("no address") << "Sur"
                                    << "4"
                                    << ""
                                    << "";
        QTest::newRow("number too large") << "Sur"
                                          << "9223372036854775808"
                                          << "Calle 1"
                                          << "El número no puede superar 9,223,372,036,854,775,807.";
    }

    void checksSendNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(QString, address);
        QFETCH(QString, numberMessage);
        SetupBackend backend;
        CrudBranchModel model(*backend.session, std::nullopt);
        model.nameController.setValue(name);
        model.numberController.setValue(number);
        model.addressController.setValue(address);
        QVERIFY(!runSync(model.save()));
        QVERIFY(backend.writes().isEmpty());
        QCOMPARE(CrudBranchModel::textController2Validator(number).value_or(QString()), numberMessage);
        // Blanks alone are a name.
        QVERIFY(!CrudBranchModel::textController1Validator(QStringLiteral("   ")));
    }

    // An edit changes the branch by its id, never asks for sample data, and sends a branch that
    // had no number as 0, the number its field opened with.
    void editing()
    {
        SetupBackend backend;
        CrudBranchModel model(*backend.session, storedBranch(std::nullopt));
        QCOMPARE(model.numberController.value(), QStringLiteral("0"));
        QVERIFY(!model.isDirty());
        model.phoneController.setValue(QString());
        QVERIFY(runSync(model.save()));
        const RecordedRequest patch = backend.lastWrite("PATCH", kBranches);
        QCOMPARE(SetupBackend::queryOf(patch), QStringLiteral("branch_id=eq.branch-9"));
        QCOMPARE(
            patch.compactBody(),
            QByteArray("{\"branch_name\":\"Norte\",\"address\":\"Av. Siempreviva 742\",\"phone_number\":\"\","
                       "\"branch_number\":0}"));
        QVERIFY(!patch.hasHeader("populate"));
    }

    // A refused save shows the backend's words and keeps what was typed; pressing again sends
    // again.
    void refusedSaveStays()
    {
        SetupBackend backend;
        backend.statuses.insert(QStringLiteral("PATCH /BRANCHES"), 400);
        backend.bodies.insert(QStringLiteral("PATCH /BRANCHES"), kRefusal);
        CrudBranchModel model(*backend.session, storedBranch(5));
        model.nameController.setValue(QStringLiteral("Norte II"));
        QVERIFY(!runSync(model.save()));
        QCOMPARE(backend.session.prompts.titles(), QStringList{QStringLiteral("Ha ocurrido un error")});
        QCOMPARE(backend.session.prompts.errors.first().text,
                 QStringLiteral("No tienes permiso para modificar sucursales."));
        QCOMPARE(model.nameController.value(), QStringLiteral("Norte II"));
        QVERIFY(!runSync(model.save()));
        QCOMPARE(backend.writes().size(), 2);
    }

    // What counts as unsaved input: the four texts, the number compared as text; never the
    // sample-data switch.
    void unsavedInput_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("dirty");
        QTest::newRow("create, nothing") << false << ""
                                         << "" << false;
        QTest::newRow("create, switch only") << false << "populate"
                                             << "" << false;
        QTest::newRow("create, a phone") << false << "phone"
                                         << "1" << true;
        QTest::newRow("edit, name back as it was") << true << "name"
                                                   << "Norte" << false;
        QTest::newRow("edit, number with a leading zero") << true << "number"
                                                          << "05" << true;
        QTest::newRow("edit, address") << true << "address"
                                       << "Otra" << true;
    }

    void unsavedInput()
    {
        QFETCH(bool, editing);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, dirty);
        SetupBackend backend;
        CrudBranchModel model(*backend.session, editing ? std::optional(storedBranch(5)) : std::nullopt);
        if (field == QStringLiteral("populate"))
            model.populateController.setValue(true);
        else if (field == QStringLiteral("phone"))
            model.phoneController.setValue(value);
        else if (field == QStringLiteral("name")) {
            model.nameController.setValue(QStringLiteral("Otro"));
            model.nameController.setValue(value);
        } else if (field == QStringLiteral("number"))
            model.numberController.setValue(value);
        else if (field == QStringLiteral("address"))
            model.addressController.setValue(value);
        QCOMPARE(model.isDirty(), dirty);
    }
};

VELMORA_TEST(TestBranchModel)
#include "tst_branch_model.moc"
