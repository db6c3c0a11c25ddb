/*
 * Keeps the choices that the app remembers between runs: chosen tabs, list or map view, default
 * cash register and payment method, and ticket width.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// The keys mix several spellings, such as "metricPeriod", "ORDERSdropdownSector" and
// "ticket_width". They are part of the stored data, so keep them exactly as they are: a value
// saved under an old key is not found under a new one.
#define VELMORA_USER_PREFERENCES_STRUCT_FIELDS(F)                                                            \
    F(Text, metricPeriod, MetricPeriod, "metricPeriod")                                                      \
    F(Bool, showListTables, ShowListTables, "showListTables")                                                \
    F(Text, ordersDropdownSector, OrdersDropdownSector, "ORDERSdropdownSector")                              \
    F(Int, orderTabIndex, OrderTabIndex, "orderTabIndex")                                                    \
    F(Int, cashRegisterTabIndex, CashRegisterTabIndex, "cashRegisterTabIndex")                               \
    F(Text, defaultCashRegisterId, DefaultCashRegisterId, "default_cash_register_id")                        \
    F(Text, defaultPaymentMethodId, DefaultPaymentMethodId, "default_payment_method_id")                     \
    F(Int, ticketWidth, TicketWidth, "ticket_width")

// Preferences of this installation. Persisted, never read from the backend.
class UserPreferencesStruct final : public BaseStruct
{
    VELMORA_RECORD(UserPreferencesStruct, VELMORA_USER_PREFERENCES_STRUCT_FIELDS)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(UserPreferencesStruct)
};
