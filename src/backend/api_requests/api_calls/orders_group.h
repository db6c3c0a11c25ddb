/*
 * Declares the calls that take an order from creation through its sub-orders to payment, with
 * reads and corrections along the way. Each class pairs an Args struct of plain inputs with a
 * call() that turns it into one HTTP request and yields the response through a QCoro task. No
 * class remembers an order: the caller has to carry identifiers from one call to the next, for
 * example from a created order into the sub-order and payment calls. OrdersGroup exposes one
 * constant instance of each class.
 */
#pragma once

#include "api_request.h"

// Orders, sub-orders, sub-order items and the payment lines of an order: creating and reading
// them (the first twelve) and changing, cancelling, discounting and paying them.

// ---- Creation and reading ----

// The four order creations post one row to ORDERS and ask it back (`prefer`); the acting
// role is both the role header and "created_by".
class PostOrderCounterWithoutClientCall final
{
public:
    // The sequence of these fields is independent of the JSON: here orderComment precedes
    // sectorId, while the body puts sector_id before order_comment.
    struct Args {
        QString supabaseAccessToken{};
        // None is sent as null, which is a different statement from 0.
        std::optional<qint64> cutlery{};
        QString orderComment{};
        QString sectorId{};
        QString branchId{};
        ActingRole userRoleId{};
    };
    // The temporary Args ends when this return completes. That is enough because the definitions
    // read it while building the request. A definition turned into a coroutine could read it after
    // its end, once it had suspended.
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Kept apart from the variant without a client so that one can omit the client_id key altogether.
// Here the key is sent even if clientId was left empty.
class PostOrderCounterWithClientCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        std::optional<qint64> cutlery{};
        QString orderComment{};
        QString clientId{};
        QString sectorId{};
        QString branchId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Differs from the counter order without a client by tableId alone, which becomes the table_id
// key.
class PostOrderTableWithoutClientCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        std::optional<qint64> cutlery{};
        QString orderComment{};
        QString sectorId{};
        QString tableId{};
        QString branchId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// tableId and clientId are neighbours of the same type, so swapping them in a positional
// initializer still compiles. Name the fields when filling them.
class PostOrderTableWithClientCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        std::optional<qint64> cutlery{};
        QString orderComment{};
        QString sectorId{};
        QString tableId{};
        QString clientId{};
        QString branchId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// A simple order paid at once. Without a client, "p_client_id" carries the string "null".
class CreateSimpleOrderCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        std::optional<QList<OrderedJson>> orderPaymentMethodsJson{}; // payment-line maps
        QString cashRegisterId{};
        QString sectorId{};
        std::optional<QString> clientId{};
        std::optional<double> discountToApply{};
        // Not derived from the payment lines: the caller supplies both the lines and the total.
        std::optional<double> total{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Needs the identifier of an order, which a creation call's returned row or one of the order reads
// can supply.
class CreateSubOrderAndSubOrderItemsCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString pOrderId{};
        QString pComment{};
        std::optional<QList<OrderedJson>> pSubOrderItemsJson{}; // sub-order item maps
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// The request has no select clause, so PostgREST returns all columns of the order.
class GetOrderCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString orderId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Orders of the sectors in `sectorId` (identifiers joined by ","), newest first, narrowed by
// the ready-made fragments `orderStatus` and `invoicesConditional` ("&paid_at=is.null" and the
// like), which are appended as they are. `Range` is sent only when both bounds are given.
class GetOrdersFIlterCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString sectorId{};
        QString orderStatus{};
        // Row positions counted from zero, both ends included: 0 and 19 ask for twenty rows, and
        // the next page starts at 20.
        std::optional<qint64> startRange{};
        std::optional<qint64> endRange{};
        QString invoicesConditional{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Orders created by the user roles in `userRolesId` (identifiers joined by ","), paged.
class GetOrdersByUserRoleCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        std::optional<qint64> startRange{};
        std::optional<qint64> endRange{};
        // Not to be confused with userRoleId below. This list filters on who created the orders,
        // while userRoleId is the role under which the request is made.
        QString userRolesId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Lists the orders of one cash count from the highest order number down. There are no range
// fields, so this call offers no paging.
class GetOrdersByCashCountCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString cashCountId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Sends `user_role_id` present and empty.
class GetSubOrderItemsByOrderCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString orderId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// An order can have several payment lines, so the result is a list filtered by the order, not a
// lookup by the line's own identifier.
class GetOrderPaymentMethodsCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString orderId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// ---- Changes and payment ----

class PatchCancelOrderCall final
{
public:
    // There is no field for the flag itself: call() sends a fixed true, so this class cannot undo
    // a cancellation.
    struct Args {
        QString supabaseAccessToken{};
        QString orderId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Changes the sub-order's own row. The request names neither the parent order nor the items, so it
// sets no flag on them directly.
class PatchCancelSubOrderCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString subOrderId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// The narrowest of the three cancellations, addressed by the item's own identifier, so the caller
// needs neither the order nor the sub-order.
class PatchCancelSubOrderItemCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString subOrderItemId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class PatchCloseOrderCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString orderId{};
        // The closing time comes from the caller as text, not from the database clock. To clear
        // it, use PatchReopenOrderCall, which writes a null; an empty text here is not converted
        // into one.
        QString closingAt{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// The counterpart of PatchCloseOrderCall on the same column. It takes no time because closing_at
// is always written as null.
class PatchReopenOrderCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString orderId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Rewrites both values in one request. To change the comment alone, pass the order's present
// cutlery as well, since none is written as null and would erase it.
class PatchCommentAndCutleryCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString orderId{};
        QString orderComment{};
        std::optional<qint64> cutlery{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Overwrites client_id whatever it held, so it also serves to replace a client already on the
// order.
class PatchAddClientToOrderCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString orderId{};
        QString clientId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Takes no client identifier, because the order refers to its client through a single column that
// is simply emptied.
class PatchDeleteClientFromOrderCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString orderId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// All three discount keys always go out; the kinds not chosen are null.
class PatchApplyDiscountsToOrderCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString orderId{};
        // For a ten percent discount, set discountPercentage to 10 and leave this field and
        // discountBalance as none: the body then holds null, null and 10. A 0 would be sent as a
        // number, not as "not chosen".
        std::optional<double> discountAmount{};
        std::optional<double> discountBalance{};
        std::optional<double> discountPercentage{}; // 0 to 100
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Pays an order into one cash register. Like every other write it carries the acting role.
class PayOrderCall final
{
public:
    // Unlike CreateSimpleOrderCall, there is no total or discount here; a discount is set
    // separately through PatchApplyDiscountsToOrderCall.
    struct Args {
        QString supabaseAccessToken{};
        std::optional<QList<OrderedJson>> pOrderPaymentMethodsJson{}; // payment-line maps
        QString pCashRegisterId{};
        QString pOrderId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Gives callers one name for all order calls. A new call class also needs its own constant below
// to be reachable this way.
class OrdersGroup final
{
public:
    // Asks the manager on each use and keeps no copy, so the result follows the ApiManager that is
    // passed in.
    static QString getBaseUrl(const ApiManager &api) { return api.restBaseUrl(); }

    // These objects hold no data, so several requests can be under way through the same constant
    // without sharing anything in it.
    static inline const PostOrderCounterWithoutClientCall postOrderCounterWithoutClientCall{};
    static inline const PostOrderCounterWithClientCall postOrderCounterWithClientCall{};
    static inline const PostOrderTableWithoutClientCall postOrderTableWithoutClientCall{};
    static inline const PostOrderTableWithClientCall postOrderTableWithClientCall{};
    static inline const CreateSimpleOrderCall createSimpleOrderCall{};
    static inline const CreateSubOrderAndSubOrderItemsCall createSubOrderAndSubOrderItemsCall{};
    static inline const GetOrderCall getOrderCall{};
    static inline const GetOrdersFIlterCall getOrdersFIlterCall{};
    static inline const GetOrdersByUserRoleCall getOrdersByUserRoleCall{};
    static inline const GetOrdersByCashCountCall getOrdersByCashCountCall{};
    static inline const GetSubOrderItemsByOrderCall getSubOrderItemsByOrderCall{};
    static inline const GetOrderPaymentMethodsCall getOrderPaymentMethodsCall{};
    static inline const PatchCancelOrderCall patchCancelOrderCall{};
    static inline const PatchCancelSubOrderCall patchCancelSubOrderCall{};
    static inline const PatchCancelSubOrderItemCall patchCancelSubOrderItemCall{};
    static inline const PatchCloseOrderCall patchCloseOrderCall{};
    static inline const PatchReopenOrderCall patchReopenOrderCall{};
    static inline const PatchCommentAndCutleryCall patchCommentAndCutleryCall{};
    static inline const PatchAddClientToOrderCall patchAddClientToOrderCall{};
    static inline const PatchDeleteClientFromOrderCall patchDeleteClientFromOrderCall{};
    static inline const PatchApplyDiscountsToOrderCall patchApplyDiscountsToOrderCall{};
    static inline const PayOrderCall payOrderCall{};
};
