// The shift and payment method dialogs' sequences on a scripted backend, on a clock three hours
// behind UTC: picked times travel in UTC on the date they belong to (a shift across midnight
// included), an unpicked time goes back as stored, a new shift needs both times; a payment
// method's flags are never sent.
#include "screens/branch_setup/crud_payment_method_model.h"
#include "screens/branch_setup/crud_shifts_model.h"
#include "support/branch_setup_fixture.h"
#include "support/test_main.h"

#include <QTest>

#include <ctime>

using namespace branch_setup_test;
using velmora::test::runSync;
using Box = CrudShiftsModel::Box;

namespace {

const QString kShifts = QStringLiteral("/SHIFTS");
const QString kMethods = QStringLiteral("/PAYMENT_METHODS");

ShiftsStruct storedShift(const QString &start, const QString &end)
{
    ShiftsStruct shift;
    shift.setShiftId(QStringLiteral("shift-2"));
    shift.setBranchId(kBranch);
    shift.setShiftName(QStringLiteral("Noche"));
    shift.setDescription(QStringLiteral("Cierre tarde"));
    if (!start.isEmpty())
        shift.setStartTime(start);
    if (!end.isEmpty())
        shift.setEndTime(end);
    return shift;
}

} // namespace

class TestShiftAndPaymentMethodModels final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("TZ", "ART3");
        tzset();
    }

    // A new shift needs a name, then a start, then a closing time, each missing one told in its
    // own words before anything is sent.
    void missingTimesAreToldInOrder_data()
    {
        QTest::addColumn<bool>("start");
        QTest::addColumn<bool>("end");
        QTest::addColumn<QString>("told");
        QTest::newRow("neither") << false << false << "Debe elegir una hora de inicio para el turno.";
        QTest::newRow("only the closing time")
            << false << true << "Debe elegir una hora de inicio para el turno.";
        QTest::newRow("only the start") << true << false << "Debe elegir una hora de cierre para el turno.";
    }

    void missingTimesAreToldInOrder()
    {
        QFETCH(bool, start);
        QFETCH(bool, end);
        QFETCH(QString, told);
        SetupBackend backend;
        CrudShiftsModel model(*backend.session, std::nullopt);
        if (start)
            model.pick(Box::start, QTime(9, 0));
        if (end)
            model.pick(Box::end, QTime(17, 0));
        // Without a name only the field speaks.
        QVERIFY(!runSync(model.save()));
        QVERIFY(backend.session.prompts.errors.isEmpty());
        model.nameController.setValue(QStringLiteral("Mañana"));
        QVERIFY(!runSync(model.save()));
        QCOMPARE(backend.session.prompts.errors.size(), 1);
        QCOMPARE(backend.session.prompts.errors.first().title, QStringLiteral("Error"));
        QCOMPARE(backend.session.prompts.errors.first().text, told);
        QVERIFY(backend.writes().isEmpty());
    }

    // A shift from 22:00 to 2:00 picked on 10 March: both times carry that date, so in UTC the
    // start falls on the 11th and the closing time on the 10th; the boxes show the local times.
    void aShiftAcrossMidnight()
    {
        SetupBackend backend;
        CrudShiftsModel model(*backend.session, std::nullopt);
        QCOMPARE(model.shownText(Box::start), QStringLiteral("--:--"));
        model.nameController.setValue(QStringLiteral("Noche"));
        model.pick(Box::start, QTime(22, 0, 41), QDate(2025, 3, 10));
        model.pick(Box::end, QTime(2, 0), QDate(2025, 3, 10));
        QCOMPARE(model.shownText(Box::start), QStringLiteral("22:00"));
        QCOMPARE(model.shownText(Box::end), QStringLiteral("2:00"));
        QVERIFY(model.isDirty());
        QVERIFY(runSync(model.save()));
        QCOMPARE(backend.lastWrite("POST", kShifts).compactBody(),
                 QByteArray("{\"branch_id\":\"branch-1\",\"shift_name\":\"Noche\",\"description\":\"\","
                            "\"start_time\":\"2025-03-11 01:00:00.000Z\",\"end_time\":\"2025-03-10 "
                            "05:00:00.000Z\"}"));
        QVERIFY(backend.session.prompts.errors.isEmpty());
    }

    // An edit: a picked time lands on the stored time's local date, an unpicked one goes back
    // exactly as stored, and a shift without times sends empty texts.
    void editing_data()
    {
        QTest::addColumn<QString>("storedStart");
        QTest::addColumn<QString>("storedEnd");
        QTest::addColumn<bool>("pickStart");
        QTest::addColumn<QString>("shownStart");
        QTest::addColumn<QString>("shownEnd");
        QTest::addColumn<QString>("sentStart");
        QTest::addColumn<QString>("sentEnd");
        QTest::newRow("start picked") << "2024-01-01T22:00:00+00:00"
                                      << "2024-01-02T04:00:00+00:00" << true << "6:30"
                                      << "1:00"
                                      << "2024-01-01 09:30:00.000Z"
                                      << "2024-01-02T04:00:00+00:00";
        QTest::newRow("nothing picked") << "2024-01-01T22:00:00+00:00"
                                        << "2024-01-02T04:00:00+00:00" << false << "19:00"
                                        << "1:00"
                                        << "2024-01-01T22:00:00+00:00"
                                        << "2024-01-02T04:00:00+00:00";
        QTest::newRow("no stored times") << ""
                                         << "" << false << "--:--"
                                         << "--:--"
                                         << ""
                                         << "";
        QTest::newRow("a time of day alone") << "10:30:00"
                                             << "" << true << "6:30"
                                             << "--:--"
                                             << "1970-01-01 09:30:00.000Z"
                                             << "";
    }

    void editing()
    {
        QFETCH(QString, storedStart);
        QFETCH(QString, storedEnd);
        QFETCH(bool, pickStart);
        QFETCH(QString, shownStart);
        QFETCH(QString, shownEnd);
        QFETCH(QString, sentStart);
        QFETCH(QString, sentEnd);
        SetupBackend backend;
        CrudShiftsModel model(*backend.session, storedShift(storedStart, storedEnd));
        if (pickStart)
            model.pick(Box::start, QTime(6, 30));
        QCOMPARE(model.shownText(Box::start), shownStart);
        QCOMPARE(model.shownText(Box::end), shownEnd);
        // Times picked are no unsaved input.
        QVERIFY(!model.isDirty());
        QVERIFY(runSync(model.save()));
        const RecordedRequest patch = backend.lastWrite("PATCH", kShifts);
        QCOMPARE(SetupBackend::queryOf(patch), QStringLiteral("shift_id=eq.shift-2"));
        const QByteArray expected =
            "{\"shift_name\":\"Noche\",\"description\":\"Cierre tarde\",\"start_time\":\"" +
            sentStart.toUtf8() + "\",\"end_time\":\"" + sentEnd.toUtf8() + "\"}";
        QCOMPARE(patch.compactBody(), expected);
    }

    // The picker starts from the stored time, or the present one; never from an earlier pick.
    void pickerStart()
    {
        SetupBackend backend;
        const QDateTime now(QDate(2025, 5, 2), QTime(13, 14));
        CrudShiftsModel fresh(*backend.session, std::nullopt);
        QCOMPARE(fresh.pickerStart(Box::start, now), QTime(13, 14));
        CrudShiftsModel stored(*backend.session,
                               storedShift(QStringLiteral("2024-01-01T22:00:00+00:00"), {}));
        stored.pick(Box::start, QTime(8, 0));
        QCOMPARE(stored.pickerStart(Box::start, now), QTime(19, 0));
        QCOMPARE(stored.pickerStart(Box::end, now), QTime(13, 14));
    }

    void deletingAShift()
    {
        SetupBackend backend;
        CrudShiftsModel model(*backend.session, storedShift({}, {}));
        QVERIFY(runSync(model.remove()));
        QCOMPARE(SetupBackend::queryOf(backend.lastWrite("DELETE", kShifts)),
                 QStringLiteral("shift_id=eq.shift-2"));
    }

    // A payment method belongs to the company; only its name and description are ever sent.
    void paymentMethods()
    {
        SetupBackend backend;
        CrudPaymentMethodModel fresh(*backend.session, std::nullopt);
        QVERIFY(!runSync(fresh.save()));
        QVERIFY(backend.writes().isEmpty());
        fresh.nameController.setValue(QStringLiteral("Vale"));
        QVERIFY(fresh.isDirty());
        QVERIFY(runSync(fresh.save()));
        QCOMPARE(backend.lastWrite("POST", kMethods).compactBody(),
                 QByteArray(
                     "{\"company_id\":\"company-1\",\"payment_method_name\":\"Vale\",\"description\":\"\"}"));

        PaymentMethodsStruct stored;
        stored.setPaymentMethodId(QStringLiteral("method-4"));
        stored.setCompanyId(kCompany);
        stored.setPaymentMethodName(QStringLiteral("Vale"));
        stored.setIsActive(false);
        stored.setIsCash(true);
        CrudPaymentMethodModel edit(*backend.session, stored);
        QVERIFY(!edit.isDirty());
        edit.descriptionController.setValue(QStringLiteral("Vales de comida"));
        QVERIFY(runSync(edit.save()));
        const RecordedRequest patch = backend.lastWrite("PATCH", kMethods);
        QCOMPARE(SetupBackend::queryOf(patch), QStringLiteral("payment_method_id=eq.method-4"));
        QCOMPARE(patch.compactBody(),
                 QByteArray("{\"payment_method_name\":\"Vale\",\"description\":\"Vales de comida\"}"));
        QVERIFY(runSync(edit.remove()));
        QCOMPARE(SetupBackend::queryOf(backend.lastWrite("DELETE", kMethods)),
                 QStringLiteral("payment_method_id=eq.method-4"));
    }
};

VELMORA_TEST(TestShiftAndPaymentMethodModels)
#include "tst_shift_and_payment_method_models.moc"
