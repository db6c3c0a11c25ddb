/*
 * Builds the Spanish invitation sentence from one flat JSON row that holds the columns of four
 * records.
 */
#include "backend/schema/util/invitation_text.h"

#include "backend/schema/structs/branches_struct.h"
#include "backend/schema/structs/companies_struct.h"
#include "backend/schema/structs/roles_struct.h"
#include "backend/schema/structs/users_struct.h"

QString invitationText(const QJsonObject &row)
{
    // The same row is read four times, each record taking its own fields. A reading that yields
    // nothing falls back to a default record, so the sentence is still built.
    const UsersStruct inviter = UsersStruct::fromMap(row).value_or(UsersStruct());
    const RolesStruct role = RolesStruct::fromMap(row).value_or(RolesStruct());
    const BranchesStruct branch = BranchesStruct::fromMap(row).value_or(BranchesStruct());
    const CompaniesStruct company = CompaniesStruct::fromMap(row).value_or(CompaniesStruct());
    return inviter.userName() + u' ' + inviter.userSurname() +
           QStringLiteral(" te invitó a usar Velmora como ") + role.roleName() +
           QStringLiteral(" en la sucursal ") + branch.branchName() + QStringLiteral(" de la empresa ") +
           company.companyName();
}
