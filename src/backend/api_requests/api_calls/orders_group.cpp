/*
 * Turns each order operation into one REST request: row creations POST to a table, reads GET with
 * URL filters, changes PATCH the matched row, and composite operations POST to a database function
 * under /rpc/. Small helpers in the unnamed namespace hold the common parts, so a call supplies
 * little more than its name, arguments and JSON body. Each chain ends in send(), whose task is
 * returned directly without co_await. The call() definitions are therefore ordinary functions that
 * read their arguments before the caller receives the task.
 */
#include "orders_group.h"

using ApiValue::list;
using ApiValue::number;
using ApiValue::query;

namespace {
// A template because the Args structs share no base class, so restRequest receives the concrete
// type. The name arrives as a pointer, and QStringLiteral accepts only a literal, so it is
// converted at run time and has to stay within Latin-1.
template <class Args>
ApiRequest rest(const char *callName, ApiCallType method, const QString &pathAndQuery, const Args &a)
{
    return restRequest(QString::fromLatin1(callName), method, pathAndQuery, a);
}

// Shared by the read of one order and by patchOrder. PostgREST applies a PATCH to every row the
// filter matches, so this clause is what confines a change to a single order.
QString orderById(const QString &orderId)
{
    return "/ORDERS?order_id=eq." + query(orderId);
}

// The body lists just the columns to change; PostgREST leaves a column alone when its key is
// absent. Unlike postOrder, this helper does not ask for the resulting row.
template <class Args>
QCoro::Task<ApiCallResponse> patchOrder(ApiManager &api, const char *callName, const QString &orderId,
                                        const Args &a, const OrderedJson &body)
{
    return rest(callName, ApiCallType::PATCH, orderById(orderId), a).body(body).send(api);
}

// No creation body contains an order_id, so the returned representation is how the caller learns
// the identifier of the new row.
template <class Args>
QCoro::Task<ApiCallResponse> postOrder(ApiManager &api, const char *callName, const Args &a,
                                       const OrderedJson &body)
{
    return rest(callName, ApiCallType::POST, QStringLiteral("/ORDERS"), a)
        .preferRepresentation()
        .body(body)
        .send(api);
}
} // namespace

// Neither client_id nor table_id is among the keys, so those columns take their database defaults
// instead of an explicit value. created_by is whatever ApiManager resolves from userRoleId, not
// the raw argument.
QCoro::Task<ApiCallResponse> PostOrderCounterWithoutClientCall::call(ApiManager &api, const Args &a) const
{
    return postOrder(api, "postOrder Counter withoutClient", a,
                     OrderedJson::object({
                         {"cutlery", number(a.cutlery)},
                         {"created_by", api.actingRole(a.userRoleId)},
                         {"sector_id", a.sectorId},
                         {"order_comment", a.orderComment},
                         {"branch_id", a.branchId},
                     }));
}

QCoro::Task<ApiCallResponse> PostOrderCounterWithClientCall::call(ApiManager &api, const Args &a) const
{
    return postOrder(api, "postOrder Counter withClient", a,
                     OrderedJson::object({
                         {"cutlery", number(a.cutlery)},
                         {"created_by", api.actingRole(a.userRoleId)},
                         {"order_comment", a.orderComment},
                         {"sector_id", a.sectorId},
                         {"client_id", a.clientId},
                         {"branch_id", a.branchId},
                     }));
}

QCoro::Task<ApiCallResponse> PostOrderTableWithoutClientCall::call(ApiManager &api, const Args &a) const
{
    return postOrder(api, "postOrderTable withoutClient", a,
                     OrderedJson::object({
                         {"cutlery", number(a.cutlery)},
                         {"created_by", api.actingRole(a.userRoleId)},
                         {"sector_id", a.sectorId},
                         {"order_comment", a.orderComment},
                         {"table_id", a.tableId},
                         {"branch_id", a.branchId},
                     }));
}

// Sends every key used by the four creations. They share no base body, so a column meant for all
// new orders has to be added to each of the four.
QCoro::Task<ApiCallResponse> PostOrderTableWithClientCall::call(ApiManager &api, const Args &a) const
{
    return postOrder(api, "postOrderTable withClient", a,
                     OrderedJson::object({
                         {"cutlery", number(a.cutlery)},
                         {"created_by", api.actingRole(a.userRoleId)},
                         {"sector_id", a.sectorId},
                         {"order_comment", a.orderComment},
                         {"table_id", a.tableId},
                         {"client_id", a.clientId},
                         {"branch_id", a.branchId},
                     }));
}

