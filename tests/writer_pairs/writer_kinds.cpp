#include "writer_kinds.h"

#include "pair_lane.h"
#include "sales_company.h"
#include "writer_client.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

using velmora::test::BackendReply;

namespace {

const QString kNull = QStringLiteral("null");

QString rowId(const BackendReply &reply, const char *column)
{
    return reply.json().array().at(0).toObject().value(QLatin1String(column)).toString();
}

bool ok(const BackendReply &reply)
{
    return reply.status >= 200 && reply.status < 300;
}

QString now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

QJsonObject cashLine(const SalesCompany &c, double amount)
{
    return {{QStringLiteral("payment_method_id"), c.cash},
            {QStringLiteral("order_payment_method_amount"), amount}};
}

QString orderPath(const QString &orderId)
{
    return QStringLiteral("/rest/v1/ORDERS?order_id=eq.") + orderId;
}

// One of the few newest orders of the branch still running (not paid, not cancelled) that also
// meet `also`: the clients of a run come for the same ones. Empty when there is none.
QString runningOrder(WriterClient &w, const QString &also = QString())
{
    const QJsonArray rows =
        w.read(QStringLiteral("select order_id::text as id from \"ORDERS\" where branch_id = "
                              "$1::uuid and paid_at is null and not order_is_canceled ") +
                   also + QStringLiteral(" order by created_at desc limit 6"),
               {w.lane().company().branchId});
    return rows.isEmpty() ? QString() : rows.at(w.pick(int(rows.size())))[QStringLiteral("id")].toString();
}

// A counter order with a milanesa and a soda, for a client when one is given, as a cashier takes
// it: the order, then its sub-order. Its id, or empty when either was refused.
QString newCounterOrder(WriterClient &w, const QString &clientId = QString())
{
    const SalesCompany &c = w.lane().company();
    QJsonObject order{{QStringLiteral("cutlery"), 1},
                      {QStringLiteral("created_by"), w.role()},
                      {QStringLiteral("sector_id"), c.counterSector},
                      {QStringLiteral("order_comment"), QString()},
                      {QStringLiteral("branch_id"), c.branchId}};
    if (!clientId.isEmpty())
        order.insert(QStringLiteral("client_id"), clientId);
    const BackendReply made = w.send("POST", QStringLiteral("/rest/v1/ORDERS"), order, true);
    const QString orderId = rowId(made, "order_id");
    if (!ok(made) || orderId.isEmpty())
        return {};
    const BackendReply items =
        w.send("POST", QStringLiteral("/rest/v1/rpc/fn_create_sub_order_and_sub_order_items"),
               QJsonObject{{QStringLiteral("p_order_id"), orderId},
                           {QStringLiteral("p_comment"), QString()},
                           {QStringLiteral("p_sub_order_items"),
                            QJsonArray{QJsonObject{{QStringLiteral("product_variant_id"), c.milanesa},
                                                   {QStringLiteral("quantity"), 1}},
                                       QJsonObject{{QStringLiteral("product_variant_id"), c.smallSoda},
                                                   {QStringLiteral("quantity"), 1}}}}});
    return ok(items) ? orderId : QString();
}

QString poolClient(WriterClient &w)
{
    const QStringList &clients = w.lane().clients;
    return clients.at(w.pick(int(clients.size())));
}

// Up to `count` of the hall's free tables, those with the lowest numbers, so that several writers
// come for the same ones. When every table is taken, it cancels the oldest order there and there is
// none.
QStringList freeTables(WriterClient &w, int count)
{
    const QString hall = w.lane().hallSector;
    QStringList tables;
    for (const QJsonValue &row : w.read(
             QStringLiteral("select t.table_id::text as id from \"TABLES\" t where t.sector_id = $1::uuid "
                            "and not exists (select 1 from \"ORDERS\" o where o.table_id = t.table_id and "
                            "o.paid_at is null and not o.order_is_canceled) order by t.table_number limit ") +
                 QString::number(count),
             {hall}))
        tables << row[QStringLiteral("id")].toString();
    if (tables.isEmpty()) {
        const QString oldest = w.readText(
            QStringLiteral("select order_id::text from \"ORDERS\" where sector_id = $1::uuid and paid_at is "
                           "null and not order_is_canceled order by created_at limit 1"),
            {hall});
        if (!oldest.isEmpty())
            w.send("PATCH", orderPath(oldest), QJsonObject{{QStringLiteral("order_is_canceled"), true}});
    }
    return tables;
}

// Right after orders on these tables were answered: whether one of the tables now has another
// running order.
void checkOneRunning(WriterClient &w, const QStringList &tables)
{
    const QJsonArray running = w.read(
        QStringLiteral(
            "select t.table_number, count(*) as n from \"ORDERS\" o join \"TABLES\" t using (table_id) "
            "where o.table_id = any($1::uuid[]) and o.paid_at is null and not o.order_is_canceled "
            "group by t.table_number having count(*) > 1"),
        {QLatin1Char('{') + tables.join(QLatin1Char(',')) + QLatin1Char('}')});
    if (!running.isEmpty())
        w.broke(QStringLiteral("an order answered on table %1 beside another running there (%2 running)")
                    .arg(running.at(0)[QStringLiteral("table_number")].toInteger())
                    .arg(running.at(0)[QStringLiteral("n")].toInteger()));
}

// Waiters opening orders on the hall's free tables, every other one for a client: each takes the
// free table with the lowest number, so that several come for the same one. Right after its order is answered
// it asks whether the table now has another running order. Half of its orders it cancels at once, and when
// every table is taken it cancels the oldest order there.
void tableOrders(WriterClient &w)
{
    const PairLane &l = w.lane();
    const SalesCompany &c = l.company();
    const QStringList free = freeTables(w, 1);
    if (free.isEmpty())
        return;
    const QString table = free.at(0);
    QJsonObject order{{QStringLiteral("cutlery"), 2},
                      {QStringLiteral("created_by"), w.role()},
                      {QStringLiteral("sector_id"), l.hallSector},
                      {QStringLiteral("order_comment"), QString()},
                      {QStringLiteral("table_id"), table},
                      {QStringLiteral("branch_id"), c.branchId}};
    if (w.round() % 2 == 1)
        order.insert(QStringLiteral("client_id"), poolClient(w));
    const BackendReply made = w.send("POST", QStringLiteral("/rest/v1/ORDERS"), order, true);
    if (!ok(made))
        return;
    checkOneRunning(w, {table});
    if (w.pick(2) == 0)
        w.send("PATCH", orderPath(rowId(made, "order_id")),
               QJsonObject{{QStringLiteral("order_is_canceled"), true}});
}

// Lists of new orders in one request, as the interface takes them (up to ten): two to ten orders,
// counter orders and orders on the hall's free tables mixed in any order, the tables the ones with
// the lowest numbers (where the waiters of "table orders" go). Right after a list is answered it
// asks whether any of its tables now has another running order, and half of the lists it cancels
// at once; when every table is taken it cancels the oldest order there.
void orderLists(WriterClient &w)
{
    const PairLane &l = w.lane();
    const SalesCompany &c = l.company();
    const QStringList free = freeTables(w, 3);
    if (free.isEmpty())
        return;
    QJsonArray list;
    for (int size = 2 + w.pick(9); list.size() < size;)
        list.append(QJsonObject{{QStringLiteral("cutlery"), 1},
                                {QStringLiteral("created_by"), w.role()},
                                {QStringLiteral("sector_id"), c.counterSector},
                                {QStringLiteral("order_comment"), QString()},
                                {QStringLiteral("branch_id"), c.branchId}});
    // Most of the free tables, each in place of a counter order picked at random.
    QList<int> counters;
    for (int i = 0; i < list.size(); ++i)
        counters << i;
    QStringList tables;
    for (const QString &table : free) {
        if (w.pick(3) == 0 || counters.isEmpty())
            continue;
        const int at = counters.takeAt(w.pick(int(counters.size())));
        tables << table;
        QJsonObject order = list.at(at).toObject();
        order.insert(QStringLiteral("sector_id"), l.hallSector);
        order.insert(QStringLiteral("table_id"), table);
        order.insert(QStringLiteral("cutlery"), 2);
        list.replace(at, order);
    }
    const BackendReply made = w.send("POST", QStringLiteral("/rest/v1/ORDERS"), list, true);
    if (!ok(made))
        return;
    checkOneRunning(w, tables);
    QStringList orders;
    for (const QJsonValue &row : made.json().array())
        orders << row[QStringLiteral("order_id")].toString();
    if (w.pick(2) == 0)
        w.send("PATCH", QStringLiteral("/rest/v1/ORDERS?order_id=in.(%1)").arg(orders.join(QLatin1Char(','))),
               QJsonObject{{QStringLiteral("order_is_canceled"), true}});
}

// New counter orders, every other one for a client.
void counterOrders(WriterClient &w)
{
    const SalesCompany &c = w.lane().company();
    QJsonObject order{{QStringLiteral("cutlery"), 1},
                      {QStringLiteral("created_by"), w.role()},
                      {QStringLiteral("order_comment"), QString()},
                      {QStringLiteral("sector_id"), c.counterSector},
                      {QStringLiteral("branch_id"), c.branchId}};
    if (w.round() % 2 == 1)
        order.insert(QStringLiteral("client_id"), poolClient(w));
    w.send("POST", QStringLiteral("/rest/v1/ORDERS"), order, true);
}

// A sub-order of two milanesas and a soda on the order.
void addSubOrder(WriterClient &w, const QString &order)
{
    const SalesCompany &c = w.lane().company();
    w.send("POST", QStringLiteral("/rest/v1/rpc/fn_create_sub_order_and_sub_order_items"),
           QJsonObject{{QStringLiteral("p_order_id"), order},
                       {QStringLiteral("p_comment"), QStringLiteral("Sin sal")},
                       {QStringLiteral("p_sub_order_items"),
                        QJsonArray{QJsonObject{{QStringLiteral("product_variant_id"), c.milanesa},
                                               {QStringLiteral("quantity"), 2}},
                                   QJsonObject{{QStringLiteral("product_variant_id"), c.smallSoda},
                                               {QStringLiteral("quantity"), 1}}}}});
}

// A sub-order with two items on one of the newest open orders.
void subOrders(WriterClient &w)
{
    const QString order = runningOrder(w, QStringLiteral("and closing_at is null"));
    if (order.isEmpty()) {
        (void)newCounterOrder(w);
        return;
    }
    addSubOrder(w, order);
}

// A sub-order cancelled, as the order's sheet cancels one: the newest still standing of one of the
// newest open orders; every other round a sub-order added to such an order first, so that the
// writers have some to cancel (several come for the same one).
void subOrderCancellations(WriterClient &w)
{
    const QString order = runningOrder(w, QStringLiteral("and closing_at is null"));
    if (order.isEmpty()) {
        (void)newCounterOrder(w);
        return;
    }
    if (w.round() % 2 == 0) {
        addSubOrder(w, order);
        return;
    }
    const QString subOrder = w.readText(
        QStringLiteral("select sub_order_id::text from \"SUB_ORDERS\" where order_id = $1::uuid and "
                       "not sub_order_is_canceled order by created_at desc limit 1"),
        {order});
    if (!subOrder.isEmpty())
        w.send("PATCH", QStringLiteral("/rest/v1/SUB_ORDERS?sub_order_id=eq.") + subOrder,
               QJsonObject{{QStringLiteral("sub_order_is_canceled"), true}});
}

// What the order's sheet changes on one of the newest running orders, in turn: close it, reopen
// it, a discount, the comment and covers, a client given and taken away, an item cancelled, and
// the order cancelled.
void orderChanges(WriterClient &w)
{
    const QString order = runningOrder(w);
    if (order.isEmpty()) {
        (void)newCounterOrder(w);
        return;
    }
    switch (w.round() % 8) {
    case 0:
        w.send("PATCH", orderPath(order), QJsonObject{{QStringLiteral("closing_at"), now()}});
        break;
    case 1:
        w.send("PATCH", orderPath(order), QJsonObject{{QStringLiteral("closing_at"), QJsonValue()}});
        break;
    case 2:
        w.send("PATCH", orderPath(order),
               QJsonObject{{QStringLiteral("discount_balance"), 0},
                           {QStringLiteral("discount_amount"), 100},
                           {QStringLiteral("discount_percentage"), 5}});
        break;
    case 3:
        w.send("PATCH", orderPath(order),
               QJsonObject{{QStringLiteral("order_comment"), QStringLiteral("Mesa junto a la ventana")},
                           {QStringLiteral("cutlery"), 3}});
        break;
    case 4:
        w.send("PATCH", orderPath(order), QJsonObject{{QStringLiteral("client_id"), poolClient(w)}});
        break;
    case 5:
        w.send("PATCH", orderPath(order), QJsonObject{{QStringLiteral("client_id"), QJsonValue()}});
        break;
    case 6: {
        const QString item = w.readText(
            QStringLiteral(
                "select i.sub_order_item_id::text from \"SUB_ORDER_ITEMS\" i join \"SUB_ORDERS\" s using "
                "(sub_order_id) where s.order_id = $1::uuid and not i.sub_order_item_is_canceled limit 1"),
            {order});
        if (!item.isEmpty())
            w.send("PATCH", QStringLiteral("/rest/v1/SUB_ORDER_ITEMS?sub_order_item_id=eq.") + item,
                   QJsonObject{{QStringLiteral("sub_order_item_is_canceled"), true}});
        break;
    }
    default:
        w.send("PATCH", orderPath(order), QJsonObject{{QStringLiteral("order_is_canceled"), true}});
    }
}

// A payment in cash of one of the oldest running orders with something to pay (several payers
// come for the same ones) into the hall's register, of its total as it stands; with or without
// the order's client.
void payment(WriterClient &w, bool withClient)
{
    const PairLane &l = w.lane();
    const SalesCompany &c = l.company();
    const QJsonArray rows =
        w.read(QStringLiteral(
                   "select order_id::text as id, total::float8 as total from \"ORDERS\" where branch_id = "
                   "$1::uuid and paid_at is null and not order_is_canceled and total > 0 and client_id is ") +
                   (withClient ? QStringLiteral("not null") : QStringLiteral("null")) +
                   QStringLiteral(" order by created_at limit 6"),
               {c.branchId});
    if (rows.isEmpty()) {
        (void)newCounterOrder(w, withClient ? poolClient(w) : QString());
        return;
    }
    const QJsonValue order = rows.at(w.pick(int(rows.size())));
    w.send("POST", QStringLiteral("/rest/v1/rpc/fn_pay_order"),
           c.paymentOf(order[QStringLiteral("id")].toString(),
                       QJsonArray{cashLine(c, order[QStringLiteral("total")].toDouble())}));
}

// A simple sale of 1,800 in cash into the main register, every other one for a client.
void simpleSales(WriterClient &w)
{
    const SalesCompany &c = w.lane().company();
    w.send("POST", QStringLiteral("/rest/v1/rpc/fn_create_order_simple"),
           c.simpleSaleOf(QJsonArray{cashLine(c, 1800)}, 1800, QString(),
                          w.round() % 2 == 1 ? poolClient(w) : QString()));
}

// Cash in and out of the hall's register.
void cashMovements(WriterClient &w)
{
    const SalesCompany &c = w.lane().company();
    w.send("POST", QStringLiteral("/rest/v1/CASH_REGISTER_MOVEMENTS"),
           QJsonObject{{QStringLiteral("cash_register_id"), c.hallRegister},
                       {QStringLiteral("payment_method_id"), c.cash},
                       {QStringLiteral("cash_register_movement_amount"), w.round() % 2 == 1 ? -100 : 250},
                       {QStringLiteral("cash_register_movement_comment"), QStringLiteral("Compra de hielo")},
                       {QStringLiteral("created_by"), w.role()},
                       {QStringLiteral("branch_id"), c.branchId}});
}

// Closes the count with nothing counted in cash, on the system's total read now, as the cashier is
// shown it.
void closeCount(WriterClient &w, const QString &count, const QString &comment)
{
    const QString total = w.readText(
        QStringLiteral("select total_system::text from \"CASH_COUNTS\" where cash_count_id = $1::uuid"),
        {count});
    w.send("POST", QStringLiteral("/rest/v1/rpc/fn_close_cash_count"),
           QJsonObject{{QStringLiteral("p_cash_count_payment_methods"),
                        QJsonArray{QJsonObject{{QStringLiteral("payment_method_id"), w.lane().company().cash},
                                               {QStringLiteral("payment_method_amount"), 0}}}},
                       {QStringLiteral("p_closed_by"), w.role()},
                       {QStringLiteral("p_final_commnet"), comment},
                       {QStringLiteral("p_cash_count_id"), count},
                       {QStringLiteral("p_total_system"), total.toDouble()}});
}

// The hall register's count: closed when one is open, else opened; every eighth round the newest
// closed count is deleted.
void cashCounts(WriterClient &w)
{
    const SalesCompany &c = w.lane().company();
    if (w.round() % 8 == 7) {
        const QString closed = w.readText(
            QStringLiteral("select cash_count_id::text from \"CASH_COUNTS\" where cash_register_id = "
                           "$1::uuid and closed_at is not null order by created_at desc limit 1"),
            {c.hallRegister});
        if (!closed.isEmpty())
            w.send("DELETE", QStringLiteral("/rest/v1/CASH_COUNTS?cash_count_id=eq.") + closed);
        return;
    }
    const QString open = w.readText(QStringLiteral("select cash_count_id::text from \"CASH_COUNTS\" where "
                                                   "cash_register_id = $1::uuid and closed_at is null"),
                                    {c.hallRegister});
    if (open.isEmpty()) {
        w.send("POST", QStringLiteral("/rest/v1/CASH_COUNTS"),
               QJsonObject{{QStringLiteral("cash_register_id"), c.hallRegister},
                           {QStringLiteral("initial_amount"), 0},
                           {QStringLiteral("initial_comment"), QStringLiteral("Apertura")},
                           {QStringLiteral("created_by"), w.role()}},
               true);
        return;
    }
    // A payment or movement of the other writer that comes between the reading and the closing
    // makes the total another, and the closing is refused in words.
    closeCount(w, open, QStringLiteral("Cierre"));
}

// An invoice C to a final consumer for one of the newest paid orders without one; a simple sale
// first when there is none.
void invoices(WriterClient &w)
{
    const PairLane &l = w.lane();
    const SalesCompany &c = l.company();
    const QJsonArray rows = w.read(
        QStringLiteral(
            "select order_id::text as id from \"ORDERS\" where branch_id = $1::uuid and paid_at is not "
            "null and not order_is_canceled and order_invoice_id is null order by created_at desc limit 6"),
        {c.branchId});
    if (rows.isEmpty()) {
        simpleSales(w);
        return;
    }
    w.send(
        "POST", QStringLiteral("/rest/v1/rpc/fn_create_arg_invoice"),
        QJsonObject{{QStringLiteral("p_tipo_comprobante"), 11},
                    {QStringLiteral("p_punto_venta"), l.branchNumber()},
                    {QStringLiteral("p_tipo_documento_comprador"), 99},
                    {QStringLiteral("p_numero_documento_comprador"), 0},
                    {QStringLiteral("p_order_id"), rows.at(w.pick(int(rows.size())))[QStringLiteral("id")]}});
}

QJsonObject productCall(const QString &name, const QString &product, const QString &variant,
                        const QString &category, const QString &branch, double price)
{
    return {{QStringLiteral("p_name"), name},
            {QStringLiteral("p_description"), QStringLiteral("Del banco")},
            {QStringLiteral("p_product_id"), product},
            {QStringLiteral("p_product_variant_id"), variant},
            {QStringLiteral("p_category_id"), category},
            {QStringLiteral("p_subcategory_id"), kNull},
            {QStringLiteral("p_has_variants"), false},
            {QStringLiteral("p_branch_id"), branch},
            {QStringLiteral("p_price"), price},
            {QStringLiteral("p_product_variant_number"), QJsonValue()},
            {QStringLiteral("p_photo_url"), QJsonValue()},
            {QStringLiteral("p_photo_blur_hash"), QJsonValue()},
            {QStringLiteral("p_is_active"), true}};
}

// The newest product of the branch that a menu writer made, or empty.
QString newestMadeProduct(WriterClient &w)
{
    return w.readText(
        QStringLiteral("select product_id::text from \"PRODUCTS\" where branch_id = $1::uuid and "
                       "product_name like 'Plato %' order by created_at desc limit 1"),
        {w.lane().company().branchId});
}

// The menu, in turn: a new product, the milanesa's price (which the sub-orders sell), a new
// category with a subcategory, both renamed and deleted, and a product a menu writer made deleted,
// or its variant.
void menu(WriterClient &w)
{
    const PairLane &l = w.lane();
    const SalesCompany &c = l.company();
    const QString rpc =
        QStringLiteral("/rest/v1/rpc/fn_create_or_update_product_and_product_variant_conditional");
    switch (w.round() % 6) {
    case 0:
        w.send(
            "POST", rpc,
            productCall(QStringLiteral("Plato ") + w.unique(), kNull, kNull, l.category, c.branchId, 1500));
        break;
    case 1:
        w.send("POST", rpc,
               productCall(QStringLiteral("Milanesa con papas"), kNull, c.milanesa, l.category, c.branchId,
                           9500 + 100 * (w.round() % 3)));
        break;
    case 2: {
        w.kept() = rowId(
            w.send("POST", QStringLiteral("/rest/v1/CATEGORIES"),
                   QJsonObject{{QStringLiteral("category_name"), QStringLiteral("Categoría ") + w.unique()},
                               {QStringLiteral("description"), QStringLiteral("Del banco")},
                               {QStringLiteral("branch_id"), c.branchId},
                               {QStringLiteral("is_active"), true}},
                   true),
            "category_id");
        if (!w.kept().isEmpty())
            w.send("POST", QStringLiteral("/rest/v1/SUBCATEGORIES"),
                   QJsonObject{{QStringLiteral("category_id"), w.kept()},
                               {QStringLiteral("subcategory_name"), QStringLiteral("Sub ") + w.unique()},
                               {QStringLiteral("description"), QStringLiteral("Del banco")},
                               {QStringLiteral("is_active"), true}});
        break;
    }
    case 3: {
        if (w.kept().isEmpty())
            break;
        const QString subcategory = w.readText(
            QStringLiteral("select subcategory_id::text from \"SUBCATEGORIES\" where category_id = "
                           "$1::uuid limit 1"),
            {w.kept()});
        if (!subcategory.isEmpty()) {
            const QString path = QStringLiteral("/rest/v1/SUBCATEGORIES?subcategory_id=eq.") + subcategory;
            w.send(
                "PATCH", path,
                QJsonObject{{QStringLiteral("category_id"), w.kept()},
                            {QStringLiteral("subcategory_name"), QStringLiteral("Renombrada ") + w.unique()},
                            {QStringLiteral("description"), QStringLiteral("Del banco")},
                            {QStringLiteral("is_active"), false}});
            w.send("DELETE", path);
        }
        w.send("PATCH", QStringLiteral("/rest/v1/CATEGORIES?category_id=eq.") + w.kept(),
               QJsonObject{{QStringLiteral("category_name"), QStringLiteral("Renombrada ") + w.unique()},
                           {QStringLiteral("description"), QStringLiteral("Del banco")}});
        w.send("DELETE", QStringLiteral("/rest/v1/CATEGORIES?category_id=eq.") + w.kept());
        w.kept().clear();
        break;
    }
    case 4: {
        const QString product = newestMadeProduct(w);
        if (!product.isEmpty())
            w.send("DELETE", QStringLiteral("/rest/v1/PRODUCTS?product_id=eq.") + product);
        break;
    }
    default: {
        const QString product = newestMadeProduct(w);
        const QString variant =
            product.isEmpty()
                ? QString()
                : w.readText(QStringLiteral("select product_variant_id::text from "
                                            "\"PRODUCT_VARIANTS\" where product_id = $1::uuid limit 1"),
                             {product});
        if (!variant.isEmpty())
            w.send("DELETE", QStringLiteral("/rest/v1/PRODUCT_VARIANTS?product_variant_id=eq.") + variant);
    }
    }
}

// A row added to the table and, once answered, deleted by its key.
void madeAndDeleted(WriterClient &w, const QString &table, const QString &key, const QJsonObject &row)
{
    const QString made =
        rowId(w.send("POST", QStringLiteral("/rest/v1/") + table, row, true), qPrintable(key));
    if (!made.isEmpty())
        w.send("DELETE", QStringLiteral("/rest/v1/%1?%2=eq.%3").arg(table, key, made));
}

// The owner renaming the company's payment methods (each client its own), and every sixth round
// adding a method and deleting it.
void methodRenames(WriterClient &w)
{
    const PairLane &l = w.lane();
    const SalesCompany &c = l.company();
    if (w.round() % 6 == 5) {
        madeAndDeleted(
            w, QStringLiteral("PAYMENT_METHODS"), QStringLiteral("payment_method_id"),
            QJsonObject{{QStringLiteral("company_id"), c.companyId},
                        {QStringLiteral("payment_method_name"), QStringLiteral("Método ") + w.unique()},
                        {QStringLiteral("description"), QStringLiteral("Del banco")}});
        return;
    }
    w.send("PATCH",
           QStringLiteral("/rest/v1/PAYMENT_METHODS?payment_method_id=eq.") +
               l.ownMethods.at(w.index() % int(l.ownMethods.size())),
           QJsonObject{{QStringLiteral("payment_method_name"), QStringLiteral("Banco ") + w.unique()},
                       {QStringLiteral("description"), QStringLiteral("Renombrado")}});
}

// The branch's and the company's other settings, in turn: a register renamed, a shift changed,
// the branch's data, a role's name and flags, the waiter's role given to the company's first
// owner in the branch and taken away again, and a register, a shift and a role made and deleted.
void branchSettings(WriterClient &w)
{
    const PairLane &l = w.lane();
    const SalesCompany &c = l.company();
    switch (w.round() % 8) {
    case 0:
        w.send("PATCH", QStringLiteral("/rest/v1/CASH_REGISTERS?cash_register_id=eq.") + l.extraRegister,
               QJsonObject{{QStringLiteral("cash_register_name"), QStringLiteral("Caja ") + w.unique()},
                           {QStringLiteral("description"), QStringLiteral("Renombrada")}});
        break;
    case 1:
        w.send("PATCH", QStringLiteral("/rest/v1/SHIFTS?shift_id=eq.") + l.shift,
               QJsonObject{{QStringLiteral("shift_name"), QStringLiteral("Turno ") + w.unique()},
                           {QStringLiteral("description"), QStringLiteral("Cambiado")},
                           {QStringLiteral("start_time"), QStringLiteral("2024-01-01T12:00:00.000Z")},
                           {QStringLiteral("end_time"), QStringLiteral("2024-01-01T20:00:00.000Z")}});
        break;
    case 2:
        w.send("PATCH", QStringLiteral("/rest/v1/BRANCHES?branch_id=eq.") + c.branchId,
               QJsonObject{{QStringLiteral("branch_name"), QStringLiteral("Sucursal ") + w.unique()},
                           {QStringLiteral("address"), QStringLiteral("Calle %1").arg(w.round())},
                           {QStringLiteral("phone_number"), QStringLiteral("1140000000")},
                           {QStringLiteral("branch_number"), l.branchNumber()}});
        break;
    case 3:
        w.send("POST", QStringLiteral("/rest/v1/rpc/fn_create_or_update_role_and_role_permissions"),
               QJsonObject{{QStringLiteral("p_company_id"), c.companyId},
                           {QStringLiteral("p_role_name"), QStringLiteral("Rol ") + w.unique()},
                           {QStringLiteral("p_description"), QStringLiteral("Cambiado")},
                           {QStringLiteral("p_role_id"), l.ownRole},
                           {QStringLiteral("p_order_c"), true},
                           {QStringLiteral("p_order_u"), w.round() % 2 == 0}});
        break;
    case 5:
        madeAndDeleted(
            w, QStringLiteral("CASH_REGISTERS"), QStringLiteral("cash_register_id"),
            QJsonObject{{QStringLiteral("sector_id"), c.counterSector},
                        {QStringLiteral("cash_register_name"), QStringLiteral("Caja ") + w.unique()},
                        {QStringLiteral("description"), QStringLiteral("Del banco")},
                        {QStringLiteral("branch_id"), c.branchId}});
        break;
    case 6:
        madeAndDeleted(w, QStringLiteral("SHIFTS"), QStringLiteral("shift_id"),
                       QJsonObject{{QStringLiteral("branch_id"), c.branchId},
                                   {QStringLiteral("shift_name"), QStringLiteral("Turno ") + w.unique()},
                                   {QStringLiteral("description"), QStringLiteral("Del banco")},
                                   {QStringLiteral("start_time"), QStringLiteral("2024-01-01T06:00:00.000Z")},
                                   {QStringLiteral("end_time"), QStringLiteral("2024-01-01T10:00:00.000Z")}});
        break;
    case 7: {
        const QString name = QStringLiteral("Rol nuevo ") + w.unique();
        w.send("POST", QStringLiteral("/rest/v1/rpc/fn_create_or_update_role_and_role_permissions"),
               QJsonObject{{QStringLiteral("p_company_id"), c.companyId},
                           {QStringLiteral("p_role_name"), name},
                           {QStringLiteral("p_description"), QStringLiteral("Del banco")},
                           {QStringLiteral("p_role_id"), kNull},
                           {QStringLiteral("p_order_c"), true}});
        const QString made = w.readText(
            QStringLiteral(
                "select role_id::text from \"ROLES\" where company_id = $1::uuid and role_name = $2"),
            {c.companyId, name});
        if (!made.isEmpty())
            w.send("DELETE", QStringLiteral("/rest/v1/ROLES?role_id=eq.") + made);
        break;
    }
    default: {
        const BackendReply given = w.send("POST", QStringLiteral("/rest/v1/USER_ROLES"),
                                          QJsonObject{{QStringLiteral("role_id"), l.waiterRole},
                                                      {QStringLiteral("user_id"), l.ownerUserId},
                                                      {QStringLiteral("branch_id"), c.branchId}},
                                          true);
        const QString userRole = rowId(given, "user_role_id");
        if (!userRole.isEmpty())
            w.send("DELETE", QStringLiteral("/rest/v1/USER_ROLES?user_role_id=eq.") + userRole, QJsonValue(),
                   false, {{"deleted_by", w.role().toUtf8()}});
    }
    }
}

// The company's data and its loyalty settings, in turn; every fourth change of its data is the
// whole of it (its CUIT kept) and every eighth takes its logo away.
void companySettings(WriterClient &w)
{
    const SalesCompany &c = w.lane().company();
    const QString path = QStringLiteral("/rest/v1/COMPANIES?company_id=eq.") + c.companyId;
    if (w.round() % 8 == 2) {
        w.send(
            "PATCH", path,
            QJsonObject{{QStringLiteral("company_name"), QStringLiteral("Empresa ") + w.unique()},
                        {QStringLiteral("legal_name"), QStringLiteral("Razón ") + w.unique()},
                        {QStringLiteral("start_of_activities"), QStringLiteral("2020-03-01T03:00:00.000Z")},
                        {QStringLiteral("address"), QStringLiteral("Calle %1").arg(w.round())},
                        {QStringLiteral("description"), QStringLiteral("Cambiada")},
                        {QStringLiteral("tax_identification"), w.lane().taxNumber},
                        {QStringLiteral("tax_situation"), QStringLiteral("Monotributo")},
                        {QStringLiteral("gross_income_number"), QStringLiteral("901-123456-7")}});
        return;
    }
    if (w.round() % 8 == 6) {
        w.send("PATCH", path,
               QJsonObject{{QStringLiteral("photo_url"), QJsonValue()},
                           {QStringLiteral("photo_blur_hash"), QJsonValue()}});
        return;
    }
    if (w.round() % 2 == 0) {
        w.send("PATCH", path,
               QJsonObject{{QStringLiteral("company_name"), QStringLiteral("Empresa ") + w.unique()},
                           {QStringLiteral("address"), QStringLiteral("Calle %1").arg(w.round())},
                           {QStringLiteral("description"), QStringLiteral("Cambiada")}});
        return;
    }
    const bool more = w.round() % 4 == 1;
    w.send("PATCH", path,
           QJsonObject{{QStringLiteral("first_time_bonus"), true},
                       {QStringLiteral("first_time_bonus_amount"), more ? 150 : 100},
                       {QStringLiteral("cashback_per_order"), true},
                       {QStringLiteral("cashback_percentage"), more ? 0.04 : 0.05},
                       {QStringLiteral("redemption_limit_per_day"), 1},
                       {QStringLiteral("time_to_redeem"), 60}});
}

// A hall table given the next free number, and every fourth round the number another table has.
void tableRenumbering(WriterClient &w)
{
    const QJsonArray tables =
        w.read(QStringLiteral("select table_id::text as id, table_number from \"TABLES\" where "
                              "sector_id = $1::uuid order by table_number"),
               {w.lane().hallSector});
    if (tables.isEmpty())
        return;
    const QString table = tables.at(w.pick(int(tables.size())))[QStringLiteral("id")].toString();
    const qint64 number =
        w.round() % 4 == 3 ? tables.at(w.pick(int(tables.size())))[QStringLiteral("table_number")].toInteger()
                           : tables.last()[QStringLiteral("table_number")].toInteger() + 1;
    w.send("PATCH", QStringLiteral("/rest/v1/TABLES?table_id=eq.") + table,
           QJsonObject{{QStringLiteral("table_number"), number}});
}

// Tables added to the hall in its first free cell of the map, as its editor adds them (several
// writers come for the same cell; the number is the next free one), and every other round the
// newest table beyond the hall's first four deleted; every fourth round a sector made, renamed and
// deleted instead.
void newAndDeletedTables(WriterClient &w)
{
    const PairLane &l = w.lane();
    switch (w.round() % 4) {
    case 1: {
        const QString newest = w.readText(
            QStringLiteral("select table_id::text from \"TABLES\" where sector_id = $1::uuid and table_id <> "
                           "all($2::uuid[]) order by created_at desc limit 1"),
            {l.hallSector, QStringLiteral("{%1}").arg(l.tables.join(u','))});
        if (!newest.isEmpty())
            w.send("DELETE", QStringLiteral("/rest/v1/TABLES?table_id=eq.") + newest);
        break;
    }
    case 3: {
        const QString sector =
            rowId(w.send("POST", QStringLiteral("/rest/v1/SECTORS"),
                         QJsonObject{{QStringLiteral("branch_id"), l.company().branchId},
                                     {QStringLiteral("sector_name"), QStringLiteral("Terraza ") + w.unique()},
                                     {QStringLiteral("description"), QStringLiteral("Del banco")}},
                         true),
                  "sector_id");
        if (sector.isEmpty())
            break;
        const QString path = QStringLiteral("/rest/v1/SECTORS?sector_id=eq.") + sector;
        w.send("PATCH", path,
               QJsonObject{{QStringLiteral("sector_name"), QStringLiteral("Patio ") + w.unique()},
                           {QStringLiteral("description"), QStringLiteral("Renombrado")}});
        w.send("DELETE", path);
        break;
    }
    default: {
        const QJsonArray cell = w.read(
            QStringLiteral("select x, y from \"SECTORS\" s, generate_series(0, s.\"columns\" - 1) x, "
                           "generate_series(0, s.\"rows\" - 1) y where s.sector_id = $1::uuid and not exists "
                           "(select 1 from \"TABLES\" t where t.sector_id = s.sector_id and t.x_axis = x and "
                           "t.y_axis = y) order by y, x limit 1"),
            {l.hallSector});
        if (cell.isEmpty())
            break;
        w.send("POST", QStringLiteral("/rest/v1/TABLES"),
               QJsonObject{{QStringLiteral("sector_id"), l.hallSector},
                           {QStringLiteral("x_axis"), cell.at(0)[QStringLiteral("x")]},
                           {QStringLiteral("y_axis"), cell.at(0)[QStringLiteral("y")]}});
    }
    }
}

// A branch of the company made as the settings page makes it, every other one with the sample
// data: its set-up writes the counter, simple-sales and delivery sectors with their registers, the
// owners' roles in it and the company's stamps, and with the sample data a hall, its tables and a
// menu. Its id, or empty when it was refused.
QString newBranch(WriterClient &w)
{
    const SalesCompany &c = w.lane().company();
    return rowId(w.send("POST", QStringLiteral("/rest/v1/BRANCHES"),
                        QJsonObject{{QStringLiteral("company_id"), c.companyId},
                                    {QStringLiteral("branch_name"), QStringLiteral("Sucursal ") + w.unique()},
                                    {QStringLiteral("address"), QStringLiteral("Calle %1").arg(w.round())},
                                    {QStringLiteral("phone_number"), QStringLiteral("1140000000")},
                                    {QStringLiteral("branch_number"),
                                     1000 + w.side() * 100000 + w.index() * 10000 + w.round()}},
                        true, {{"populate", w.round() % 2 == 0 ? "true" : "false"}}),
                 "branch_id");
}

void newBranches(WriterClient &w)
{
    (void)newBranch(w);
}

// The danger zone's deletion of a branch: one of the two newest of the company's but the lane's two
// (made by the new branches' writers or by these, so that several come for the same one), or, when
// there is none, one made first.
void branchDeletions(WriterClient &w)
{
    const SalesCompany &c = w.lane().company();
    const QJsonArray branches =
        w.read(QStringLiteral(
                   "select branch_id::text as id from \"BRANCHES\" where company_id = $1::uuid and branch_id "
                   "not in ($2::uuid, $3::uuid) order by created_at desc limit 2"),
               {c.companyId, c.firstBranchId, c.branchId});
    if (branches.isEmpty()) {
        (void)newBranch(w);
        return;
    }
    // The danger zone deletes the branch the person works in, under their role there.
    const QString branch = branches.at(w.pick(int(branches.size())))[QStringLiteral("id")].toString();
    const QString role =
        w.readText(QStringLiteral("select user_role_id::text from \"USER_ROLES\" where user_id = "
                                  "$1::uuid and branch_id = $2::uuid"),
                   {w.account().userId, branch});
    if (role.isEmpty())
        return;
    w.sendAs({{"Authorization", w.account().bearer}, {"user_role_id", role.toUtf8()}}, "POST",
             QStringLiteral("/rest/v1/rpc/fn_delete_data"),
             QJsonObject{{QStringLiteral("p_type_delete"), 3},
                         {QStringLiteral("p_branch_id"), branch},
                         {QStringLiteral("p_company_id"), c.companyId}});
}

// The danger zone's reset of the company's data, while the other side writes in it: every branch
// with its sales, menu, registers, sectors and people's roles, the clients, invitations, roles and
// payment methods go, and the company starts again with one empty branch and its default methods.
// Each reset after the first acts under the role its account holds in the branch the last one
// left. The lane's company is made anew after the run.
void companyResets(WriterClient &w)
{
    const SalesCompany &c = w.lane().company();
    const QString role = w.readText(
        QStringLiteral("select ur.user_role_id::text from \"USER_ROLES\" ur join \"ROLES\" r using (role_id) "
                       "where ur.user_id = $1::uuid and r.company_id = $2::uuid and r.is_owner "
                       "order by ur.created_at desc limit 1"),
        {w.account().userId, c.companyId});
    if (!role.isEmpty())
        w.actAs(role);
    w.send("POST", QStringLiteral("/rest/v1/rpc/fn_delete_data"),
           QJsonObject{{QStringLiteral("p_type_delete"), 4},
                       {QStringLiteral("p_branch_id"), c.branchId},
                       {QStringLiteral("p_company_id"), c.companyId}});
}

// The person invited into a branch of the lane's company with a role, by the client's owner; the
// invitation's id, or empty when it was refused.
QString invite(WriterClient &w, const LaneAccount &person, const QString &branch, const QString &role)
{
    const SalesCompany &c = w.lane().company();
    return rowId(w.send("POST", QStringLiteral("/rest/v1/INVITED_USERS"),
                        QJsonObject{{QStringLiteral("branch_id"), branch},
                                    {QStringLiteral("role_id"), role},
                                    {QStringLiteral("invited_user_name"), QStringLiteral("Invitada")},
                                    {QStringLiteral("invited_user_surname"), w.unique()},
                                    {QStringLiteral("invited_user_email"), person.email},
                                    {QStringLiteral("created_by"), w.role()},
                                    {QStringLiteral("company_id"), c.companyId}},
                        true),
                 "invited_user_id");
}

// A person who works elsewhere invited into the branch as a waiter and accepting from their own
// account, as "Invitaciones recibidas" accepts, and taken off the branch again by the owner; every
// fourth invitation withdrawn instead. Each writer invites a person of its own.
void invitations(WriterClient &w)
{
    const PairLane &l = w.lane();
    const SalesCompany &c = l.company();
    const LaneAccount &person = l.invitee(w.side() % 2, w.index());
    const QString held =
        w.readText(QStringLiteral("select user_role_id::text from \"USER_ROLES\" where user_id "
                                  "= $1::uuid and branch_id = $2::uuid limit 1"),
                   {person.userId, c.branchId});
    if (!held.isEmpty()) {
        w.send("DELETE", QStringLiteral("/rest/v1/USER_ROLES?user_role_id=eq.") + held, QJsonValue(), false,
               {{"deleted_by", w.role().toUtf8()}});
        return;
    }
    const QString invitation = invite(w, person, c.branchId, l.waiterRole);
    if (invitation.isEmpty())
        return;
    if (w.round() % 4 == 3) {
        w.send("DELETE", QStringLiteral("/rest/v1/INVITED_USERS?invited_user_id=eq.") + invitation);
        return;
    }
    w.sendAs({{"Authorization", person.bearer}}, "POST", QStringLiteral("/rest/v1/rpc/fn_accept_invitation"),
             QJsonObject{{QStringLiteral("p_invited_user_id"), invitation}});
}

// One person invited into both of the company's branches, with the company's roles, who accepts
// the invitations at the same moment, as from two devices: one acceptance gives her its role and
// uses the others up (refused in words). Every writer of the kind in a lane invites the same
// person, so that several acceptances of hers meet; every fourth round she is taken off the
// company's branches again.
void invitationsAtOnce(WriterClient &w)
{
    const PairLane &l = w.lane();
    const SalesCompany &c = l.company();
    const LaneAccount &person = l.sharedInvitee();
    if (w.round() % 4 == 3) {
        for (const QJsonValue &row :
             w.read(QStringLiteral(
                        "select user_role_id::text as id from \"USER_ROLES\" where user_id = $1::uuid "
                        "and branch_id in ($2::uuid, $3::uuid)"),
                    {person.userId, c.firstBranchId, c.branchId}))
            w.send("DELETE",
                   QStringLiteral("/rest/v1/USER_ROLES?user_role_id=eq.") +
                       row[QStringLiteral("id")].toString(),
                   QJsonValue(), false, {{"deleted_by", w.role().toUtf8()}});
        return;
    }
    QList<RawRequest> acceptances;
    for (const QString &branch : {c.firstBranchId, c.branchId}) {
        const QString invitation = invite(w, person, branch, w.pick(2) == 0 ? l.waiterRole : l.ownRole);
        if (!invitation.isEmpty())
            acceptances << RawRequest{
                "POST",
                "/rest/v1/rpc/fn_accept_invitation",
                QJsonDocument(QJsonObject{{QStringLiteral("p_invited_user_id"), invitation}})
                    .toJson(QJsonDocument::Compact),
                {{"Authorization", person.bearer}}};
    }
    (void)w.sendAtOnce(acceptances);
}

// Up to `count` free cells of a sector's map, the first rows first (where the editor adds tables).
QJsonArray freeCells(WriterClient &w, const QString &sector, int count)
{
    return w.read(
        QStringLiteral("select s.sector_id::text as sector, x, y from \"SECTORS\" s, "
                       "generate_series(0, s.\"columns\" - 1) x, generate_series(0, s.\"rows\" - 1) y "
                       "where s.sector_id = $1::uuid and not exists (select 1 from \"TABLES\" t where "
                       "t.sector_id = s.sector_id and t.x_axis = x and t.y_axis = y) order by y, x limit ") +
            QString::number(count),
        {sector});
}

// Lists of new tables in one request, as the interface takes them (up to ten): two to ten tables
// in the first free cells of the hall and the terrace (where the other writers of tables go), the
// two sectors mixed in any order, each table numbered by the stand-in. Right after a list is
// answered it asks whether two tables of a sector share a number. When the sectors have too few
// free cells, it deletes the newest table of the two beyond the hall's first ones instead.
void tableLists(WriterClient &w)
{
    const PairLane &l = w.lane();
    const int size = 2 + w.pick(9);
    QJsonArray free = freeCells(w, l.hallSector, size);
    for (const QJsonValue &cell : freeCells(w, l.terraceSector, size))
        free.append(cell);
    if (free.size() < size) {
        const QString newest = w.readText(
            QStringLiteral(
                "select table_id::text from \"TABLES\" where sector_id in ($1::uuid, $2::uuid) and "
                "table_id <> all($3::uuid[]) order by created_at desc limit 1"),
            {l.hallSector, l.terraceSector, QStringLiteral("{%1}").arg(l.tables.join(u','))});
        if (!newest.isEmpty())
            w.send("DELETE", QStringLiteral("/rest/v1/TABLES?table_id=eq.") + newest);
        return;
    }
    QJsonArray list;
    while (list.size() < size) {
        const QJsonValue cell = free.takeAt(w.pick(int(free.size())));
        list.append(QJsonObject{{QStringLiteral("sector_id"), cell[QStringLiteral("sector")]},
                                {QStringLiteral("x_axis"), cell[QStringLiteral("x")]},
                                {QStringLiteral("y_axis"), cell[QStringLiteral("y")]}});
    }
    if (!ok(w.send("POST", QStringLiteral("/rest/v1/TABLES"), list, true)))
        return;
    const QJsonArray shared = w.read(
        QStringLiteral("select table_number from \"TABLES\" where sector_id in ($1::uuid, $2::uuid) group by "
                       "sector_id, table_number having count(*) > 1"),
        {l.hallSector, l.terraceSector});
    if (!shared.isEmpty())
        w.broke(QStringLiteral("two tables of a sector share number %1")
                    .arg(shared.at(0)[QStringLiteral("table_number")].toInteger()));
}

// A list that names the branch and the company's first branch, whose roles the two halves of the
// writers act under, each in the other order: refused in words by the rows' guard (a role writes
// into its own branch only), after the rows took their branches' numbers. `row` makes a row of a
// register of a branch.
void listOfTwoBranches(WriterClient &w, const QString &table,
                       const std::function<QJsonObject(const QString &, const QString &)> &row)
{
    const PairLane &l = w.lane();
    const SalesCompany &c = l.company();
    const QJsonObject here = row(c.hallRegister, c.branchId);
    const QJsonObject first = row(l.firstRegister, c.firstBranchId);
    if (w.index() % 2 == 0)
        w.send("POST", QStringLiteral("/rest/v1/") + table, QJsonArray{here, first}, true);
    else
        w.sendAs(c.acting(c.firstUserRoleId), "POST", QStringLiteral("/rest/v1/") + table,
                 QJsonArray{first, here}, true);
}

// The branch's registers, in a random order.
QStringList shuffledRegisters(WriterClient &w)
{
    QStringList registers;
    for (const QJsonValue &row : w.read(QStringLiteral("select cash_register_id::text as id from "
                                                       "\"CASH_REGISTERS\" where branch_id = $1::uuid"),
                                        {w.lane().company().branchId}))
        registers.insert(w.pick(int(registers.size()) + 1), row[QStringLiteral("id")].toString());
    return registers;
}

// Lists of cash movements in one request (up to ten): two to ten movements in and out of the
// branch's registers, some with open counts (the hall's and the main one) and some without, in any
// order; every fourth list names a register of the company's first branch too.
void movementLists(WriterClient &w)
{
    const SalesCompany &c = w.lane().company();
    const auto movement = [&](const QString &cashRegister, const QString &branch) {
        return QJsonObject{{QStringLiteral("cash_register_id"), cashRegister},
                           {QStringLiteral("payment_method_id"), c.cash},
                           {QStringLiteral("cash_register_movement_amount"), w.pick(2) == 0 ? -100 : 250},
                           {QStringLiteral("cash_register_movement_comment"), QStringLiteral("Del banco")},
                           {QStringLiteral("branch_id"), branch}};
    };
    if (w.round() % 4 == 3) {
        listOfTwoBranches(w, QStringLiteral("CASH_REGISTER_MOVEMENTS"), movement);
        return;
    }
    const QStringList registers = shuffledRegisters(w);
    if (registers.isEmpty())
        return; // the company's data reset beside it: the branch is gone
    QJsonArray list;
    for (int size = 2 + w.pick(9); list.size() < size;)
        list.append(movement(registers.at(w.pick(int(registers.size()))), c.branchId));
    w.send("POST", QStringLiteral("/rest/v1/CASH_REGISTER_MOVEMENTS"), list, true);
}

// Lists of cash counts in one request: counts opened at once on the branch's registers without an
// open count, in any order (another writer may open one first, and its row is refused in words),
// and every other round one of those counts closed again; every fourth list names a register of the company's
// first branch too. The hall's and the main register keep the counts the other writers use.
void countLists(WriterClient &w)
{
    const PairLane &l = w.lane();
    const SalesCompany &c = l.company();
    const auto count = [&](const QString &cashRegister, const QString &) {
        return QJsonObject{{QStringLiteral("cash_register_id"), cashRegister},
                           {QStringLiteral("initial_amount"), 0},
                           {QStringLiteral("initial_comment"), QStringLiteral("Apertura del banco")}};
    };
    if (w.round() % 4 == 3) {
        listOfTwoBranches(w, QStringLiteral("CASH_COUNTS"), count);
        return;
    }
    QStringList registers = shuffledRegisters(w);
    registers.removeAll(c.hallRegister);
    registers.removeAll(c.mainRegister);
    if (w.round() % 2 == 1) {
        const QString open =
            w.readText(QStringLiteral("select cash_count_id::text from \"CASH_COUNTS\" where "
                                      "cash_register_id = any($1::uuid[]) and closed_at is null "
                                      "order by created_at limit 1"),
                       {QStringLiteral("{%1}").arg(registers.join(u','))});
        if (!open.isEmpty())
            closeCount(w, open, QStringLiteral("Cierre del banco"));
        return;
    }
    QJsonArray list;
    for (const QJsonValue &row : w.read(
             QStringLiteral("select r::text as id from unnest($1::uuid[]) r where not exists (select 1 from "
                            "\"CASH_COUNTS\" where cash_register_id = r and closed_at is null)"),
             {QStringLiteral("{%1}").arg(registers.join(u','))}))
        list.insert(w.pick(int(list.size()) + 1), count(row[QStringLiteral("id")].toString(), c.branchId));
    if (list.size() >= 2)
        w.send("POST", QStringLiteral("/rest/v1/CASH_COUNTS"), list, true);
}

// The danger zone's deletion of the branch's sales.
void salesDeletion(WriterClient &w)
{
    const SalesCompany &c = w.lane().company();
    w.send("POST", QStringLiteral("/rest/v1/rpc/fn_delete_data"),
           QJsonObject{{QStringLiteral("p_type_delete"), 1},
                       {QStringLiteral("p_branch_id"), c.branchId},
                       {QStringLiteral("p_company_id"), c.companyId}});
}

// The owner's own statement that turns the cash flag of the method every sale here uses.
void cashFlag(WriterClient &w)
{
    w.owner(QStringLiteral(
                "update \"PAYMENT_METHODS\" set is_cash = not is_cash where payment_method_id = $1::uuid"),
            {w.lane().company().cash});
}

// The owner's own statements on clients and orders, in turn: a new client, a client's surname
// (the clients that sales and payments here are for), a running order's comment, and a running
// order deleted.
void ownerRows(WriterClient &w)
{
    const PairLane &l = w.lane();
    const SalesCompany &c = l.company();
    const QString running =
        QStringLiteral("(select order_id from \"ORDERS\" where branch_id = $1::uuid and paid_at "
                       "is null and not order_is_canceled order by created_at desc limit 1)");
    switch (w.round() % 4) {
    case 0:
        w.owner(QStringLiteral(
                    "insert into \"CLIENTS\" (company_id, client_name, client_surname) values ($1::uuid, "
                    "'Cliente', $2)"),
                {c.companyId, w.unique()});
        break;
    case 1:
        w.owner(QStringLiteral("update \"CLIENTS\" set client_surname = $2 where client_id = $1::uuid"),
                {poolClient(w), w.unique()});
        break;
    case 2:
        w.owner(QStringLiteral("update \"ORDERS\" set order_comment = $2 where order_id = ") + running,
                {c.branchId, w.unique()});
        break;
    default:
        w.owner(QStringLiteral("delete from \"ORDERS\" where order_id = ") + running, {c.branchId});
    }
}

} // namespace

