#pragma once

class SettingsCard;
struct SettingsCardContext;

// The users' and roles' cards of the settings grid, one hook per card. The page places each at
// its position and draws it through SettingsCard::refresh(); the hooks build the card only. The
// page's model keeps the Users card's invitation removal answers.

SettingsCard *makeRolesCard(const SettingsCardContext &context); // "Roles"
SettingsCard *makeUsersCard(const SettingsCardContext &context); // "Usuarios"