// A missing client goes out as the text "null", while a missing discount or total goes out as a
// JSON null, so textOrNullWord and number are not interchangeable here. Unlike the row creations
// above, the body has no created_by key.
QCoro::Task<ApiCallResponse> CreateSimpleOrderCall::call(ApiManager &api, const Args &a) const
{
    return rest("createSimpleOrder", ApiCallType::POST, QStringLiteral("/rpc/fn_create_order_simple"), a)
        .body(OrderedJson::object({
            {"p_order_payment_methods", list(a.orderPaymentMethodsJson)},
            {"p_cash_register_id", a.cashRegisterId},
            {"p_sector_id", a.sectorId},
            {"p_client_id", ApiValue::textOrNullWord(a.clientId)},
            {"p_discount_to_apply", number(a.discountToApply)},
            {"p_total", number(a.total)},
        }))
        .send(api);
}

// The sub-order and its items travel in one request, so the caller need not learn a new sub-order
// identifier before it can send the items.
QCoro::Task<ApiCallResponse> CreateSubOrderAndSubOrderItemsCall::call(ApiManager &api, const Args &a) const
{
    return rest("createSubOrderAndSubOrderItems", ApiCallType::POST,
                QStringLiteral("/rpc/fn_create_sub_order_and_sub_order_items"), a)
        .body(OrderedJson::object({
            {"p_order_id", a.pOrderId},
            {"p_comment", a.pComment},
            {"p_sub_order_items", list(a.pSubOrderItemsJson)},
        }))
        .send(api);
}

QCoro::Task<ApiCallResponse> GetOrderCall::call(ApiManager &api, const Args &a) const
{
    return rest("getOrder", ApiCallType::GET, orderById(a.orderId), a).send(api);
}

// The sector list skips query() because its commas must act as separators. With sectorId "a,b",
// orderStatus "&paid_at=is.null" and no invoice condition, the path is
// "/ORDERS?sector_id=in.(a,b)&order=created_at.desc&paid_at=is.null". Each non-empty fragment has
// to begin with "&", or it would run into "desc" or the fragment before it.
QCoro::Task<ApiCallResponse> GetOrdersFIlterCall::call(ApiManager &api, const Args &a) const
{
    ApiRequest request = rest("getOrdersFIlter", ApiCallType::GET,
                              "/ORDERS?sector_id=in.(" + a.sectorId + ")&order=created_at.desc" +
                                  a.orderStatus + a.invoicesConditional,
                              a);
    // A single bound is ignored and the request goes out without a range. The request is a named
    // variable because this step is conditional and cannot sit inside one chain.
    if (a.startRange && a.endRange)
        request.range(QString::number(*a.startRange), QString::number(*a.endRange));
    return request.send(api);
}

// The range step runs in every case here, with integerText converting the optional bounds, whereas
// GetOrdersFIlterCall leaves it out when one is absent.
QCoro::Task<ApiCallResponse> GetOrdersByUserRoleCall::call(ApiManager &api, const Args &a) const
{
    return rest("getOrdersByUserRole", ApiCallType::GET,
                "/ORDERS?created_by=in.(" + a.userRolesId + ")&order=created_at.desc", a)
        .range(ApiValue::integerText(a.startRange), ApiValue::integerText(a.endRange))
        .send(api);
}

// Sorted by order_number, not by created_at as in the two list reads above.
QCoro::Task<ApiCallResponse> GetOrdersByCashCountCall::call(ApiManager &api, const Args &a) const
{
    return rest("getOrdersByCashCount", ApiCallType::GET,
                "/ORDERS?cash_count_id=eq." + query(a.cashCountId) + "&order=order_number.desc", a)
        .send(api);
}

QCoro::Task<ApiCallResponse> GetSubOrderItemsByOrderCall::call(ApiManager &api, const Args &a) const
{
    return rest("getSubOrderItemsByOrder", ApiCallType::GET,
                "/vw_sub_order_items_by_order?order_id=eq." + query(a.orderId) + "&order=created_at.desc", a)
        // A read under no role: the header goes present and empty.
        .roleHeader(QString())
        .send(api);
}

