#include "pages/settings/user_cards.h"

#include "pages/settings/settings_card.h"

SettingsCard *makeRolesCard(const SettingsCardContext &)
{
    return new PendingSettingsCard(QStringLiteral("rolesCard"), QStringLiteral("Roles"));
}

SettingsCard *makeUsersCard(const SettingsCardContext &)
{
    return new PendingSettingsCard(QStringLiteral("usersCard"), QStringLiteral("Usuarios"));
}
