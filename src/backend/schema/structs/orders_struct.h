/*
 * Keeps the order itself: where it was placed, for whom, its totals, discounts and the times of
 * its life. Its sub-orders, items and payments are not nested here; SubOrdersStruct and
 * OrderPaymentMethodsStruct point back to it through order_id. The same field list feeds the class
 * below and the definitions in orders_struct.cpp, which keeps the two in step.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// Subtotal, total and the four discount values are separate entries, and the list states no
// relation between them, so code that changes one has to bring the others into line. Cancelling is
// a flag of its own, apart from the closing and paid times. Times are Text, so they need parsing
// before any date arithmetic, and cutlery is an Int, not a flag.
#define VELMORA_ORDERS_STRUCT_FIELDS(F)                                                                      \
    F(Text, orderId, OrderId, "order_id")                                                                    \
    F(Text, createdBy, CreatedBy, "created_by")                                                              \
    F(Text, tableId, TableId, "table_id")                                                                    \
    F(Text, clientId, ClientId, "client_id")                                                                 \
    F(Text, sectorId, SectorId, "sector_id")                                                                 \
    F(Text, cashCountId, CashCountId, "cash_count_id")                                                       \
    F(Text, orderInvoiceId, OrderInvoiceId, "order_invoice_id")                                              \
    F(Int, orderNumber, OrderNumber, "order_number")                                                         \
    F(Int, subOrderCount, SubOrderCount, "sub_order_count")                                                  \
    F(Int, cutlery, Cutlery, "cutlery")                                                                      \
    F(Real, orderSubtotal, OrderSubtotal, "order_subtotal")                                                  \
    F(Real, total, Total, "total")                                                                           \
    F(Real, discountBalance, DiscountBalance, "discount_balance")                                            \
    F(Real, discountAmount, DiscountAmount, "discount_amount")                                               \
    F(Real, discountPercentage, DiscountPercentage, "discount_percentage")                                   \
    F(Real, discountPercentageAmount, DiscountPercentageAmount, "discount_percentage_amount")                \
    F(Bool, orderIsCanceled, OrderIsCanceled, "order_is_canceled")                                           \
    F(Text, orderComment, OrderComment, "order_comment")                                                     \
    F(Text, closingAt, ClosingAt, "closing_at")                                                              \
    F(Text, paidAt, PaidAt, "paid_at")                                                                       \
    F(Text, createdAt, CreatedAt, "created_at")                                                              \
    F(Text, updatedAt, UpdatedAt, "updated_at")

// One row of ORDERS.
class OrdersStruct final : public BaseStruct
{
    // Takes the list by name and expands it here, so the list has to be defined above this line.
    VELMORA_RECORD(OrdersStruct, VELMORA_ORDERS_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(OrdersStruct)
};
