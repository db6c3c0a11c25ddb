/*
 * Sends calls with awkward arguments through a RecordingServer and checks the exact form in which
 * they arrive. Queries are mostly examined raw first, to count or split their parameters, and
 * decoded afterwards to compare the text; bodies are parsed, or searched as bytes where the
 * spelling of a number matters. All tests share one server, whose send() drops the previous
 * request, so each result belongs to the call just made.
 */
#include "backend/api_requests/api_calls.h"
#include "recording_server.h"
#include "support/test_main.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace calls_test;

namespace {
// A body that does not parse becomes a default OrderedJson, so the comparisons that follow report
// the failure instead of reading an empty optional.
OrderedJson bodyOf(const velmora::test::RecordedRequest &request)
{
    return OrderedJson::parse(request.body).value_or(OrderedJson());
}
} // namespace

// Values that break naive request building: texts that carry query syntax, quotes and
// non-ASCII letters in addresses; numbers that must keep their exact form in bodies; absent
// values and lists.
class TestCallEncoding final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_server = std::make_unique<RecordingServer>(); }

    // These rows serve two tests: texts() uses the plain text, texts_orGroupEquality() the quoted
    // form as well.
    void texts_data()
    {
        QTest::addColumn<QString>("text");
        // The text as it must reach the backend inside a double-quoted or-group value.
        QTest::addColumn<QString>("quoted");
        QTest::newRow("ampersand") << "Pérez & Hijos"
                                   << "\"Pérez & Hijos\"";
        QTest::newRow("hash") << "mesa #4"
                              << "\"mesa #4\"";
        QTest::newRow("plus") << "+5491144445555"
                              << "\"+5491144445555\"";
        QTest::newRow("comma") << "Paz, Ana"
                               << "\"Paz, Ana\"";
        // Unquoted, this text would close the group and add a condition of its own; between quotes
        // it stays one value.
        QTest::newRow("closing parenthesis") << "x)&or=(id.eq.1"
                                             << "\"x)&or=(id.eq.1\"";
        // Without the C++ escapes, el "Tano" becomes "el \"Tano\"": each inner quote gets a
        // backslash.
        QTest::newRow("double quote") << "el \"Tano\""
                                      << "\"el \\\"Tano\\\"\"";
        QTest::newRow("backslash") << "a\\b\\"
                                   << "\"a\\\\b\\\\\"";
        QTest::newRow("accented letters") << "Muñoz Ávila"
                                          << "\"Muñoz Ávila\"";
        QTest::newRow("percent and equals") << "50%=x"
                                            << "\"50%=x\"";
        QTest::newRow("empty") << ""
                               << "\"\"";
    }

    // An identifier changes only its own filter value.
    void texts()
    {
        QFETCH(QString, text);
        const auto request = m_server->send(UserAndClientsGroup::getLastClientBalanceByCompanyCall.call(
            m_server->api(), {.supabaseAccessToken = kToken, .clientId = text, .companyId = "co-1"}));
        QCOMPARE(RecordingServer::decoded(request.path()), QStringLiteral("/rest/v1/BALANCE_HISTORY"));
        // The split happens before decoding. An ampersand inside the text must still be
        // percent-encoded here, so "Pérez & Hijos" leaves four parameters; decoding first would
        // produce a fifth piece.
        const QList<QByteArray> parameters = request.query().split('&');
        QCOMPARE(parameters.size(), 4);
        // A plain eq filter takes the text as it is, without the quotes that an or-group needs.
        QCOMPARE(RecordingServer::decoded(parameters.at(0)), "client_id=eq." + text);
        QCOMPARE(parameters.at(1), QByteArray("company_id=eq.co-1"));
        QCOMPARE(parameters.at(2), QByteArray("order=balance_history_number.desc"));
        QCOMPARE(parameters.at(3), QByteArray("limit=1"));
    }

    void texts_orGroupEquality_data() { texts_data(); }
    // Every term of the user search compares the whole text, quoted.
    void texts_orGroupEquality()
    {
        QFETCH(QString, text);
        QFETCH(QString, quoted);
        const auto request = m_server->send(UserAndClientsGroup::getUserSearchCall.call(
            m_server->api(), {.supabaseAccessToken = kToken, .search = text}));
        // Counted in the raw query: the whole search is a single parameter, so no separator may
        // appear, not even for the row whose text holds an ampersand.
        QCOMPARE(request.query().count('&'), 0);
        QCOMPARE(RecordingServer::decoded(request.query()), "or=(email.eq." + quoted + ",phone_number.eq." +
                                                                quoted + ",national_identity_number.eq." +
                                                                quoted + ")");
    }

    // This search needs its own rows, because the text is treated as a pattern before it is
    // quoted, and the expected values already include the surrounding asterisks.
    void texts_orGroupContains_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("ampersand and hash") << "A&B #2"
                                            << "\"*A&B #2*\"";
        QTest::newRow("comma and parenthesis") << "Paz, (Ana)"
                                               << "\"*Paz, (Ana)*\"";
        // The backslash is the pattern's escape: it is doubled for the pattern, then once more
        // inside the quoted value.
        QTest::newRow("quote and backslash") << "\"x\\"
                                             << "\"*\\\"x\\\\\\\\*\"";
        // Percent and underscore are wildcards in ilike, so each gets a backslash, which the
        // quoting then doubles: 50%_off becomes 50\%\_off and then 50\\%\\_off.
        QTest::newRow("pattern characters match themselves") << "50%_off"
                                                             << "\"*50\\\\%\\\\_off*\"";
        // PostgREST reads an asterisk in an ilike value as "any text". One typed by the user is
        // therefore sent as an underscore, the wildcard for one character: a*b finds a*b itself,
        // but also axb.
        QTest::newRow("an asterisk is any one character") << "a*b"
                                                          << "\"*a_b*\"";
        QTest::newRow("accented") << "José"
                                  << "\"*José*\"";
        // With no text the two asterisks meet, and the pattern matches any value that is not null.
        QTest::newRow("empty lists every client") << ""
                                                  << "\"**\"";
    }
    // The client search holds the text between asterisks in each of its four terms.
    void texts_orGroupContains()
    {
        QFETCH(QString, text);
        QFETCH(QString, quoted);
        const auto request = m_server->send(UserAndClientsGroup::searchClientsByCompanyCall.call(
            m_server->api(), {.supabaseAccessToken = kToken, .companyId = "co-1", .search = text}));
        const QList<QByteArray> parameters = request.query().split('&');
        // Company, or-group and order: a text with an ampersand must not add a fourth parameter.
        QCOMPARE(parameters.size(), 3);
        QCOMPARE(parameters.at(0), QByteArray("company_id=eq.co-1"));
        QCOMPARE(RecordingServer::decoded(parameters.at(1)),
                 "or=(client_name.ilike." + quoted + ",client_surname.ilike." + quoted +
                     ",national_identity_number.ilike." + quoted + ",email.ilike." + quoted + ")");
        QCOMPARE(parameters.at(2), QByteArray("order=client_surname,client_name"));
    }

    // A text with quotes, backslashes, line breaks and accents reaches the body unchanged.
    void bodyTextsStayIntact()
    {
        // JSON does not allow raw control characters inside a string, so the line break, the tab
        // and the final U+0001 have to be escaped on the way out and come back as the same
        // characters.
        const QString comment = QStringLiteral("pago \"en\" mano\\caja\nsegunda línea\t") + QChar(0x01);
        const auto request = m_server->send(CashRegistersGroup::postCashRegisterMovementCall.call(
            m_server->api(),
            {.supabaseAccessToken = kToken, .cashRegisterMovementComment = comment, .userRoleId = kRole}));
        const auto body = OrderedJson::parse(request.body);
        QVERIFY(body);
        QCOMPARE(body->value("cash_register_movement_comment").toString(), comment);
    }

    // The buyer's CUIT has eleven digits: it goes out exact, as an integer.
    void documentNumberIsExact()
    {
        // 20123456789 is beyond the range of a 32-bit integer, whose maximum is 2147483647, so the
        // argument has to stay 64 bits wide all the way to the body.
        const auto request = m_server->send(InvoicesGroup::postCreateArgInvoiceCall.call(
            m_server->api(), {.supabaseAccessToken = kToken,
                              .tipoComprobante = 1,
                              .puntoVenta = 0,
                              .tipoDocumentoComprador = 80,
                              .numeroDocumentoComprador = Q_INT64_C(20123456789),
                              .orderId = "o-1",
                              .userRoleId = kRole}));
        // The bytes are searched first, because an exponent or a decimal point would be a
        // different spelling of the same number; the parsed value is checked afterwards.
        QVERIFY(request.body.contains("\"p_numero_documento_comprador\": 20123456789"));
        const OrderedJson body = bodyOf(request);
        QVERIFY(body.value("p_numero_documento_comprador").isInteger());
        QCOMPARE(body.value("p_numero_documento_comprador").toInteger(), Q_INT64_C(20123456789));
        // Zero is a given value and must be sent as such. The fallback of -1 keeps a value that is
        // no integer from passing for it.
        QCOMPARE(body.value("p_punto_venta").toInteger(-1), Q_INT64_C(0));
    }

    // A decimal amount with a whole value keeps its point.
    void wholeDecimalKeepsItsPoint_data()
    {
        // The expected text is compared with the raw body, where 1500 and 1500.0 differ although
        // they are equal as numbers.
        QTest::addColumn<double>("amount");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("whole") << 1500.0 << QByteArray("1500.0");
        QTest::newRow("negative whole") << -200.0 << QByteArray("-200.0");
        QTest::newRow("fraction") << 1500.5 << QByteArray("1500.5");
    }
    void wholeDecimalKeepsItsPoint()
    {
        QFETCH(double, amount);
        QFETCH(QByteArray, text);
        auto request = m_server->send(CashRegistersGroup::postCashRegisterMovementCall.call(
            m_server->api(),
            {.supabaseAccessToken = kToken, .cashRegisterMovementAmount = amount, .userRoleId = kRole}));
        QVERIFY2(request.body.contains("\"cash_register_movement_amount\": " + text),
                 request.body.constData());
        // The same amount goes through a second call from another group, so the spelling is
        // checked for both bodies.
        request = m_server->send(CompanySettingsGroup::patchCompanyLoyaltyCall.call(
            m_server->api(), {.supabaseAccessToken = kToken,
                              .companyId = "co-1",
                              .firstTimeBonusAmount = amount,
                              .userRoleId = kRole}));
        QVERIFY2(request.body.contains("\"first_time_bonus_amount\": " + text), request.body.constData());
    }

    // A simple order without lines, client or redemption: an empty list, the string "null" for
    // the client, JSON null for the numbers.
    void absentValues()
    {
        const OrderedJson body = bodyOf(m_server->send(OrdersGroup::createSimpleOrderCall.call(
            m_server->api(), {.supabaseAccessToken = kToken, .clientId = std::nullopt})));
        // The caller gave no payment methods, yet the key carries a list and not null.
        QVERIFY(body.value("p_order_payment_methods").isArray());
        QCOMPARE(body.value("p_order_payment_methods").size(), 0);
        // This is a string of four letters, unlike the JSON null expected for the discount and the
        // total.
        QCOMPARE(body.value("p_client_id"), OrderedJson("null"));
        QVERIFY(body.value("p_discount_to_apply").isNull());
        // The key has to be present and hold null; leaving it out is not the same request.
        QVERIFY(body.contains("p_total"));
        QVERIFY(body.value("p_total").isNull());

        // These two calls get no arguments at all, so their lists come from the defaults of the
        // argument type.
        const OrderedJson subOrder =
            bodyOf(m_server->send(OrdersGroup::createSubOrderAndSubOrderItemsCall.call(m_server->api())));
        QCOMPARE(subOrder.value("p_sub_order_items"), OrderedJson::array());
        const OrderedJson close =
            bodyOf(m_server->send(CashRegistersGroup::postCloseCashCountCall.call(m_server->api())));
        QCOMPARE(close.value("p_cash_count_payment_methods"), OrderedJson::array());
    }

    // List elements keep their keys in order; a list holding a number JSON cannot carry is
    // sent as an empty list as a whole.
    void listSlots()
    {
        // The negative amount is a real number with a whole value, -200.0, inside a list element
        // rather than directly in the body.
        const OrderedJson line = OrderedJson::object(
            {{"order_id", "o-1"}, {"payment_method_id", "pm-1"}, {"order_payment_method_amount", -200.0}});
        OrderedJson body = bodyOf(m_server->send(OrdersGroup::payOrderCall.call(
            m_server->api(), {.supabaseAccessToken = kToken,
                              .pOrderPaymentMethodsJson = QList<OrderedJson>{line, line},
                              .userRoleId = kRole})));
        // The two equal elements must both arrive: the list is not reduced to distinct entries.
        QCOMPARE(body.value("p_order_payment_methods"), OrderedJson::array({line, line}));

        // JSON has no spelling for NaN, so this element cannot be written.
        const OrderedJson broken =
            OrderedJson::object({{"payment_method_id", "pm-1"},
                                 {"order_payment_method_amount", std::numeric_limits<double>::quiet_NaN()}});
        body = bodyOf(m_server->send(OrdersGroup::payOrderCall.call(
            m_server->api(), {.supabaseAccessToken = kToken,
                              .pOrderPaymentMethodsJson = QList<OrderedJson>{line, broken},
                              .userRoleId = kRole})));
        // The valid first line is dropped along with the broken one; a shortened list would look
        // like a complete payment.
        QCOMPARE(body.value("p_order_payment_methods"), OrderedJson::array());
    }

    // Identifiers given as none travel as the string "null"; left at their default, as "".
    void nullWordIdentifiers()
    {
        // One request shows three cases of an identifier: given (product), explicitly none
        // (variant) and not mentioned (category and subcategory).
        OrderedJson body =
            bodyOf(m_server->send(MenuManagmentGroup::postCreateOrUpdateProductAndVariantConditionalCall.call(
                m_server->api(), {.supabaseAccessToken = kToken,
                                  .pProductId = "p-1",
                                  .pProductVariantId = std::nullopt,
                                  .pBranchId = "b-1"})));
        QCOMPARE(body.value("p_product_id"), OrderedJson("p-1"));
        QCOMPARE(body.value("p_product_variant_id"), OrderedJson("null"));
        QCOMPARE(body.value("p_category_id"), OrderedJson(""));
        QCOMPARE(body.value("p_subcategory_id"), OrderedJson(""));
        // Flags and numbers that were not given follow another rule than identifiers: they are
        // JSON null, neither "null" nor an empty string.
        QVERIFY(body.value("p_has_variants").isNull());
        QVERIFY(body.value("p_price").isNull());
        QVERIFY(body.value("p_product_variant_number").isNull());

        body = bodyOf(m_server->send(CompanySettingsGroup::postCreateOrUpdateRoleAndPermissionsCall.call(
            m_server->api(), {.supabaseAccessToken = kToken, .roleId = std::nullopt})));
        QCOMPARE(body.value("p_role_id"), OrderedJson("null"));
        // The same call with a role given: the identifier goes out unchanged, so the word "null"
        // is what sets the two requests apart.
        body = bodyOf(m_server->send(CompanySettingsGroup::postCreateOrUpdateRoleAndPermissionsCall.call(
            m_server->api(), {.supabaseAccessToken = kToken, .roleId = "ro-1"})));
        QCOMPARE(body.value("p_role_id"), OrderedJson("ro-1"));
    }

    void tableNumberIsTextOrNull_data()
    {
        QTest::addColumn<std::optional<qint64>>("number");
        QTest::addColumn<OrderedJson>("sent");
        // The number 12 is sent as the string "12"; without a number the key holds JSON null, not
        // the string "null" used for identifiers.
        QTest::newRow("number") << std::optional<qint64>(12) << OrderedJson(QStringLiteral("12"));
        QTest::newRow("absent") << std::optional<qint64>() << OrderedJson();
    }
    void tableNumberIsTextOrNull()
    {
        QFETCH(std::optional<qint64>, number);
        QFETCH(OrderedJson, sent);
        const OrderedJson body = bodyOf(m_server->send(
            BranchSettingsGroup::patchTableCall.call(m_server->api(), {.supabaseAccessToken = kToken,
                                                                       .tableId = "t-1",
                                                                       .tableNumber = number,
                                                                       .xAxis = 0,
                                                                       .yAxis = 5})));
        QCOMPARE(body.value("table_number"), sent);
        // The axes stay integers, unlike the table number in the same body, and a position of 0
        // must not be taken for an absent one.
        QCOMPARE(body.value("x_axis"), OrderedJson(qint64(0)));
        QCOMPARE(body.value("y_axis"), OrderedJson(qint64(5)));
    }

    // The table map asks without bounds: no Range header. With no sector at all the filter is
    // an empty list, which matches nothing.
    void ordersFilterWithoutBounds()
    {
        // orderStatus is a finished piece of query, not a single value: it brings its own leading
        // ampersand and separators and is appended after the order parameter as it stands.
        auto request = m_server->send(OrdersGroup::getOrdersFIlterCall.call(
            m_server->api(), {.supabaseAccessToken = kToken,
                              .sectorId = "s-1",
                              .orderStatus = "&paid_at=is.null&order_is_canceled=is.false",
                              .userRoleId = kRole}));
        QVERIFY(!request.hasHeader("Range"));
        // Compared without decoding, so the parentheses, the commas and the appended conditions
        // have to arrive literally.
        QCOMPARE(request.query(),
                 QByteArray(
                     "sector_id=in.(s-1)&order=created_at.desc&paid_at=is.null&order_is_canceled=is.false"));

        request = m_server->send(
            OrdersGroup::getOrdersFIlterCall.call(m_server->api(), {.supabaseAccessToken = kToken,
                                                                    .orderStatus = "&paid_at=not.is.null",
                                                                    .startRange = 0,
                                                                    .endRange = 14}));
        // The sector was left out here, yet the filter stays in the query with nothing between its
        // parentheses, instead of being dropped and widening the result to all sectors.
        QCOMPARE(request.query(), QByteArray("sector_id=in.()&order=created_at.desc&paid_at=not.is.null"));
        // A start of 0 counts as a bound that was given. Both ends are inclusive, so 0-14 asks for
        // fifteen rows.
        QCOMPARE(request.header("Range"), QByteArray("0-14"));
    }

    // The tracker's custom fields carry user, role and environment in that order; a text the
    // caller did not give is written as "null"; an error text stays valid JSON.
    void trackerTask()
    {
        // Message and role are explicitly none here, while title, user and environment are given,
        // so both forms appear in one task.
        const auto request =
            m_server->send(ClickUpGroup::postLogCall.call(m_server->api(), {.title = "accessBlocked",
                                                                            .message = std::nullopt,
                                                                            .userId = "u-1",
                                                                            .userRoleId = std::nullopt,
                                                                            .environment = "Production"}));
        const OrderedJson body = bodyOf(request);
        QCOMPARE(body.value("name"), OrderedJson("accessBlocked"));
        QCOMPARE(body.value("description"), OrderedJson("null"));
        const auto field = [](const QString &id, const QString &value) {
            return OrderedJson::object({{"id", id}, {"value", value}});
        };
        // Arrays compare element by element, so this also fixes the order of the three fields. The
        // missing role keeps its place with the text "null".
        QCOMPARE(body.value("custom_fields"),
                 OrderedJson::array({field(kUserField, "u-1"), field(kRoleField, "null"),
                                     field(kEnvironmentField, "Production")}));
        // These headers belong to the calls of the other backend and must not go out to the
        // tracker.
        QVERIFY(!request.hasHeader("apikey"));
        QVERIFY(!request.hasHeader("user_role_id"));

        // Holds both kinds of quote and a Windows line break; the double quotes and the break need
        // escaping in JSON, and the parsed description must equal the original text.
        const QString error = QStringLiteral("fallo 'x'\r\n\"y\"");
        const OrderedJson report = bodyOf(
            m_server->send(ClickUpGroup::postInternalErrorCall.call(m_server->api(), {.message = error})));
        QCOMPARE(report.value("description"), OrderedJson(error));
    }

    void signInEmail_data()
    {
        QTest::addColumn<std::optional<QString>>("key");
        QTest::addColumn<QByteArray>("authorization");
        // No key given: the expected header is built from the configured one.
        QTest::newRow("configured key") << std::optional<QString>() << ("Basic " + kNotificationKey.toUtf8());
        QTest::newRow("given key") << std::optional<QString>("other-key") << QByteArray("Basic other-key");
    }
    // Without a key argument the configured key authorises; an empty address still sends one
    // element.
    void signInEmail()
    {
        QFETCH(std::optional<QString>, key);
        QFETCH(QByteArray, authorization);
        const auto request = m_server->send(OneSignalGroup::postNewLoginEmailCall.call(
            m_server->api(), {.email = "", .timestamp = "01/05/24 - 10:00:00", .oneSignalApiKey = key}));
        // The key follows the word Basic as it is, without being encoded: "other-key" gives "Basic
        // other-key".
        QCOMPARE(request.header("Authorization"), authorization);
        const OrderedJson body = bodyOf(request);
        QCOMPARE(body.value("app_id"), OrderedJson(kAppId));
        QCOMPARE(body.value("template_id"), OrderedJson(kTemplateId));
        QCOMPARE(body.value("include_email_tokens"), OrderedJson::array({""}));
        // The timestamp is passed on as the caller wrote it, slashes and spaces included, inside
        // an object of its own.
        QCOMPARE(body.value("custom_data"), OrderedJson::object({{"timestamp", "01/05/24 - 10:00:00"}}));
    }

private:
    // Built once in initTestCase(); the test functions borrow its ApiManager by reference, so it
    // has to outlive each call they send.
    std::unique_ptr<RecordingServer> m_server;
};

// The class has Q_OBJECT and is defined in a .cpp file, so the generated moc code has to be
// included after it.
VELMORA_TEST(TestCallEncoding)
#include "tst_call_encoding.moc"