const std::vector<WriterKind> &writerKinds()
{
    // A payment's refusal speaks of the order (gone, cancelled, paid, its total changed) or of
    // another writer holding it.
    const QString aboutTheOrder = QStringLiteral(R"(\borden\b|vuelve a intentar)");
    static const std::vector<WriterKind> kinds{
        {QStringLiteral("table orders"), {}, tableOrders},
        {QStringLiteral("counter orders"), {}, counterOrders},
        {QStringLiteral("lists of up to 10 orders"), {}, orderLists},
        {QStringLiteral("sub-orders"), {}, subOrders},
        {QStringLiteral("order changes"), {}, orderChanges},
        {QStringLiteral("payments"), aboutTheOrder, [](WriterClient &w) { payment(w, false); }},
        {QStringLiteral("payments with a client"), aboutTheOrder, [](WriterClient &w) { payment(w, true); }},
        {QStringLiteral("simple sales"), {}, simpleSales},
        {QStringLiteral("cash movements"), {}, cashMovements},
        {QStringLiteral("cash counts"), {}, cashCounts},
        {QStringLiteral("invoices"), {}, invoices},
        {QStringLiteral("menu"), {}, menu},
        {QStringLiteral("method renames"), {}, methodRenames},
        {QStringLiteral("branch settings"), {}, branchSettings},
        {QStringLiteral("company settings"), {}, companySettings},
        {QStringLiteral("table renumbering"), {}, tableRenumbering},
        {QStringLiteral("sales deletion"), {}, salesDeletion},
        {QStringLiteral("owner: cash flag"), {}, cashFlag},
        {QStringLiteral("owner: clients and orders"), {}, ownerRows},
        {QStringLiteral("sub-order cancellations"), {}, subOrderCancellations},
        {QStringLiteral("new and deleted tables"), {}, newAndDeletedTables},
        {QStringLiteral("new branches"), {}, newBranches},
        {QStringLiteral("branch deletions"), {}, branchDeletions},
        {QStringLiteral("invitations"), {}, invitations},
        {QStringLiteral("invitations accepted at once"), {}, invitationsAtOnce},
        {QStringLiteral("lists of up to 10 tables"), {}, tableLists},
        {QStringLiteral("lists of up to 10 movements"), {}, movementLists},
        {QStringLiteral("lists of counts"), {}, countLists},
        {QStringLiteral("company resets"), {}, companyResets, true},
    };
    return kinds;
}
