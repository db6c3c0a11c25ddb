// The company dialog's save as its model runs it against the loopback server: the required tax
// situation and start date, the order of the writes with a new logo (upload, the row pointed at
// it, the old logo removed, the rest of the row, the cache), and what a failed upload, a refused
// logo change or a refused row change leave behind.
#include "settings_fixture.h"

#include "screens/settings/crud_company_model.h"
#include "screens/settings/date_component_model.h"
#include "screens/settings/upload_local_image_model.h"
#include "support/test_main.h"

#include <QTest>

using namespace settings_test;
using velmora::test::runSync;

namespace {

const QByteArray kPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");

// The stored company: a full profile with a logo in the file store.
void storeCompany(Fixture &f)
{
    f.session->appState().updateCurrentCompanyStruct([&f](CurrentCompanyStruct &current) {
        CompaniesStruct company = current.company();
        company.setCompanyName(QStringLiteral("La Esquina"));
        company.setDescription(QStringLiteral("Bodegón"));
        company.setAddress(QStringLiteral("Av. Corrientes 1234"));
        company.setLegalName(QStringLiteral("La Esquina S.R.L."));
        company.setTaxIdentification(QStringLiteral("30712345679"));
        company.setTaxSituation(QStringLiteral("Responsable Inscripto"));
        company.setGrossIncomeNumber(QStringLiteral("901-1234567"));
        company.setStartOfActivities(QStringLiteral("2019-04-01"));
        company.setPhotoUrl(f.server.baseUrl() +
                            QStringLiteral("/storage/v1/object/public/AppData/c1/old.png"));
        current.setCompany(company);
    });
}

// What the save sent, one line each: the method and the path (the file store's object named
// by its folder only, its name being the moment of the upload).
QStringList writes(const Fixture &f)
{
    QStringList lines;
    for (const velmora::test::RecordedRequest &request : f.server.requests()) {
        if (request.method == "GET" || request.path().startsWith("/rest/v1/rpc/fn_database_status"))
            continue;
        QString path = QString::fromUtf8(request.path());
        if (path.startsWith(QStringLiteral("/storage/v1/object/AppData/c1/")))
            path = QStringLiteral("/storage/v1/object/AppData/c1/<new>");
        lines << QString::fromUtf8(request.method) + QLatin1Char(' ') + path;
    }
    return lines;
}

} // namespace

class TestCompanySave final : public QObject
{
    Q_OBJECT

private slots:
    // A new logo: stored first, the row pointed at it with its blur hash, then the old logo
    // removed, then the whole row with the texts as typed and the picked date; the cache last.
    void aNewLogoIsStoredBeforeTheOldOneGoes()
    {
        Fixture f;
        storeCompany(f);
        CrudCompanyModel model(*f.session);
        model.textFieldDescriptionTextController.setValue(QStringLiteral(" Bodegón porteño "));
        model.dateComponentModel->pick(QDate(2020, 3, 5));
        model.uploadLocalImageModel->setPickedFile(
            CvUploadedFile(QStringLiteral("1700000000.png"), kPng, std::nullopt, std::nullopt,
                           QStringLiteral("L00000fQfQfQfQfQfQfQfQfQfQfQ")));
        QVERIFY(runSync(model.save()));

        QCOMPARE(writes(f), (QStringList{QStringLiteral("POST /storage/v1/object/AppData/c1/<new>"),
                                         QStringLiteral("PATCH /rest/v1/COMPANIES"),
                                         QStringLiteral("DELETE /storage/v1/object/AppData"),
                                         QStringLiteral("PATCH /rest/v1/COMPANIES")}));
        const auto patches = f.requestsTo("/rest/v1/COMPANIES", "PATCH");
        QVERIFY(model.uploadedPhotoUrl.startsWith(f.server.baseUrl() +
                                                  QStringLiteral("/storage/v1/object/public/AppData/c1/")));
        QVERIFY(model.uploadedPhotoUrl.endsWith(QStringLiteral(".png")));
        QCOMPARE(patches[0].compactBody(), QByteArray("{\"photo_url\":\"") + model.uploadedPhotoUrl.toUtf8() +
                                               "\",\"photo_blur_hash\":\"L00000fQfQfQfQfQfQfQfQfQfQfQ\"}");
        QCOMPARE(patches[0].query(), QByteArray("company_id=eq.c1"));
        QCOMPARE(f.requestsTo("/storage/v1/object/AppData", "DELETE")[0].compactBody(),
                 QByteArray("{\"prefixes\":[\"c1/old.png\"]}"));
        QCOMPARE(
            QString::fromUtf8(patches[1].compactBody()),
            QStringLiteral(
                "{\"company_name\":\"La Esquina\",\"legal_name\":\"La Esquina S.R.L.\","
                "\"start_of_activities\":\"2020-03-05 00:00:00.000\",\"address\":\"Av. Corrientes 1234\","
                "\"description\":\" Bodegón porteño \",\"tax_identification\":\"30712345679\","
                "\"tax_situation\":\"Responsable Inscripto\",\"gross_income_number\":\"901-1234567\"}"));
        // The store's writes carry the signed-in user's token.
        for (const auto &request : f.server.requests())
            if (request.path().startsWith("/storage/"))
                QCOMPARE(request.header("authorization"), QByteArray("Bearer token-1"));
        QVERIFY(f.requestsTo("/rest/v1/CACHE_MANAGER_STATUS", "GET").size() == 1);
    }

