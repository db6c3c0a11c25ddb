/*
 * Registers a company through the gateway and makes the requests its owner makes, for tests to
 * send one by one or fire together. The constructor signs up, registers the company, adds a second
 * branch and looks up the ids that the other methods put in their bodies, so error() has to be
 * checked before any of them is used. send() issues a request at once, raw() and payment() pack
 * one for later, and the methods ending in Of return a body alone. newClient() and runningOn() go
 * to the database directly.
 */
#include "sales_company.h"

#include "database.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QUrl>

using velmora::test::BackendReply;
using velmora::test::HeaderPairs;
using velmora::test::TestBackend;

namespace {

// An empty object becomes no body at all rather than `{}`, which is what send() and raw() rely on
// when the caller gives none.
QByteArray compact(const QJsonObject &body)
{
    return body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// For names put into a query string: "Caja salón" becomes "Caja%20sal%C3%B3n", its UTF-8 bytes
// escaped, so spaces and accents can't break the URL.
QString encoded(const QString &value)
{
    return QString::fromUtf8(QUrl::toPercentEncoding(value));
}

} // namespace

// Each step needs ids from the one before, so a refused registration or branch ends the
// constructor with m_error set and the later ids empty.
SalesCompany::SalesCompany(const QString &prefix)
{
    const QJsonObject session = TestBackend::instance().signUp(prefix).object();
    // Set before the first send(), since acting() puts it in the headers of each request.
    m_bearer = "Bearer " + session.value(QStringLiteral("access_token")).toString().toUtf8();
    const QJsonObject user = session.value(QStringLiteral("user")).toObject();
    const QString userId = user.value(QStringLiteral("id")).toString();
    // No role exists yet, so this goes out with an empty user_role_id. The milliseconds added to
    // the prefix keep the company names of successive runs apart.
    const BackendReply setup =
        send("POST", QStringLiteral("/rest/v1/rpc/fn_initial_setup"),
             {{QStringLiteral("email"), user.value(QStringLiteral("email"))},
              {QStringLiteral("phone_number"), QString()},
              {QStringLiteral("user_name"), QStringLiteral("Dueña")},
              {QStringLiteral("surname"), QStringLiteral("De Prueba")},
              {QStringLiteral("company_name"), prefix + QString::number(QDateTime::currentMSecsSinceEpoch())},
              {QStringLiteral("user_id"), userId},
              {QStringLiteral("birth_date"), QString()},
              {QStringLiteral("national_identity_number"), QString()}});
    if (setup.status != 204) {
        m_error = QStringLiteral("registration: ") + describe(setup);
        return;
    }
    // Read before the second branch is made: afterwards the owner has a role in both branches, and
    // first() could return either row.
    firstUserRoleId = first("/rest/v1/USER_ROLES?user_id=eq." + userId, "user_role_id");
    firstBranchId = first("/rest/v1/USER_ROLES?user_id=eq." + userId, "branch_id");
    companyId = first("/rest/v1/COMPANIES?select=company_id", "company_id");
    // Goes straight to TestBackend because send() has no way to add the populate header. It acts
    // with the role in the first branch, as userRoleId stays empty until the new branch exists.
    const BackendReply branch = TestBackend::instance().send(
        "POST", QStringLiteral("/rest/v1/BRANCHES"),
        compact({{QStringLiteral("company_id"), companyId},
                 {QStringLiteral("branch_name"), QStringLiteral("Salón")},
                 {QStringLiteral("address"), QStringLiteral("Calle 1")},
                 {QStringLiteral("phone_number"), QStringLiteral("1140000000")},
                 {QStringLiteral("branch_number"), branchNumber}}),
        {{"Authorization", m_bearer}, {"user_role_id", firstUserRoleId.toUtf8()}, {"populate", "true"}});
    if (branch.status != 201) {
        m_error = QStringLiteral("branch: ") + describe(branch);
        return;
    }
    // The request above did not ask for the created row, so the id is looked up by the branch's
    // number.
    branchId = first("/rest/v1/BRANCHES?branch_number=eq." + QString::number(branchNumber), "branch_id");
    // Filtered by branch and user together, since the owner now has one role in each branch.
    userRoleId =
        first("/rest/v1/USER_ROLES?branch_id=eq." + branchId + "&user_id=eq." + userId, "user_role_id");
    const QString here = "branch_id=eq." + branchId;
    counterSector = first("/rest/v1/SECTORS?is_counter=is.true&" + here, "sector_id");
    simpleSector = first("/rest/v1/SECTORS?is_simple=is.true&" + here, "sector_id");
    hallRegister = first("/rest/v1/CASH_REGISTERS?cash_register_name=eq." +
                             encoded(QStringLiteral("Caja salón")) + "&" + here,
                         "cash_register_id");
    mainRegister = first("/rest/v1/CASH_REGISTERS?cash_register_name=eq." +
                             encoded(QStringLiteral("Caja principal")) + "&" + here,
                         "cash_register_id");
    // The company's other branches may hold the same sample menu: the variants are this branch's.
    const auto variant = [&](const QString &product, const QString &name) {
        // Two lookups: the product within this branch, then the variant within that product.
        // Without a product the second is skipped and the empty id is caught by the check at the
        // end.
        const QString productId =
            first("/rest/v1/PRODUCTS?product_name=eq." + encoded(product) + "&" + here, "product_id");
        return productId.isEmpty() ? QString()
                                   : first("/rest/v1/PRODUCT_VARIANTS?product_id=eq." + productId +
                                               "&product_variant_name=eq." + encoded(name),
                                           "product_variant_id");
    };
    smallSoda = variant(QStringLiteral("Gaseosa"), QStringLiteral("Gaseosa 500 ml"));
    milanesa = variant(QStringLiteral("Milanesa con papas"), QStringLiteral("Milanesa con papas"));
    // Payment methods are looked up by name alone, with no branch filter. Only the debit card's
    // name has spaces and an accent, so only it is encoded.
    const QString methods = "/rest/v1/PAYMENT_METHODS?payment_method_name=eq.";
    cash = first(methods + "Efectivo", "payment_method_id");
    change = first(methods + "Vuelto", "payment_method_id");
    debit = first(methods + encoded(QStringLiteral("Tarjeta de débito")), "payment_method_id");
    // first() gives an empty string for a row it can't find, so one check after all the lookups is
    // enough. A null QString equals an empty one, so contains() finds both.
    const QStringList all{userRoleId, counterSector, simpleSector, hallRegister, mainRegister,
                          smallSoda,  milanesa,      cash,         change,       debit};
    if (all.contains(QString()))
        m_error = QStringLiteral("the sample data of the new branch is incomplete");
}

HeaderPairs SalesCompany::acting(const QString &roleId) const
{
    // An empty roleId means the role in the sample branch. Both are read at each call, so headers
    // built inside the constructor differ from those built after it.
    return {{"Authorization", m_bearer}, {"user_role_id", (roleId.isEmpty() ? userRoleId : roleId).toUtf8()}};
}

BackendReply SalesCompany::send(const QByteArray &method, const QString &path, const QJsonObject &body,
                                bool rows, const QString &roleId) const
{
    HeaderPairs headers = acting(roleId);
    // Without this header a write answers no rows, and callers that need the new row's id, such as
    // counterOrder() and openCount(), would find none.
    if (rows)
        headers.append(qMakePair(QByteArray("Prefer"), QByteArray("return=representation")));
    return TestBackend::instance().send(method, path, compact(body), headers);
}

RawRequest SalesCompany::raw(const QByteArray &method, const QString &path, const QJsonObject &body) const
{
    // Nothing is sent here. The headers are copied in, always with the sample branch's role, so
    // the request can be fired later from another thread without touching this object.
    return RawRequest{method, path.toUtf8(), compact(body), acting()};
}

QJsonArray SalesCompany::read(const QString &pathAndQuery) const
{
    // Carries the token but no acting role, so it works in the constructor before any role id is
    // known. An answer that isn't a JSON array, such as an error object, reads as an empty array.
    return TestBackend::instance()
        .send("GET", pathAndQuery, {}, {{"Authorization", m_bearer}})
        .json()
        .array();
}

QString SalesCompany::first(const QString &pathAndQuery, const char *column) const
{
    // Past the end of an array Qt gives an undefined value, which ends as an empty string, so no
    // row and no such column look alike. A numeric column would also read as empty: use it for
    // text ids only.
    return read(pathAndQuery).at(0).toObject().value(QLatin1String(column)).toString();
}

// Up to three requests in turn: the order, one sub-order with all the items, and the closing. An
// empty result means that one of them was refused, not that nothing was stored: an order already
// created stays.
QString SalesCompany::counterOrder(const QStringList &variants, bool close, const QString &clientId) const
{
    QJsonObject order{{QStringLiteral("cutlery"), 1},
                      {QStringLiteral("sector_id"), counterSector},
                      {QStringLiteral("branch_id"), branchId}};
    // Left out altogether for an order without a client, rather than sent as null or empty text.
    if (!clientId.isEmpty())
        order.insert(QStringLiteral("client_id"), clientId);
    const BackendReply created = send("POST", QStringLiteral("/rest/v1/ORDERS"), order, true);
    const QString orderId =
        created.json().array().at(0).toObject().value(QStringLiteral("order_id")).toString();
    if (orderId.isEmpty())
        return {};
    QJsonArray items;
    // A variant listed twice gives two items of quantity 1, not one item of quantity 2.
    for (const QString &variant : variants)
        items.append(
            QJsonObject{{QStringLiteral("product_variant_id"), variant}, {QStringLiteral("quantity"), 1}});
    if (send("POST", QStringLiteral("/rest/v1/rpc/fn_create_sub_order_and_sub_order_items"),
             {{QStringLiteral("p_order_id"), orderId},
              {QStringLiteral("p_comment"), QString()},
              {QStringLiteral("p_sub_order_items"), items}})
            .status != 204)
        return {};
    // The PATCH is sent only when `close` is true, as && stops before it otherwise. The time is
    // UTC, so the machine's time zone doesn't shift it.
    if (close &&
        send("PATCH", "/rest/v1/ORDERS?order_id=eq." + orderId,
             {{QStringLiteral("closing_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}})
                .status != 204)
        return {};
    return orderId;
}

RawRequest SalesCompany::payment(const QString &orderId, double amount, const QString &registerId) const
{
    // One cash line for the whole amount, which also carries the order's id, unlike the lines
    // paymentLine() makes. Being a RawRequest, it can be fired together with others for the same
    // order.
    return raw("POST", QStringLiteral("/rest/v1/rpc/fn_pay_order"),
               {{QStringLiteral("p_order_payment_methods"),
                 QJsonArray{QJsonObject{{QStringLiteral("order_id"), orderId},
                                        {QStringLiteral("payment_method_id"), cash},
                                        {QStringLiteral("order_payment_method_amount"), amount}}}},
                {QStringLiteral("p_cash_register_id"), registerId.isEmpty() ? hallRegister : registerId},
                {QStringLiteral("p_order_id"), orderId}});
}

QJsonObject SalesCompany::paymentOf(const QString &orderId, const QJsonArray &lines,
                                    const QString &registerId) const
{
    return {{QStringLiteral("p_order_payment_methods"), lines},
            {QStringLiteral("p_cash_register_id"), registerId.isEmpty() ? hallRegister : registerId},
            {QStringLiteral("p_order_id"), orderId}};
}

QJsonObject SalesCompany::simpleSaleOf(const QJsonArray &lines, double total, const QString &registerId,
                                       const QString &clientId, const QJsonValue &discount) const
{
    // Defaults to the main register, where paymentOf() takes the hall's. No client goes as the
    // text "null", while the default discount is a real JSON null. The total is sent as given and
    // not summed from the lines, so a test can make them disagree.
    return {{QStringLiteral("p_order_payment_methods"), lines},
            {QStringLiteral("p_cash_register_id"), registerId.isEmpty() ? mainRegister : registerId},
            {QStringLiteral("p_sector_id"), simpleSector},
            {QStringLiteral("p_client_id"), clientId.isEmpty() ? QStringLiteral("null") : clientId},
            {QStringLiteral("p_discount_to_apply"), discount},
            {QStringLiteral("p_total"), total}};
}

QJsonArray SalesCompany::debitCashAndChange() const
{
    // 6000 + 5800 - 500 = 11300, the 9500 of the milanesa and the 1800 of the soda.
    return {paymentLine(debit, 6000), paymentLine(cash, 5800), paymentLine(change, -500)};
}

QJsonObject paymentLine(const QString &method, double amount)
{
    return {{QStringLiteral("payment_method_id"), method},
            {QStringLiteral("order_payment_method_amount"), amount}};
}

QString SalesCompany::openCount(const QString &registerId, double initialAmount) const
{
    // Asks for the row back to learn its id. A refused opening answers an object instead of an
    // array, which gives an empty id.
    const BackendReply opened = send("POST", QStringLiteral("/rest/v1/CASH_COUNTS"),
                                     {{QStringLiteral("cash_register_id"), registerId},
                                      {QStringLiteral("initial_amount"), initialAmount},
                                      {QStringLiteral("initial_comment"), QStringLiteral("Apertura")}},
                                     true);
    return opened.json().array().at(0).toObject().value(QStringLiteral("cash_count_id")).toString();
}

QJsonObject SalesCompany::closingOf(const QString &countId, const QJsonArray &counted, const QString &comment,
                                    const QString &closedBy) const
{
    // Sends a read of its own each time it is called, so build the body after the last sale meant
    // to be in the count. The value is passed on as it came, null included.
    const QJsonValue total = read("/rest/v1/CASH_COUNTS?cash_count_id=eq." + countId)
                                 .at(0)
                                 .toObject()
                                 .value(QStringLiteral("total_system"));
    return {{QStringLiteral("p_cash_count_payment_methods"), counted},
            {QStringLiteral("p_closed_by"), closedBy.isEmpty() ? userRoleId : closedBy},
            {QStringLiteral("p_final_commnet"), comment},
            {QStringLiteral("p_cash_count_id"), countId},
            {QStringLiteral("p_total_system"), total}};
}

QString SalesCompany::newClient(double balance) const
{
    Database &db = Database::instance();
    // Plain SQL with the company's id; an empty result means the client was not created.
    const QString client =
        db.value(QStringLiteral("INSERT INTO \"CLIENTS\" (company_id, client_name, client_surname) "
                                "VALUES ($1, 'Cliente', 'De Prueba') RETURNING client_id"),
                 {companyId})
            .toString();
    // The one parameter fills both amount and balance, as in a ledger's first entry. Fixed
    // notation with two decimals keeps large sums whole: 1234567 goes as 1234567.00, where the
    // default format would give 1.23457e+06.
    if (!client.isEmpty() && balance > 0)
        db.rows(QStringLiteral(
                    "INSERT INTO \"BALANCE_HISTORY\" (client_id, company_id, amount, balance, concept, "
                    "detail) VALUES ($1, $2, $3, $3, 'Carga', 'Saldo de prueba') RETURNING 1"),
                {client, companyId, QString::number(balance, 'f', 2)});
    return client;
}

bool SalesCompany::setLoyalty(bool bonus, double bonusAmount, qint64 redemptionsPerDay) const
{
    // Also turns the cashback off, whatever the arguments, so that settings of an earlier call
    // don't add to the balances a test expects.
    return send("PATCH", "/rest/v1/COMPANIES?company_id=eq." + companyId,
                {{QStringLiteral("first_time_bonus"), bonus},
                 {QStringLiteral("first_time_bonus_amount"), bonusAmount},
                 {QStringLiteral("cashback_per_order"), false},
                 {QStringLiteral("cashback_percentage"), 0},
                 {QStringLiteral("redemption_limit_per_day"), redemptionsPerDay},
                 {QStringLiteral("time_to_redeem"), 60}})
               .status == 204;
}

bool succeeded(const BackendReply &reply)
{
    return reply.status >= 200 && reply.status < 300;
}

QString storedOrRefused(const BackendReply &reply, qint64 rows, bool stored)
{
    // Exactly one row is wanted, so a write stored twice fails like one not stored. A refusal that
    // still left a row fails as well, even with the right code.
    const bool asExpected = stored ? succeeded(reply) && rows == 1
                                   : reply.status == 400 && errorCode(reply) == QStringLiteral("P0001") &&
                                         !errorMessage(reply).isEmpty() && rows == 0;
    // The answer is filled in last, so a %1 inside its text isn't taken for a place to fill. Only
    // its first 400 characters are kept.
    return asExpected ? QString()
                      : QStringLiteral("%1 rows after %2").arg(rows).arg(describe(reply).left(400));
}

int runningOn(const QString &table)
{
    // Asks the database rather than the gateway, so the count doesn't depend on what the owner's
    // token may read.
    return Database::instance()
        .value(QStringLiteral("select count(*)::int from \"ORDERS\" where table_id = $1 "
                              "and paid_at is null and not order_is_canceled"),
               {table})
        .toInt();
}

QString errorCode(const BackendReply &reply)
{
    // Empty when the body isn't a JSON object, as with the array of rows a successful write may
    // answer.
    return reply.json().object().value(QStringLiteral("code")).toString();
}

QString errorMessage(const BackendReply &reply)
{
    return reply.json().object().value(QStringLiteral("message")).toString();
}

QString describe(const BackendReply &reply)
{
    return QString::number(reply.status) + QLatin1Char(' ') + QString::fromUtf8(reply.body);
}
