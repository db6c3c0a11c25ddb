#pragma once

#include "kit/model/number_bound.h"
#include "kit/model/text_bound.h"

#include <initializer_list>
#include <limits>
#include <string_view>

// The bounds of what a person types, the one place every field takes its bound from, so that a field
// stops where the backend would refuse instead of taking more and refusing it on saving: the
// longest text the backend keeps in each column a person types text into, and the largest number
// in each one a person types an amount or a number into (numberBounds, below).
//
// Texts: the longest, and how the backend checks it (one line, several lines, an identity or a
// phone number). They are the local stand-in's value rules (local_backend/sql/
// 80_value_rules.sql, and the payment lines' in 60_functions.sql) and those of its accounts (an
// e-mail of 255 bytes, a password of 72); tests/records/tst_text_bounds.cpp reads those files and
// compares them with this list.
namespace textBounds {

enum class Kind { line, text, identity, phone };

struct Column {
    std::string_view table;
    std::string_view column;
    Kind kind;
    int maximum;
    TextBound::Unit unit = TextBound::Unit::characters;
};

// The accounts of the sign-in service, which are no table of the business schema.
inline constexpr std::string_view accounts = "auth";

inline constexpr Column columns[] = {
    {"COMPANIES", "company_name", Kind::line, 150},
    {"COMPANIES", "legal_name", Kind::line, 150},
    {"COMPANIES", "address", Kind::line, 200},
    {"COMPANIES", "description", Kind::text, 1000},
    {"COMPANIES", "tax_identification", Kind::identity, 20},
    {"COMPANIES", "tax_situation", Kind::line, 60},
    {"COMPANIES", "gross_income_number", Kind::line, 30},
    {"COMPANIES", "photo_url", Kind::line, 2048},
    {"COMPANIES", "photo_blur_hash", Kind::line, 200},
    {"BRANCHES", "branch_name", Kind::line, 100},
    {"BRANCHES", "address", Kind::line, 200},
    {"BRANCHES", "phone_number", Kind::phone, 30},
    {"USERS", "user_name", Kind::line, 100},
    {"USERS", "user_surname", Kind::line, 100},
    {"USERS", "phone_number", Kind::phone, 30},
    {"USERS", "email", Kind::line, 255},
    {"USERS", "national_identity_number", Kind::identity, 20},
    {"USERS", "photo_url", Kind::line, 2048},
    {"USERS", "photo_blur_hash", Kind::line, 200},
    {"INVITED_USERS", "invited_user_name", Kind::line, 100},
    {"INVITED_USERS", "invited_user_surname", Kind::line, 100},
    {"INVITED_USERS", "invited_user_national_identity_number", Kind::identity, 20},
    {"INVITED_USERS", "invited_user_email", Kind::line, 255},
    {"INVITED_USERS", "invited_user_phone_number", Kind::phone, 30},
    {"CLIENTS", "client_name", Kind::line, 100},
    {"CLIENTS", "client_surname", Kind::line, 100},
    {"CLIENTS", "national_identity_number", Kind::identity, 20},
    {"CLIENTS", "company_name", Kind::line, 150},
    {"CLIENTS", "tax_identification", Kind::identity, 20},
    {"CLIENTS", "email", Kind::line, 255},
    {"CLIENTS", "phone_number", Kind::phone, 30},
    {"SECTORS", "sector_name", Kind::line, 100},
    {"SECTORS", "description", Kind::text, 1000},
    {"SHIFTS", "shift_name", Kind::line, 100},
    {"SHIFTS", "description", Kind::text, 1000},
    {"PAYMENT_METHODS", "payment_method_name", Kind::line, 100},
    {"PAYMENT_METHODS", "description", Kind::text, 1000},
    {"CASH_REGISTERS", "cash_register_name", Kind::line, 100},
    {"CASH_REGISTERS", "description", Kind::text, 1000},
    {"ROLES", "role_name", Kind::line, 100},
    {"ROLES", "description", Kind::text, 1000},
    {"CATEGORIES", "category_name", Kind::line, 100},
    {"CATEGORIES", "description", Kind::text, 1000},
    {"CATEGORIES", "photo_url", Kind::line, 2048},
    {"CATEGORIES", "photo_blur_hash", Kind::line, 200},
    {"SUBCATEGORIES", "subcategory_name", Kind::line, 100},
    {"SUBCATEGORIES", "description", Kind::text, 1000},
    {"SUBCATEGORIES", "photo_url", Kind::line, 2048},
    {"SUBCATEGORIES", "photo_blur_hash", Kind::line, 200},
    {"PRODUCTS", "product_name", Kind::line, 100},
    {"PRODUCTS", "description", Kind::text, 1000},
    {"PRODUCTS", "photo_url", Kind::line, 2048},
    {"PRODUCTS", "photo_blur_hash", Kind::line, 200},
    {"PRODUCT_VARIANTS", "product_variant_name", Kind::line, 100},
    {"PRODUCT_VARIANTS", "description", Kind::text, 1000},
    {"PRODUCT_VARIANTS", "photo_url", Kind::line, 2048},
    {"PRODUCT_VARIANTS", "photo_blur_hash", Kind::line, 200},
    {"ORDERS", "order_comment", Kind::text, 1000},
    {"SUB_ORDERS", "sub_order_comment", Kind::text, 1000},
    {"SUB_ORDER_ITEMS", "sub_order_item_comment", Kind::text, 1000},
    {"CASH_COUNTS", "initial_comment", Kind::text, 1000},
    {"CASH_COUNTS", "final_comment", Kind::text, 1000},
    {"CASH_REGISTER_MOVEMENTS", "cash_register_movement_comment", Kind::text, 1000},
    // A payment's lines, checked as the payment is written.
    {"ORDER_PAYMENT_METHODS", "description", Kind::text, 1000},
    // What the sign-in service keeps, in bytes: bcrypt reads only the first 72 of a password.
    {accounts, "email", Kind::line, 255, TextBound::Unit::utf8Bytes},
    {accounts, "password", Kind::line, 72, TextBound::Unit::utf8Bytes},
};

// The bound of `column` of `table`. A column that is not listed does not compile.
consteval TextBound of(std::string_view table, std::string_view column)
{
    for (const Column &each : columns)
        if (each.table == table && each.column == column)
            return TextBound{each.maximum, each.unit};
    throw "no text bound for this column";
}

// The bound of a search that looks in several columns of `table`: as long as the longest of them,
// since a longer text matches none.
consteval TextBound longestOf(std::string_view table, std::initializer_list<std::string_view> searched)
{
    TextBound longest;
    for (const std::string_view column : searched)
        if (const TextBound bound = of(table, column); bound.maximum > longest.maximum)
            longest = bound;
    return longest;
}

} // namespace textBounds

