/*
 * Runs the error helpers one at a time against a fixture that records the dialogs shown and the
 * requests that reach the error tracker, then compares both with the expected words. Most tests
 * are driven by tables: a raw answer body and a status go in, and a dialog title, a dialog text
 * and the presence of a report come out. Calls finish inside runSync, so the recorders are read
 * only after it returns. Each test body that needs a fixture builds its own, so no dialog or
 * report carries over from one row to the next. The last test reads the SQL sources instead and
 * ties the client's sentences to them.
 */
#include "actions/error_actions.h"
#include "actions_fixture.h"
#include "backend/api_requests/api_call_response.h"
#include "backend/api_requests/api_calls/api_request.h"
#include "backend/api_requests/api_manager.h"
#include "kit/util/ordered_json.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace actions_test;

namespace {

// The body as the backend wrote it; the empty text for no body.
OrderedJson parse(const QByteArray &text)
{
    // Wrapping an empty text would give "[]", which has no element 0, so a missing body is
    // answered first with a string value that holds the empty text.
    if (text.isEmpty())
        return OrderedJson(QString());
    // The text is parsed as the only element of an array and taken out again, so a bare string
    // goes the same way as an object: "plain" becomes ["plain"] and element 0 is the string. Text
    // that does not parse falls back to an empty array, which has no element 0, so the rows have
    // to hold valid JSON.
    return OrderedJson::parse("[" + text + "]").value_or(OrderedJson::array()).at(0);
}

// Gives the JSON object sent to the tracker. A body that is not a JSON object yields an empty
// object, whose values read as empty strings, so a malformed report shows up as a failed
// comparison in the caller.
QJsonObject trackerBody(const velmora::test::RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

// Qt Test runs each private slot as a test and takes the rows for a slot from the one of the same
// name ending in _data; renaming one of a pair without the other cuts the test off from its rows.
class TestErrorActions final : public QObject
{
    Q_OBJECT

private slots:
    // The rows pin down what decides the dialog: first the codes in the body, then the constraint
    // names and the wording, and the status only when no code is recognised. The reported column
    // says whether a task must also reach the tracker's error list.
    void checkApiErrorPicksDialogAndReport_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reported");

        // The body carries two codes on purpose. The sign-in sentence is expected, so error_code
        // has to win over code; read the other way round, 23505 would show the duplicate dialog.
        QTest::newRow("refused sign-in, even with a code")
            << QByteArray("{\"error_code\":\"invalid_credentials\",\"code\":\"23505\"}") << "400"
            << "Error"
            << "El email o contraseña es incorrecto." << false;
        // The constraint name inside the message, role_name_uq, picks the sentence about roles. A
        // recognised duplicate is the person's to correct, so no report is expected.
        QTest::newRow("duplicate of a known constraint")
            << QByteArray("{\"code\":\"23505\",\"message\":\"duplicate key value violates unique constraint "
                          "\\\"role_name_uq\\\"\"}")
            << "409"
            << "Error de duplicación"
            << "Ya existe un rol con el nombre ingresado." << false;
        QTest::newRow("a taken table number, in the database's words")
            << QByteArray("{\"code\":\"23505\",\"details\":\"Key (sector_id, table_number)=(s1, 5) already "
                          "exists.\","
                          "\"hint\":null,\"message\":\"duplicate key value violates unique constraint "
                          "\\\"table_number_uq\\\"\"}")
            << "409"
            << "Error de duplicación"
            << "Ya existe una mesa con el número ingresado en este sector." << false;
        // Here the message names no constraint and only the details do, so a lookup limited to the
        // message would fall back to the general duplicate sentence and file a report.
        QTest::newRow("a known constraint named in the details of a worded message")
            << QByteArray("{\"code\":\"23505\",\"details\":\"table_number_uq\",\"hint\":null,"
                          "\"message\":\"Ese número de mesa ya está en uso.\"}")
            << "409"
            << "Error de duplicación"
            << "Ya existe una mesa con el número ingresado en este sector." << false;
        // With a constraint the client has no sentence for, the title stays the same, the text
        // becomes general and a report is filed, which makes the missing sentence known.
        QTest::newRow("duplicate of an unknown constraint")
            << QByteArray("{\"code\":\"23505\",\"message\":\"other_uq\"}") << "409"
            << "Error de duplicación"
            << "Ya existe un registro con los datos ingresados." << true;
        // The words around the name are Spanish while table_number_uq is unchanged. The result
        // must equal that of the English row, so recognition cannot lean on phrases such as
        // "violates unique constraint".
        QTest::newRow("a taken table number, worded by a Spanish backend")
            << QByteArray("{\"code\":\"23505\",\"details\":\"La clave (sector_id, table_number)=(s1, 5) ya "
                          "existe.\",\"hint\":null,\"message\":\"Esos datos ya están registrados y no pueden "
                          "repetirse (\\\"table_number_uq\\\").\"}")
            << "409"
            << "Error de duplicación"
            << "Ya existe una mesa con el número ingresado en este sector." << false;
        QTest::newRow("duplicate of an unknown constraint, worded by a Spanish backend")
            << QByteArray("{\"code\":\"23505\",\"details\":null,\"hint\":null,\"message\":\"Esos datos ya "
                          "están registrados y no pueden repetirse (\\\"other_uq\\\").\"}")
            << "409"
            << "Error de duplicación"
            << "Ya existe un registro con los datos ingresados." << true;
        QTest::newRow("related rows of a known constraint")
            << QByteArray("{\"code\":\"23503\",\"message\":\"violates foreign key constraint "
                          "\\\"TABLES__SECTORS_fk\\\"\"}")
            << "409"
            << "Error de datos relacionados"
            << "No es posible realizar la acción porque el sector tiene datos relacionados con una mesa."
            << false;
        // The message says neither that the row is still used nor that it is gone, so the expected
        // text covers both cases.
        QTest::newRow("related rows of an unknown constraint")
            << QByteArray("{\"code\":\"23503\",\"message\":\"x_fk\"}") << "409"
            << "Error de datos relacionados"
            << "No es posible realizar la acción porque uno de sus datos relacionados está en uso o ya "
               "no existe."
            << true;
        // This row and the next share code 23503 and both name a constraint without a sentence of
        // its own. Only the wording tells them apart: "still referenced" means other rows hold on
        // to this one, "not present" means the row pointed to is gone, and the advice to the
        // person differs.
        QTest::newRow("a row still used by others, in the database's words")
            << QByteArray("{\"code\":\"23503\",\"details\":\"Key (shift_id)=(s1) is still referenced from "
                          "table \\\"X\\\".\","
                          "\"hint\":null,\"message\":\"update or delete on table \\\"SHIFTS\\\" violates "
                          "foreign key "
                          "constraint \\\"X__SHIFTS_fk\\\" on table \\\"X\\\"\"}")
            << "409"
            << "Error de datos relacionados"
            << "No es posible realizar la acción porque el registro tiene datos relacionados." << true;
        QTest::newRow("a row gone meanwhile, in the database's words")
            << QByteArray(
                   "{\"code\":\"23503\",\"details\":\"Key (cash_count_id)=(c1) is not present in table "
                   "\\\"CASH_COUNTS\\\".\",\"hint\":null,\"message\":\"insert or update on table "
                   "\\\"ORDERS\\\" "
                   "violates foreign key constraint \\\"ORDERS__CASH_COUNTS_fk\\\"\"}")
            << "409"
            << "Error de datos relacionados"
            << "No es posible realizar la acción porque uno de sus datos relacionados ya no existe; "
               "actualice la pantalla y vuelva a intentarlo."
            << true;
        // A deadlock shares its dialog with the 40001 and 55P03 rows below but, unlike them, is
        // reported. Merging the three codes into one branch must keep that difference.
        QTest::newRow("a deadlock the database broke")
            << QByteArray(
                   "{\"code\":\"40P01\",\"details\":\"Process 1 waits for ShareLock on transaction 2.\","
                   "\"hint\":\"See server log for query details.\",\"message\":\"deadlock detected\"}")
            << "500"
            << "Datos en uso"
            << "Otra operación está usando estos datos en este momento; espere unos segundos y vuelva a "
               "intentarlo."
            << true;
        QTest::newRow("a deadlock, worded by a Spanish backend")
            << QByteArray("{\"code\":\"40P01\",\"details\":null,\"hint\":null,\"message\":\"Otra operación "
                          "usaba los mismos datos al mismo tiempo y esta se canceló; vuelve a intentarlo.\"}")
            << "500"
            << "Datos en uso"
            << "Otra operación está usando estos datos en este momento; espere unos segundos y vuelva a "
               "intentarlo."
            << true;
        QTest::newRow("two writes that could not both stand")
            << QByteArray("{\"code\":\"40001\",\"details\":null,\"hint\":null,\"message\":\"could not "
                          "serialize access due to concurrent update\"}")
            << "500"
            << "Datos en uso"
            << "Otra operación está usando estos datos en este momento; espere unos segundos y vuelva a "
               "intentarlo."
            << false;
        // The Spanish counterpart of "still referenced" has to lead to the same text as the
        // English row, although the message also names a sector and its tables.
        QTest::newRow("a row still used by others, worded by a Spanish backend")
            << QByteArray("{\"code\":\"23503\",\"details\":\"La clave (sector_id)=(s1) todavía se usa en "
                          "\\\"X\\\".\",\"hint\":null,\"message\":\"No se puede eliminar el sector porque "
                          "todavía tiene mesas (\\\"X__SECTORS_fk\\\" on table \\\"X\\\").\"}")
            << "409"
            << "Error de datos relacionados"
            << "No es posible realizar la acción porque el registro tiene datos relacionados." << true;
        // The details are null, so the message alone has to show that the row is gone.
        QTest::newRow("a row gone meanwhile, worded by a Spanish backend")
            << QByteArray(
                   "{\"code\":\"23503\",\"details\":null,\"hint\":null,\"message\":\"El arqueo de "
                   "caja indicado no existe o se eliminó mientras tanto (\\\"ORDERS__CASH_COUNTS_fk\\\").\"}")
            << "409"
            << "Error de datos relacionados"
            << "No es posible realizar la acción porque uno de sus datos relacionados ya no existe; "
               "actualice la pantalla y vuelva a intentarlo."
            << true;
        QTest::newRow("a statement past the time limit, worded by a Spanish backend")
            << QByteArray("{\"code\":\"57014\",\"details\":null,\"hint\":null,\"message\":\"La operación "
                          "tardó más de lo permitido y se canceló; vuelve a intentarlo en unos momentos.\"}")
            << "500"
            << "Tiempo de espera agotado"
            << "La operación tardó demasiado y fue cancelada; vuelva a intentarlo en unos minutos." << true;
        // The message differs from that of the next row by little more than one word, lock against
        // statement. The code separates them: 55P03 gives "Datos en uso" without a report, 57014
        // gives the timeout dialog with one.
        QTest::newRow("a lock not given in time")
            << QByteArray("{\"code\":\"55P03\",\"details\":null,\"hint\":null,"
                          "\"message\":\"canceling statement due to lock timeout\"}")
            << "500"
            << "Datos en uso"
            << "Otra operación está usando estos datos en este momento; espere unos segundos y vuelva a "
               "intentarlo."
            << false;
        QTest::newRow("a statement past the time limit")
            << QByteArray("{\"code\":\"57014\",\"details\":null,\"hint\":null,"
                          "\"message\":\"canceling statement due to statement timeout\"}")
            << "500"
            << "Tiempo de espera agotado"
            << "La operación tardó demasiado y fue cancelada; vuelva a intentarlo en unos minutos." << true;
        QTest::newRow("a function the caller may not run, in the database's words")
            << QByteArray("{\"code\":\"42501\",\"details\":null,\"hint\":null,\"message\":\"permission "
                          "denied for function fn_branch_order_count\"}")
            << "403"
            << "Sin permiso"
            << "No tienes permiso para realizar esta operación." << true;
        // The status is 401 here and 403 in the row above, yet the dialog is the same, because
        // 42501 is recognised before the status is looked at. A 401 without a known code, as in
        // the "JWT expired" row, shows the bare status as its title.
        QTest::newRow("a table the API key alone may not read")
            << QByteArray("{\"code\":\"42501\",\"details\":null,\"hint\":null,\"message\":\"permission "
                          "denied for table ORDERS\"}")
            << "401"
            << "Sin permiso"
            << "No tienes permiso para realizar esta operación." << true;
        // For an error raised on purpose the server's message is itself the text for the person
        // and is shown unchanged, with no report.
        QTest::newRow("raised by a server function")
            << QByteArray("{\"code\":\"P0001\",\"message\":\"No tienes permiso\"}") << "400"
            << "Ha ocurrido un error"
            << "No tienes permiso" << false;
        QTest::newRow("the backend's own code")
            << QByteArray("{\"code\":\"AVQ12\",\"message\":\"La caja está cerrada\"}") << "400"
            << "Ha ocurrido un error"
            << "La caja está cerrada" << false;
        QTest::newRow("a number beyond its column")
            << QByteArray("{\"code\":\"22003\",\"message\":\"numeric field overflow\"}") << "400"
            << "Valor no válido"
            << "Uno de los números ingresados está fuera del rango permitido." << false;
        // Code 22P02 has two outcomes. A message worded by the backend is passed on as it is,
        // while the database's English "invalid input syntax" in a later row is replaced by a
        // general sentence.
        QTest::newRow("a text that is no number, worded by the backend")
            << QByteArray("{\"code\":\"22P02\",\"details\":null,\"hint\":null,\"message\":\"No es un número "
                          "válido: «abc».\"}")
            << "400"
            << "Valor no válido"
            << "No es un número válido: «abc»." << false;
        // An empty message would leave the dialog blank, so the general server sentence takes its
        // place; the title and the missing report stay those of a raised error.
        QTest::newRow("raised without a message")
            << QByteArray("{\"code\":\"P0001\",\"message\":\"\"}") << "400"
            << "Ha ocurrido un error"
            << "El servidor no pudo completar la operación." << false;
        QTest::newRow("a text that is no number")
            << QByteArray("{\"code\":\"22P02\",\"message\":\"invalid input syntax for type numeric: "
                          "\\\"abc\\\"\"}")
            << "400"
            << "Valor no válido"
            << "Uno de los valores ingresados no tiene un formato válido." << false;
        QTest::newRow("a date that is none")
            << QByteArray("{\"code\":\"22008\",\"message\":\"date/time field value out of range\"}") << "400"
            << "Valor no válido"
            << "Uno de los valores ingresados no tiene un formato válido." << false;
        QTest::newRow("a text too large for its index")
            << QByteArray("{\"code\":\"54000\",\"message\":\"index row size exceeds btree maximum\"}")
            << "400"
            << "Valor no válido"
            << "Uno de los textos ingresados es demasiado largo." << false;
        // The code is the number 23505, not the string "23505". It must not count as a duplicate,
        // so the answer is treated as unrecognised: the status as title, the general text and a
        // report.
        QTest::newRow("a numeric code is no known code")
            << QByteArray("{\"code\":23505,\"message\":\"dup\"}") << "409"
            << "409"
            << "El servidor no pudo completar la operación." << true;
        // The key order matters for the report: message comes before hint, as in the body, where
        // sorted keys would put hint first.
        QTest::newRow("anything else, keys in the backend's order")
            << QByteArray("{\"message\":\"JWT expired\",\"hint\":null}") << "401"
            << "401"
            << "El servidor no pudo completar la operación." << true;
        // With no body the report reads "Status code: -1 - JSON: " and nothing after it, and the
        // dialog has a title but an empty text.
        QTest::newRow("no answer") << QByteArray() << "-1"
                                   << "-1"
                                   << "" << true;
    }

    void checkApiErrorPicksDialogAndReport()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, status);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(bool, reported);

