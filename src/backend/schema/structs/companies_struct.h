/*
 * Declares the company record, which mixes descriptive, tax and loyalty settings in one flat list.
 * CacheManagerStruct keeps a list of companies and CurrentCompanyStruct holds the selected one, so
 * the same settings can exist in two persisted places at once. An update to one copy does not
 * reach the other by itself.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// The loyalty settings pair a Bool with a Real: firstTimeBonus with firstTimeBonusAmount, and
// cashbackPerOrder with cashbackPercentage. Flag and figure are independent, so a record may hold
// false and 500; the figure alone does not show that the bonus is on. taxPercentage is Text, while
// tipPercentage and cashbackPercentage are Real, so it cannot go straight into arithmetic as those
// two can.
#define VELMORA_COMPANIES_STRUCT_FIELDS(F)                                                                   \
    F(Text, companyId, CompanyId, "company_id")                                                              \
    F(Text, companyName, CompanyName, "company_name")                                                        \
    F(Text, legalName, LegalName, "legal_name")                                                              \
    F(Text, startOfActivities, StartOfActivities, "start_of_activities")                                     \
    F(Text, address, Address, "address")                                                                     \
    F(Text, photoUrl, PhotoUrl, "photo_url")                                                                 \
    F(Text, photoBlurHash, PhotoBlurHash, "photo_blur_hash")                                                 \
    F(Text, description, Description, "description")                                                         \
    F(Text, taxIdentification, TaxIdentification, "tax_identification")                                      \
    F(Text, taxSituation, TaxSituation, "tax_situation")                                                     \
    F(Text, grossIncomeNumber, GrossIncomeNumber, "gross_income_number")                                     \
    F(Bool, firstTimeBonus, FirstTimeBonus, "first_time_bonus")                                              \
    F(Real, firstTimeBonusAmount, FirstTimeBonusAmount, "first_time_bonus_amount")                           \
    F(Bool, cashbackPerOrder, CashbackPerOrder, "cashback_per_order")                                        \
    F(Real, cashbackPercentage, CashbackPercentage, "cashback_percentage")                                   \
    F(Int, timeToRedeem, TimeToRedeem, "time_to_redeem")                                                     \
    F(Int, redemptionLimitPerDay, RedemptionLimitPerDay, "redemption_limit_per_day")                         \
    F(Real, tipPercentage, TipPercentage, "tip_percentage")                                                  \
    F(Text, taxPercentage, TaxPercentage, "tax_percentage")                                                  \
    F(Text, createdAt, CreatedAt, "created_at")                                                              \
    F(Text, updatedAt, UpdatedAt, "updated_at")

// One row of COMPANIES: trade, invoicing and loyalty data of a company.
class CompaniesStruct final : public BaseStruct
{
    // The serializable-map form is what the two persisted records that contain a company rely on
    // to restore it.
    VELMORA_RECORD(CompaniesStruct, VELMORA_COMPANIES_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(CompaniesStruct)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(CompaniesStruct)
};