    // Without a new logo only the row is written.
    void withoutALogoOnlyTheRowIsWritten()
    {
        Fixture f;
        storeCompany(f);
        CrudCompanyModel model(*f.session);
        model.dateComponentModel->takeInitialText(model.stored().startOfActivities());
        QVERIFY(runSync(model.save()));
        QCOMPARE(writes(f), QStringList{QStringLiteral("PATCH /rest/v1/COMPANIES")});
        QVERIFY(f.requestsTo("/rest/v1/COMPANIES", "PATCH")[0].compactBody().contains(
            "\"start_of_activities\":\"2019-04-01\""));
    }

    void whatFailsLeavesTheRowAndTheOldLogo_data()
    {
        QTest::addColumn<QByteArray>("failingMethod");
        QTest::addColumn<QByteArray>("failingPath");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("upload fails")
            << QByteArray("POST") << QByteArray("/storage/v1/object/AppData/c1/") << 400
            << QByteArray("{\"statusCode\":\"413\",\"error\":\"Payload too large\",\"message\":\"The object "
                          "exceeded the maximum allowed size\"}")
            << QStringList{QStringLiteral("POST /storage/v1/object/AppData/c1/<new>")}
            << QStringList{QStringLiteral("Error")};
        QTest::newRow("logo change refused")
            << QByteArray("PATCH") << QByteArray("/rest/v1/COMPANIES") << 400
            << QByteArray("{\"code\":\"P0001\",\"details\":null,\"hint\":null,\"message\":\"No tienes "
                          "permiso para modificar los datos de la empresa.\"}")
            << QStringList{QStringLiteral("POST /storage/v1/object/AppData/c1/<new>"),
                           QStringLiteral("PATCH /rest/v1/COMPANIES"),
                           QStringLiteral("DELETE /storage/v1/object/AppData")}
            << QStringList{QStringLiteral("Ha ocurrido un error")};
    }

