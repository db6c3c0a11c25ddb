#pragma once

#include "backend/schema/structs/cash_registers_struct.h"
#include "backend/schema/structs/payment_methods_struct.h"
#include "backend/schema/structs/sectors_struct.h"
#include "backend/schema/structs/shifts_struct.h"

#include <QList>
#include <QString>

class CvAppState;

// What the branch set-up cards of the settings page list from the cached reference lists, in
// the cache's order. A missing company or branch counts as the empty identifier, so then only
// records without one would show.
namespace branchSetupCards {

// The counter, simple-sales and delivery sectors: listed, never edited from the page.
bool isDefaultSector(const SectorsStruct &sector);
// A payment method every company starts with: listed, never edited from the page.
bool isDefaultPaymentMethod(const PaymentMethodsStruct &method);

// The current branch's sectors.
QList<SectorsStruct> branchSectors(const CvAppState &state);
// The current company's payment methods but the change methods, whatever their other flags.
QList<PaymentMethodsStruct> companyPaymentMethods(const CvAppState &state);
// The current branch's shifts.
QList<ShiftsStruct> branchShifts(const CvAppState &state);
// The registers of one sector.
QList<CashRegistersStruct> sectorRegisters(const CvAppState &state, const QString &sectorId);

// A stored shift time as the cards show it: hours and minutes on this computer's clock
// ("9:05"); the empty text without one.
QString shiftTimeText(const QString &stored);

} // namespace branchSetupCards
