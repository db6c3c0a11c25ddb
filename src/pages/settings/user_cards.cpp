/*
 * Builds the roles and users cards, returned as their common base type without a parent.
 */
#include "pages/settings/user_cards.h"

#include "pages/settings/roles_card.h"
#include "pages/settings/users_card.h"

SettingsCard *makeRolesCard(const SettingsCardContext &context)
{
    return new RolesCard(context);
}

SettingsCard *makeUsersCard(const SettingsCardContext &context)
{
    return new UsersCard(context);
}
