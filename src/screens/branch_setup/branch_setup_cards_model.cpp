/*
 * Picks the records the set-up cards list by scanning the cached lists in the application state
 * and comparing identifiers. Every call filters afresh and returns its own list, so a caller must
 * ask again after the cache or the current company changes.
 */
#include "screens/branch_setup/branch_setup_cards_model.h"

#include "app_state.h"
#include "backend/schema/util/cash_lookups.h"
#include "kit/util/corvane_util.h"
#include "kit/util/custom_functions.h"

namespace branchSetupCards {

bool isDefaultSector(const SectorsStruct &sector)
{
    return sector.isDelivery() || sector.isCounter() || sector.isSimple();
}

bool isDefaultPaymentMethod(const PaymentMethodsStruct &method)
{
    return method.isDefault();
}

QList<SectorsStruct> branchSectors(const CvAppState &state)
{
    const QString branchId = state.currentCompany().branch().branchId();
    QList<SectorsStruct> sectors;
    for (const SectorsStruct &sector : state.cacheManager().sectors())
        if (sector.branchId() == branchId)
            sectors.append(sector);
    return sectors;
}

QList<PaymentMethodsStruct> companyPaymentMethods(const CvAppState &state)
{
    // The leading :: is needed: without it the name would resolve to this one-argument function,
    // which hides the global one inside the namespace.
    return ::companyPaymentMethods(state.cacheManager(), state.currentCompany().company().companyId());
}

QList<ShiftsStruct> branchShifts(const CvAppState &state)
{
    const QString branchId = state.currentCompany().branch().branchId();
    QList<ShiftsStruct> shifts;
    for (const ShiftsStruct &shift : state.cacheManager().shifts())
        if (shift.branchId() == branchId)
            shifts.append(shift);
    return shifts;
}

QList<CashRegistersStruct> sectorRegisters(const CvAppState &state, const QString &sectorId)
{
    QList<CashRegistersStruct> registers;
    // Only the sector is compared, so the branch follows from whichever sector the caller passes.
    for (const CashRegistersStruct &cashRegister : state.cacheManager().cashRegisters())
        if (cashRegister.sectorId() == sectorId)
            registers.append(cashRegister);
    return registers;
}

QString shiftTimeText(const QString &stored)
{
    // The stored text is first turned into local time, then formatted, so the hour shown depends
    // on the computer's time zone.
    return dateTimeFormat(QStringLiteral("Hm"), stringToDateTimeLocal(stored), QStringLiteral("es"));
}

} // namespace branchSetupCards
