/*
 * Prepares what a sales test needs: a branch with its sectors, registers and products, the payment
 * methods, an open cash count and a table order. Both branch functions fill a Place through
 * fillPlaces, which finds ids by name or flag, and then decide which of them are required.
 * tableOrder takes its sector, branch, role and product ids from such a Place, so check the
 * Place's `error` first. Writes are mostly followed by a read that fetches the new id.
 */
#include "sales_setup.h"

#include "backend/api_requests/api_calls/cash_registers_group.h"
#include "backend/api_requests/api_calls/company_settings_group.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "support/run_sync.h"

#include <QDateTime>
#include <QDebug>

namespace flows {

namespace {

// Needs p.branchId set beforehand, since the sector, register and product reads filter on it. What
// is not found stays empty without an error; the callers judge that.
void fillPlaces(const QString &token, Place &p)
{
    const QString branch = "branch_id=eq." + p.branchId;
    p.hallSector =
        idAt(token, "/SECTORS?" + branch + "&sector_name=eq." + ApiValue::query(QStringLiteral("Salón")),
             "sector_id");
    p.simpleSector = idAt(token, "/SECTORS?" + branch + "&is_simple=is.true", "sector_id");
    p.counterSector = idAt(token, "/SECTORS?" + branch + "&is_counter=is.true", "sector_id");
    // Without a hall the filter would have no value, so the table is left empty. Ordering by
    // table_number with a limit of one picks the first table by number and not an arbitrary one.
    if (!p.hallSector.isEmpty())
        p.tableId =
            idAt(token, "/TABLES?sector_id=eq." + p.hallSector + "&order=table_number&limit=1", "table_id");
    p.hallRegister = idAt(token,
                          "/CASH_REGISTERS?" + branch + "&cash_register_name=eq." +
                              ApiValue::query(QStringLiteral("Caja salón")),
                          "cash_register_id");
    p.mainRegister = idAt(token,
                          "/CASH_REGISTERS?" + branch + "&cash_register_name=eq." +
                              ApiValue::query(QStringLiteral("Caja principal")),
                          "cash_register_id");
    // Variants are looked up by product and not by branch, so the product ids are collected first:
    // ids a and b give `product_id=in.(a,b)`. With no products the list would be empty, hence the
    // early return.
    QStringList products;
    for (const QJsonValue &v : readRows(token, "/PRODUCTS?" + branch + "&select=product_id"))
        products.append(v.toObject().value(QStringLiteral("product_id")).toString());
    if (products.isEmpty())
        return;
    for (const QJsonValue &v :
         readRows(token, "/PRODUCT_VARIANTS?product_id=in.(" + products.join(u',') + ")")) {
        const QString name = v.toObject().value(QStringLiteral("product_variant_name")).toString();
        const QString id = v.toObject().value(QStringLiteral("product_variant_id")).toString();
        // The match is on the exact name; other variants are skipped, and if a name occurs twice
        // the later row wins.
        if (name == QStringLiteral("Gaseosa 500 ml"))
            p.smallSoda = id;
        else if (name == QStringLiteral("Gaseosa 1,5 l"))
            p.bigSoda = id;
        else if (name == QStringLiteral("Milanesa con papas"))
            p.milanesa = id;
    }
}

} // namespace

Place populatedBranch(const Company &c, const QString &name, qint64 number)
{
    Place p;
    const PostBranchCall::Args args{.supabaseAccessToken = c.owner.token,
                                    .companyId = c.companyId,
                                    .branchName = name,
                                    .address = QStringLiteral("Calle de prueba 100"),
                                    .phoneNumber = QStringLiteral("1140000000"),
                                    .branchNumber = number,
                                    .userRoleId = c.ownerUserRoleId,
                                    .populate = true};
    const ApiCallResponse created = run(CompanySettingsGroup::postBranchCall, args);
    if (!created.succeeded()) {
        p.error = QStringLiteral("branch: ") + describe(created);
        return p;
    }
    // The new branch is found again by its number, and idAt takes the first match, so `number`
    // must not already be used in this company.
    p.branchId =
        idAt(c.owner.token,
             "/BRANCHES?company_id=eq." + c.companyId + "&branch_number=eq." + QString::number(number),
             "branch_id");
    p.userRoleId =
        idAt(c.owner.token, "/USER_ROLES?branch_id=eq." + p.branchId + "&user_id=eq." + c.owner.userId,
             "user_role_id");
    fillPlaces(c.owner.token, p);
    // The hall sector needs no check of its own, because the table is looked up only when the hall
    // was found. A branch id that could not be read back shows up here too, through the ids that
    // depend on it.
    if (p.userRoleId.isEmpty() || p.tableId.isEmpty() || p.hallRegister.isEmpty() ||
        p.mainRegister.isEmpty() || p.smallSoda.isEmpty() || p.bigSoda.isEmpty() || p.milanesa.isEmpty())
        p.error = QStringLiteral("the sample data of the new branch is incomplete");
    return p;
}

Place firstBranch(const Company &c)
{
    Place p;
    p.branchId = c.branchId;
    p.userRoleId = c.ownerUserRoleId;
    fillPlaces(c.owner.token, p);
    // Only the default sectors and the main register are required here. The table, hall register
    // and products may be empty without an error, so a test that needs them should use
    // populatedBranch().
    if (p.simpleSector.isEmpty() || p.mainRegister.isEmpty() || p.counterSector.isEmpty())
        p.error = QStringLiteral("the first branch lacks its default sectors or register");
    return p;
}

Methods paymentMethods(const QString &token, const QString &companyId)
{
    auto byName = [&](const QString &name) {
        return idAt(token,
                    "/PAYMENT_METHODS?company_id=eq." + companyId + "&payment_method_name=eq." +
                        ApiValue::query(name),
                    "payment_method_id");
    };
    // The values are given by position, so their order must follow that of Methods. A method that
    // is not found leaves an empty id and no error.
    return Methods{byName(QStringLiteral("Efectivo")), byName(QStringLiteral("Vuelto")),
                   byName(QStringLiteral("Tarjeta de débito"))};
}

OrderedJson item(const QString &variantId, qint64 quantity)
{
    return OrderedJson::object({{"product_variant_id", variantId}, {"quantity", quantity}});
}

OrderedJson payment(const QString &methodId, double amount)
{
    return OrderedJson::object({{"payment_method_id", methodId}, {"order_payment_method_amount", amount}});
}

QString openCashCount(const QString &token, const QString &userRoleId, const QString &registerId,
                      const QString &initialAmount)
{
    const PostCashCountCall::Args args{.supabaseAccessToken = token,
                                       .cashRegisterId = registerId,
                                       .initialAmount = initialAmount,
                                       .initialComment = QStringLiteral("Apertura de prueba"),
                                       .userRoleId = userRoleId};
    // The answer only tells whether the call succeeded; the id comes from reading the register's
    // count that has no closing time. An empty result means either a refusal or that no open count
    // was found.
    if (!run(CashRegistersGroup::postCashCountCall, args).succeeded())
        return {};
    return idAt(token, "/CASH_COUNTS?cash_register_id=eq." + registerId + "&closed_at=is.null",
                "cash_count_id");
}

QJsonObject cashCount(const QString &token, const QString &cashCountId)
{
    return readRows(token, "/CASH_COUNTS?cash_count_id=eq." + cashCountId).at(0).toObject();
}

QJsonObject order(const QString &token, const QString &orderId)
{
    return readRows(token, "/ORDERS?order_id=eq." + orderId).at(0).toObject();
}

// Works through the given manager and sets no access token in the arguments, whereas run() is tied
// to standIn(). Each step needs the order id from the first. A failure is logged and gives an
// empty id, but nothing done before it is undone.
QString tableOrder(ApiManager &api, const Place &p, const QString &tableId, bool close)
{
    PostOrderTableWithoutClientCall::Args open;
    open.cutlery = 2;
    // The sector sent is the Place's hall whatever `tableId` is passed.
    open.sectorId = p.hallSector;
    open.tableId = tableId;
    open.branchId = p.branchId;
    open.userRoleId = p.userRoleId;
    const ApiCallResponse opened =
        velmora::test::runSync(OrdersGroup::postOrderTableWithoutClientCall.call(api, open));
    // An error body is not an array, so rows() gives none and the id stays empty; this one check
    // covers refusals as well as empty answers.
    const QString orderId = rows(opened).at(0).toObject().value(QStringLiteral("order_id")).toString();
    if (orderId.isEmpty()) {
        qWarning() << describe(opened);
        return {};
    }
    CreateSubOrderAndSubOrderItemsCall::Args items;
    items.pOrderId = orderId;
    // Every order gets the same content, two small sodas and one milanesa, so a test can work out
    // the expected total from those variants.
    items.pSubOrderItemsJson = QList<OrderedJson>{item(p.smallSoda, 2), item(p.milanesa, 1)};
    items.userRoleId = p.userRoleId;
    const ApiCallResponse added =
        velmora::test::runSync(OrdersGroup::createSubOrderAndSubOrderItemsCall.call(api, items));
    if (!added.succeeded()) {
        qWarning() << describe(added);
        return {};
    }
    if (close) {
        PatchCloseOrderCall::Args closing;
        closing.orderId = orderId;
        // The time is taken in UTC, so the text ends in Z and does not depend on the machine's
        // time zone.
        closing.closingAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        closing.userRoleId = p.userRoleId;
        const ApiCallResponse closed =
            velmora::test::runSync(OrdersGroup::patchCloseOrderCall.call(api, closing));
        if (!closed.succeeded()) {
            qWarning() << describe(closed);
            return {};
        }
    }
    return orderId;
}

} // namespace flows
