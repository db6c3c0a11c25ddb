#pragma once

class SettingsCard;
struct SettingsCardContext;

// The branch set-up's cards of the settings grid, one hook per card. The page places each at
// its position and draws it through SettingsCard::refresh(); the hooks build the card only.

SettingsCard *makeBranchesCard(const SettingsCardContext &context);       // "Sucursales"
SettingsCard *makePaymentMethodsCard(const SettingsCardContext &context); // "Métodos de Pago"
// "Turnos": the page keeps this card hidden in its position, so that shifts are never kept from
// the settings page; it is built all the same.
SettingsCard *makeShiftsCard(const SettingsCardContext &context);
SettingsCard *makeSectorsCard(const SettingsCardContext &context);       // "Sectores"
SettingsCard *makeCashRegistersCard(const SettingsCardContext &context); // "Cajas"