// No order clause is given, so the sequence of the returned rows is not something to rely on.
QCoro::Task<ApiCallResponse> GetOrderPaymentMethodsCall::call(ApiManager &api, const Args &a) const
{
    return rest("getOrderPaymentMethods", ApiCallType::GET,
                "/ORDER_PAYMENT_METHODS?order_id=eq." + query(a.orderId), a)
        .send(api);
}

// Cancelling sets a flag and keeps the row, so the order can still be read afterwards.
QCoro::Task<ApiCallResponse> PatchCancelOrderCall::call(ApiManager &api, const Args &a) const
{
    return patchOrder(api, "patchCancelOrder", a.orderId, a,
                      OrderedJson::object({{"order_is_canceled", true}}));
}

// Filters another table by its own key, so it builds the path itself instead of going through
// patchOrder, which is tied to ORDERS.
QCoro::Task<ApiCallResponse> PatchCancelSubOrderCall::call(ApiManager &api, const Args &a) const
{
    return rest("patchCancelSubOrder", ApiCallType::PATCH,
                "/SUB_ORDERS?sub_order_id=eq." + query(a.subOrderId), a)
        .body(OrderedJson::object({{"sub_order_is_canceled", true}}))
        .send(api);
}

QCoro::Task<ApiCallResponse> PatchCancelSubOrderItemCall::call(ApiManager &api, const Args &a) const
{
    return rest("patchCancelSubOrderItem", ApiCallType::PATCH,
                "/SUB_ORDER_ITEMS?sub_order_item_id=eq." + query(a.subOrderItemId), a)
        .body(OrderedJson::object({{"sub_order_item_is_canceled", true}}))
        .send(api);
}

QCoro::Task<ApiCallResponse> PatchCloseOrderCall::call(ApiManager &api, const Args &a) const
{
    return patchOrder(api, "patchCloseOrder", a.orderId, a,
                      OrderedJson::object({{"closing_at", a.closingAt}}));
}

// The explicit null is what clears the column. Leaving the key out would keep the old closing
// time.
QCoro::Task<ApiCallResponse> PatchReopenOrderCall::call(ApiManager &api, const Args &a) const
{
    return patchOrder(api, "patchReopenOrder", a.orderId, a, OrderedJson::object({{"closing_at", nullptr}}));
}

QCoro::Task<ApiCallResponse> PatchCommentAndCutleryCall::call(ApiManager &api, const Args &a) const
{
    return patchOrder(
        api, "patchCommentAndCutlery", a.orderId, a,
        OrderedJson::object({{"order_comment", a.orderComment}, {"cutlery", number(a.cutlery)}}));
}

QCoro::Task<ApiCallResponse> PatchAddClientToOrderCall::call(ApiManager &api, const Args &a) const
{
    return patchOrder(api, "patchAddClientToOrder", a.orderId, a,
                      OrderedJson::object({{"client_id", a.clientId}}));
}

// Clears the same column that PatchAddClientToOrderCall fills; the client's own record is not
// addressed by this request.
QCoro::Task<ApiCallResponse> PatchDeleteClientFromOrderCall::call(ApiManager &api, const Args &a) const
{
    return patchOrder(api, "patchDeleteClientFromOrder", a.orderId, a,
                      OrderedJson::object({{"client_id", nullptr}}));
}

// Because all three columns are written, choosing one kind also wipes a kind applied earlier. With
// all three left as none, the request clears the discount columns.
QCoro::Task<ApiCallResponse> PatchApplyDiscountsToOrderCall::call(ApiManager &api, const Args &a) const
{
    return patchOrder(api, "patchApplyDiscountsToOrder", a.orderId, a,
                      OrderedJson::object({
                          {"discount_balance", number(a.discountBalance)},
                          {"discount_amount", number(a.discountAmount)},
                          {"discount_percentage", number(a.discountPercentage)},
                      }));
}

// The order is named in the body as a function parameter, not in a URL filter, so orderById plays
// no part here.
QCoro::Task<ApiCallResponse> PayOrderCall::call(ApiManager &api, const Args &a) const
{
    return rest("payOrder", ApiCallType::POST, QStringLiteral("/rpc/fn_pay_order"), a)
        .body(OrderedJson::object({
            {"p_order_payment_methods", list(a.pOrderPaymentMethodsJson)},
            {"p_cash_register_id", a.pCashRegisterId},
            {"p_order_id", a.pOrderId},
        }))
        .send(api);
}