    // A failed upload writes nothing; a refused logo change removes the picture just stored and
    // writes nothing else. The old logo is never removed, and the dialog keeps everything typed.
    void whatFailsLeavesTheRowAndTheOldLogo()
    {
        QFETCH(QByteArray, failingMethod);
        QFETCH(QByteArray, failingPath);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, errors);
        Fixture f;
        storeCompany(f);
        f.server.setHandler([&](const velmora::test::RecordedRequest &request) {
            if (request.method == failingMethod && request.path().startsWith(failingPath))
                return reply(status, body);
            return f.answer(request);
        });
        CrudCompanyModel model(*f.session);
        model.textFieldCompanyNameTextController.setValue(QStringLiteral("Nuevo nombre"));
        model.dateComponentModel->takeInitialText(model.stored().startOfActivities());
        model.uploadLocalImageModel->setPickedFile(CvUploadedFile(QStringLiteral("1.png"), kPng));
        QVERIFY(!runSync(model.save()));
        QCOMPARE(writes(f), expected);
        QCOMPARE(f.session.prompts.titles(), errors);
        for (const auto &removal : f.requestsTo("/storage/v1/object/AppData", "DELETE"))
            QVERIFY(!removal.compactBody().contains("old.png"));
        QVERIFY(model.uploadLocalImageModel->hasPickedFile());
        QCOMPARE(model.textFieldCompanyNameTextController.value(), QStringLiteral("Nuevo nombre"));
    }

    // The logo is written and the rest of the row refused: the dialog stays open. Saving again
    // stores the picture anew and removes the one the first try left on the row.
    void aRetryAfterARefusedRowRemovesTheFirstTry()
    {
        Fixture f;
        storeCompany(f);
        int patches = 0;
        f.server.setHandler([&](const velmora::test::RecordedRequest &request) {
            if (request.method == "PATCH" && request.path() == "/rest/v1/COMPANIES" && ++patches == 2)
                return reply(409,
                             "{\"code\":\"23505\",\"details\":null,\"hint\":null,\"message\":\"duplicate key "
                             "value violates unique constraint \\\"company_tax_identification\\\"\"}");
            return f.answer(request);
        });
        CrudCompanyModel model(*f.session);
        model.dateComponentModel->takeInitialText(model.stored().startOfActivities());
        model.uploadLocalImageModel->setPickedFile(CvUploadedFile(QStringLiteral("1.png"), kPng));
        QVERIFY(!runSync(model.save()));
        const QString first = model.uploadedPhotoUrl;
        QCOMPARE(f.session.prompts.titles(), QStringList{QStringLiteral("Error de duplicación")});
        QVERIFY(runSync(model.save()));
        QVERIFY(model.uploadedPhotoUrl != first);
        const auto removals = f.requestsTo("/storage/v1/object/AppData", "DELETE");
        QCOMPARE(removals.size(), 2);
        QVERIFY(removals[0].compactBody().contains("c1/old.png"));
        QVERIFY(removals[1].compactBody().contains(first.section(QLatin1Char('/'), -2).toUtf8()));
    }

    void missingChoicesStopTheSave_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::newRow("no tax situation")
            << QString() << QStringLiteral("2019-04-01")
            << QStringLiteral("Es necesario ingresar la situación ante el impuesto.");
        QTest::newRow("no start date")
            << QStringLiteral("Exento") << QString()
            << QStringLiteral("Es necesario ingresar una fecha de Inicio de actividades.");
        QTest::newRow("neither: the situation first")
            << QString() << QString()
            << QStringLiteral("Es necesario ingresar la situación ante el impuesto.");
    }

    // The tax situation, then the start date: each missing one stops the save with its dialog
    // titled "Campo requerido", and nothing is sent.
    void missingChoicesStopTheSave()
    {
        QFETCH(QString, situation);
        QFETCH(QString, date);
        QFETCH(QString, message);
        Fixture f;
        storeCompany(f);
        CrudCompanyModel model(*f.session);
        model.taxSituationController.setValue(situation.isEmpty() ? std::nullopt
                                                                  : std::optional<QString>(situation));
        model.dateComponentModel->takeInitialText(date);
        QVERIFY(!runSync(model.save()));
        QCOMPARE(f.session.prompts.errors.size(), 1);
        QCOMPARE(f.session.prompts.errors[0].title, QStringLiteral("Campo requerido"));
        QCOMPARE(f.session.prompts.errors[0].text, message);
        QVERIFY(writes(f).isEmpty());
    }

    void fieldRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("taxIdentification");
        QTest::addColumn<QString>("grossIncome");
        QTest::newRow("empty") << QString() << QStringLiteral("Campo requerido")
                               << QStringLiteral("Campo requerido");
        QTest::newRow("ten characters")
            << QStringLiteral("2071234567") << QStringLiteral("El largo debe ser igual a 11.")
            << QStringLiteral("El largo debe ser mayor o igual a 11.");
        QTest::newRow("eleven") << QStringLiteral("20712345679") << QString() << QString();
        QTest::newRow("fourteen") << QStringLiteral("901-1234567-89") << QString() << QString();
    }

    void fieldRules()
    {
        QFETCH(QString, text);
        QFETCH(QString, taxIdentification);
        QFETCH(QString, grossIncome);
        QCOMPARE(CrudCompanyModel::taxIdentificationRule(text).value_or(QString()), taxIdentification);
        QCOMPARE(CrudCompanyModel::grossIncomeRule(text).value_or(QString()), grossIncome);
    }

    // Closing asks only when something differs from what the dialog opened with.
    void whatCountsAsAChange()
    {
        Fixture f;
        storeCompany(f);
        CrudCompanyModel model(*f.session);
        model.dateComponentModel->takeInitialText(model.stored().startOfActivities());
        QVERIFY(!model.isDirty());
        model.textFieldDescriptionTextController.setValue(QStringLiteral("Otra"));
        QVERIFY(model.isDirty());
        model.textFieldDescriptionTextController.setValue(QStringLiteral("Bodegón"));
        model.uploadLocalImageModel->setPickedFile(CvUploadedFile(QStringLiteral("1.png"), kPng));
        QVERIFY(model.isDirty());
        model.uploadLocalImageModel->clearPickedFile();
        QVERIFY(!model.isDirty());
        model.taxSituationController.setValue(QStringLiteral("Exento"));
        QVERIFY(model.isDirty());
        model.taxSituationController.setValue(QStringLiteral("Responsable Inscripto"));
        model.dateComponentModel->pick(QDate(2019, 4, 1));
        QVERIFY(model.isDirty()); // "2019-04-01 00:00:00.000" is another text than the stored date
    }
};

VELMORA_TEST(TestCompanySave)
#include "tst_company_save.moc"