        ActionsFixture fixture;
        velmora::test::runSync(checkApiError(fixture.session, parse(body), status));

        // The count is checked before first() is called, since first() needs a list that is not
        // empty; a failed QCOMPARE leaves the function at once.
        QCOMPARE(fixture.dialogs.errors.size(), 1);
        QCOMPARE(fixture.dialogs.errors.first().title, title);
        QCOMPARE(fixture.dialogs.errors.first().text, text);
        // What the person reads is words, never the body: no JSON, no code.
        QVERIFY(!text.contains(u'{'));
        // The expected text is examined here, which the comparison above has already shown to
        // equal the dialog's. The constraint names in the rows end in _uq or _fk, so either suffix
        // would mean that one had reached the screen.
        QVERIFY(!text.contains(QStringLiteral("_uq")) && !text.contains(QStringLiteral("_fk")));
        const auto reports = fixture.backend.trackerRequests(kErrorListId);
        QCOMPARE(reports.size(), reported ? 1 : 0);
        if (reported) {
            const QJsonObject task = trackerBody(reports.first());
            QCOMPARE(task.value("name").toString(), QStringLiteral("Error inesperado"));
            // For the "JWT expired" row this builds: Status code: 401 - JSON: {message: JWT
            // expired, hint: null}.
            QString description = QStringLiteral("Status code: ") + status + QStringLiteral(" - JSON: ") +
                                  jsonBodyText(parse(body));
            // The report carries single quotes where the body had double ones, so (\"other_uq\")
            // in a message is expected as ('other_uq').
            description.replace(u'"', u'\'');
            QCOMPARE(task.value("description").toString(), description);
        }
    }

    void bodyTextForm_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty text") << QByteArray() << "";
        // Keys and strings lose their quotes, and a space follows each colon and comma, at every
        // depth of nesting.
        QTest::newRow("nested") << QByteArray("{\"a\":{\"b\":[1,2.5,\"x\"]},\"c\":true}")
                                << "{a: {b: [1, 2.5, x]}, c: true}";
        QTest::newRow("list") << QByteArray("[{\"k\":\"v\"},null]") << "[{k: v}, null]";
        QTest::newRow("text") << QByteArray("\"plain\"") << "plain";
        // The numbers are chosen to break a conversion through double: 9007199254740993 is 2^53 +
        // 1, which a double cannot hold, and 1500.0 would lose its ".0". The keys z, a, m are out
        // of alphabetical order, so sorting them would show as well.
        QTest::newRow("keys in the backend's order")
            << QByteArray("{\"z\":1500.0,\"a\":9007199254740993,\"m\":{\"y\":null,\"b\":false}}")
            << "{z: 1500.0, a: 9007199254740993, m: {y: null, b: false}}";
    }

    void bodyTextForm()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QCOMPARE(jsonBodyText(parse(body)), text);
    }

    // A failed call's answer: its body as the backend wrote it and its status; no answer at all
    // is the status "-1" with an empty text.
    void checkApiErrorOfAnAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("answer") << 401
                                << QByteArray("{\"message\":\"JWT expired\",\"hint\":null,\"amount\":1500.0}")
                                << "401"
                                << "El servidor no pudo completar la operación.";
        QTest::newRow("business error")
            << 400 << QByteArray("{\"code\":\"P0001\",\"message\":\"Sin stock\"}") << "Ha ocurrido un error"
            << "Sin stock";
        QTest::newRow("no answer") << -1 << QByteArray() << "-1"
                                   << "";
    }
    void checkApiErrorOfAnAnswer()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, title);
        QFETCH(QString, text);

        ActionsFixture fixture;
        // A negative status in the table stands for a connection that gave no answer, since no
        // HTTP response can be built from it.
        const ApiCallResponse response =
            status < 0 ? ApiCallResponse::failed(ApiFailure::ConnectionRefused)
                       : ApiCallResponse::fromHttpResponse(status, body, "application/json");
        // This overload takes the whole response and has to find the body and the status itself,
        // where the test above hands them over separately.
        velmora::test::runSync(checkApiError(fixture.session, response));

        QCOMPARE(fixture.dialogs.errors.size(), 1);
        QCOMPARE(fixture.dialogs.errors.first().title, title);
        QCOMPARE(fixture.dialogs.errors.first().text, text);
    }

    // A backend whose service is there but cannot work answers 503 in its own shape (the REST
    // interface, the accounts, the file store): the person sees what a request without an answer
    // shows, and the report keeps what came back.
    void unavailableServiceShowsTheConnectionDialog_data()
    {
        // The path serves twice: the request is sent to it and the interceptor answers only there.
        // The bodies share no common key for the error, so the 503 status is what they have in
        // common.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("REST interface") << "/rest/v1/ORDERS"
                                        << QByteArray("{\"code\":\"PGRST000\",\"details\":null,\"hint\":null,"
                                                      "\"message\":\"Database client error.\"}");
        QTest::newRow("server shutting down") << "/rest/v1/rpc/fn_pay_order"
                                              << QByteArray("{\"code\":\"57P01\",\"details\":null,\"hint\":"
                                                            "null,\"message\":\"terminating connection\"}");
        // The numeric code and the error_code field look like an ordinary refusal from the
        // accounts service; the 503 has to take precedence over both.
        QTest::newRow("accounts")
            << "/auth/v1/token"
            << QByteArray("{\"code\":503,\"error_code\":\"unexpected_failure\",\"msg\":\"x\"}");
        QTest::newRow("file store") << "/storage/v1/object/AppData/a.png"
                                    << QByteArray(
                                           "{\"statusCode\":\"503\",\"error\":\"Service Unavailable\"}");
    }
    void unavailableServiceShowsTheConnectionDialog()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        ActionsFixture fixture;
        // Only the path under test gets the scripted 503; for other requests nullopt means no
        // scripted reply. The lambda holds path and body by reference, which is sound because they
        // are declared before the fixture and so outlive it.
        fixture.backend.intercept = [&](const velmora::test::RecordedRequest &request)
            -> std::optional<velmora::test::ScriptedReply> {
            if (QString::fromUtf8(request.path()) != path)
                return std::nullopt;
            velmora::test::ScriptedReply reply;
            reply.status = 503;
            reply.body = body;
            return reply;
        };
        ApiRequest request(QStringLiteral("unavailable"), ApiCallType::POST,
                           fixture.backend.server.baseUrl() + path);
        request.apiKey().rawBody("{}");
        const ApiCallResponse response = velmora::test::runSync(fixture.session.api().send(request));
        // Shows that the 503 really arrived as a response, so the "-1" title checked below comes
        // from the error check and not from a request that failed on the way.
        QCOMPARE(response.statusCode, 503);
        velmora::test::runSync(checkApiError(fixture.session, response));

        QCOMPARE(fixture.dialogs.errors.size(), 1);
        QCOMPARE(fixture.dialogs.errors.first().title, QStringLiteral("-1"));
        QCOMPARE(fixture.dialogs.errors.first().text, QString());
        const auto reports = fixture.backend.trackerRequests(kErrorListId);
        QCOMPARE(reports.size(), 1);
        // The dialog hides the 503 behind "-1", but the report keeps the real status and a body
        // that still begins as an object.
        QVERIFY(trackerBody(reports.first())
                    .value("description")
                    .toString()
                    .startsWith(QStringLiteral("Status code: 503 - JSON: {")));
    }

    void criticalErrorTellsTheOutcome_data()
    {
        // The tracker's own answer decides the outcome: 200 accepts the report, 500 refuses it and
        // -1 closes the connection without an answer. The dialogs column lists titles and texts in
        // turn, so one dialog takes two entries.
        QTest::addColumn<int>("trackerStatus");
        QTest::addColumn<bool>("confirmation");
        QTest::addColumn<QString>("userMessage");
        QTest::addColumn<QString>("taskName");
        QTest::addColumn<QStringList>("dialogs");

        // The message for the person comes first, followed by the fixed ending that says the team
        // has been told.
        const QString critical =
            QStringLiteral("No tienes roles disponibles. - El equipo ya fue informado acerca de este error y "
                           "se pondrá en contacto "
                           "en caso de ser necesario. Lamentamos los inconvenientes ocasionados :(");
        QTest::newRow("filed, nothing to confirm") << 200 << false << ""
                                                   << "Error inesperado" << QStringList();
        QTest::newRow("filed and confirmed")
            << 200 << true << "No tienes roles disponibles."
            << "No tienes roles disponibles." << QStringList{"Error Crítico", critical};
        // Confirmation is asked for, but the "Error Crítico" dialog would claim that the team was
        // informed, so after a refusal only "Error Fatal" may appear.
        QTest::newRow("refused")
            << 500 << true << "No tienes roles disponibles."
            << "No tienes roles disponibles."
            << QStringList{"Error Fatal",
                           "El error anterior no pudo ser enviado al equipo de Velmora para su "
                           "análisis. Por favor, comunícate con nosotros para explicar este error."};
        // No confirmation is wanted here, yet the dialog still appears: a report that could not be
        // delivered is shown whatever that flag says.
        QTest::newRow("no answer")
            << -1 << false << ""
            << "Error inesperado"
            << QStringList{"Error Fatal",
                           "El error anterior no pudo ser enviado al equipo de Velmora para su "
                           "análisis. Por favor, comunícate con nosotros para explicar este error."};
    }

    void criticalErrorTellsTheOutcome()
    {
        QFETCH(int, trackerStatus);
        QFETCH(bool, confirmation);
        QFETCH(QString, userMessage);
        QFETCH(QString, taskName);
        QFETCH(QStringList, dialogs);

        ActionsFixture fixture;
        fixture.backend.trackerStatus = trackerStatus;
        // Gives the session a user role before the call, so that the second custom field of the
        // report has a known value to compare.
        fixture.state->updateCurrentCompanyStruct([](CurrentCompanyStruct &selection) {
            selection.setUserRole(UserRolesStruct({.userRoleId = QStringLiteral("ur-7")}));
        });
        // An empty column stands for no message at all; the task is then named "Error inesperado"
        // instead of after the message.
        velmora::test::runSync(
            criticalError(fixture.session, QStringLiteral("line \"one\"\nline two\r"), confirmation,
                          userMessage.isEmpty() ? std::nullopt : std::optional(userMessage)));

        const auto reports = fixture.backend.trackerRequests(kErrorListId);
        // A connection closed unanswered is retried once by Qt's network stack.
        QCOMPARE(reports.size(), trackerStatus < 0 ? 2 : 1);
        const QJsonObject task = trackerBody(reports.first());
        QCOMPARE(task.value("name").toString(), taskName);
        // Each double quote and the line feed become a single quote, while the carriage return
        // stays. The two quotes in a row after "one" are therefore the closing quote and the line
        // feed.
        QCOMPARE(task.value("description").toString(), QStringLiteral("line 'one''line two\r"));
        const QJsonArray fields = task.value("custom_fields").toArray();
        // The fields are told apart by position only: the user's id, the user role, then the
        // environment name. Reordering them where the report is built breaks the checks below.
        QCOMPARE(fields.size(), 3);
        QCOMPARE(fields.at(0).toObject().value("value").toString(), kUid);
        QCOMPARE(fields.at(1).toObject().value("value").toString(), QStringLiteral("ur-7"));
        QCOMPARE(fields.at(2).toObject().value("value").toString(), QStringLiteral("Production"));

        // Flattening the dialogs into one list lets a single comparison check their number, their
        // order and their words; an empty list proves that nothing was shown.
        QStringList shown;
        for (const auto &error : fixture.dialogs.errors)
            shown << error.title << error.text;
        QCOMPARE(shown, dialogs);
    }

    void refusedLogEntryGoesThroughTheErrorCheck()
    {
        ActionsFixture fixture;
        // One setting governs both tracker lists, so the log entry is refused and so is the error
        // report that follows from it.
        fixture.backend.trackerStatus = 401;
        velmora::test::runSync(clickUpLog(fixture.session, QStringLiteral("Se creó una cuenta"),
                                          {.message = QStringLiteral("detalle"), .userID = kUid}));

        const auto logs = fixture.backend.trackerRequests(kLogListId);
        QCOMPARE(logs.size(), 1);
        QCOMPARE(trackerBody(logs.first()).value("name").toString(), QStringLiteral("Se creó una cuenta"));
        // The status dialog, then the report of the unrecognised failure, which the tracker
        // refuses too: the chain ends with "Error Fatal".
        QCOMPARE(fixture.dialogs.titles(), (QStringList{"401", "Error Fatal"}));
        // Exactly one report: the refusal of the report must not be reported in turn, or the chain
        // would not end while the tracker keeps refusing.
        QCOMPARE(fixture.backend.trackerRequests(kErrorListId).size(), 1);
    }

    void toastShowsItsTextForTwoSeconds_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // An empty message selects the default text, so the toast is not shown blank.
        QTest::newRow("default") << ""
                                 << "¡Completado!";
        QTest::newRow("given") << "Guardado"
                               << "Guardado";
    }

    void toastShowsItsTextForTwoSeconds()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        ActionsFixture fixture;
        velmora::test::runSync(toastNotification(fixture.session, message));
        QCOMPARE(fixture.dialogs.snackBars.size(), 1);
        QCOMPARE(fixture.dialogs.snackBars.first().message, shown);
        QCOMPARE(fixture.dialogs.snackBars.first().durationMs, 2000);
        QVERIFY(fixture.dialogs.snackBars.first().tone == SnackBarTone::Success);
        QVERIFY(!fixture.dialogs.snackBars.first().loading);
    }

    // The sentences the client reads as "changed meanwhile" are the backend's own, word for word:
    // one reworded in the stand-in would leave its refusals with a screen that no longer shows
    // what is true.
    void changedMeanwhileSentencesAreTheBackends()
    {
        QString sql;
        // VELMORA_SOURCE_DIR has to point to the source tree when the test runs. Without it the
        // path becomes /local_backend/sql at the root of the file system.
        const QDir folder(qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/local_backend/sql"));
        for (const QString &name : folder.entryList({QStringLiteral("*.sql")}, QDir::Files)) {
            QFile file(folder.filePath(name));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            sql += QString::fromUtf8(file.readAll());
        }
        // A wrong or missing folder lists no files and raises no error of its own, so the empty
        // text is caught here before it looks like a reworded sentence.
        QVERIFY(!sql.isEmpty());
        for (const QString &sentence : kChangedMeanwhileSentences) {
            // The surrounding single quotes demand a complete SQL literal, so a sentence that is
            // only part of a longer one does not count. An apostrophe is doubled inside SQL, so a
            // sentence containing one would not be found this way.
            QVERIFY2(sql.contains(u'\'' + sentence + u'\''), qPrintable(sentence));
            // The sentence goes into the JSON without escaping, so it must contain no double quote
            // or backslash. The second check then proves that the client recognises the very words
            // just found in the SQL.
            const QByteArray body = "{\"code\":\"P0001\",\"message\":\"" + sentence.toUtf8() + "\"}";
            QVERIFY2(changedMeanwhile(parse(body)), qPrintable(sentence));
        }
    }
};

// The moc output is included after the class because it needs the full definition; without it the
// functions that Q_OBJECT declares in a .cpp file would be missing at link time.
VELMORA_TEST(TestErrorActions)
#include "tst_error_actions.moc"
