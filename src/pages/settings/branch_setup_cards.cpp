/*
 * Builds the branch's settings cards behind their common base type, so a caller needs none of the
 * concrete card headers. Each call allocates a new card and gives it no parent, so the caller has
 * to put it into a widget tree.
 */
#include "pages/settings/branch_setup_cards.h"

#include "pages/settings/branches_card.h"
#include "pages/settings/cash_registers_card.h"
#include "pages/settings/payment_methods_card.h"
#include "pages/settings/sectors_card.h"
#include "pages/settings/shifts_card.h"

SettingsCard *makeBranchesCard(const SettingsCardContext &context)
{
    return new BranchesCard(context);
}

SettingsCard *makePaymentMethodsCard(const SettingsCardContext &context)
{
    return new PaymentMethodsCard(context);
}

SettingsCard *makeShiftsCard(const SettingsCardContext &context)
{
    return new ShiftsCard(context);
}

SettingsCard *makeSectorsCard(const SettingsCardContext &context)
{
    return new SectorsCard(context);
}

SettingsCard *makeCashRegistersCard(const SettingsCardContext &context)
{
    return new CashRegistersCard(context);
}