// Numbers: the largest each column keeps, by its type in the stand-in's schema (local_backend/sql/
// 10_schema.sql: money is numeric(14,2), whole numbers bigint) or by a rule of the stand-in that is
// narrower (a discount's percentage goes up to 100); tests/records/tst_text_bounds.cpp reads the
// schema and compares the types with this list.
namespace numberBounds {

struct Column {
    std::string_view table;
    std::string_view column;
    NumberBound::Kind kind;
    // numeric(precision, scale); none for a bigint.
    int precision = 0;
    int scale = 0;
    // A rule narrower than the type, in hundredths; none without one.
    qint64 ruleMaximum = 0;
};

using Kind = NumberBound::Kind;

inline constexpr Column columns[] = {
    {"ORDERS", "total", Kind::money, 14, 2},
    {"ORDERS", "discount_balance", Kind::money, 14, 2},
    {"ORDERS", "discount_amount", Kind::money, 14, 2},
    {"ORDERS", "discount_percentage", Kind::percentage, 7, 4, 100'00},
    {"ORDER_PAYMENT_METHODS", "order_payment_method_amount", Kind::money, 14, 2},
    {"CASH_COUNTS", "initial_amount", Kind::money, 14, 2},
    {"CASH_COUNT_PAYMENT_METHODS", "payment_method_amount", Kind::money, 14, 2},
    {"CASH_REGISTER_MOVEMENTS", "cash_register_movement_amount", Kind::money, 14, 2},
    {"PRODUCT_VARIANTS", "price", Kind::money, 14, 2},
    {"PRODUCT_VARIANTS", "product_variant_number", Kind::wholeNumber},
    {"COMPANIES", "first_time_bonus_amount", Kind::money, 14, 2},
    {"BRANCHES", "branch_number", Kind::wholeNumber},
    {"TABLES", "table_number", Kind::wholeNumber},
    // The sums a form works out and checks before it sends: a new sub-order's lines and the order
    // they go into, a count's totals counted and in the system.
    {"SUB_ORDER_ITEMS", "sub_order_item_subtotal", Kind::money, 14, 2},
    {"SUB_ORDERS", "sub_order_subtotal", Kind::money, 14, 2},
    {"ORDERS", "order_subtotal", Kind::money, 14, 2},
    {"CASH_COUNTS", "income_system", Kind::money, 14, 2},
    {"CASH_COUNTS", "egress_system", Kind::money, 14, 2},
    {"CASH_COUNTS", "total_system", Kind::money, 14, 2},
    {"CASH_COUNTS", "total_user", Kind::money, 14, 2},
    {"CASH_COUNTS", "difference", Kind::money, 14, 2},
};

// The largest value of numeric(precision, scale) in hundredths (999999999999.99 is 99999999999999),
// or of a bigint.
consteval qint64 largestOf(const Column &column)
{
    if (column.precision == 0)
        return std::numeric_limits<qint64>::max();
    qint64 largest = 1;
    for (int digit = 0; digit < column.precision - column.scale + 2; ++digit)
        largest *= 10;
    return largest - 1;
}

// The bound of `column` of `table`. A column that is not listed does not compile.
consteval NumberBound of(std::string_view table, std::string_view column)
{
    for (const Column &each : columns)
        if (each.table == table && each.column == column) {
            const qint64 largest = largestOf(each);
            return NumberBound{
                each.kind, each.ruleMaximum > 0 && each.ruleMaximum < largest ? each.ruleMaximum : largest};
        }
    throw "no number bound for this column";
}

} // namespace numberBounds
