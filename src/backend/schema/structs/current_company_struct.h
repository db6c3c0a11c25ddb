#pragma once

#include "backend/schema/structs/branches_struct.h"
#include "backend/schema/structs/cache_manager_status_struct.h"
#include "backend/schema/structs/companies_struct.h"
#include "backend/schema/structs/metrics_struct.h"
#include "backend/schema/structs/roles_struct.h"
#include "backend/schema/structs/user_roles_struct.h"
#include "backend/schema/util/record_fields.h"

#define VELMORA_CURRENT_COMPANY_STRUCT_FIELDS(F)                                                             \
    F(One<UserRolesStruct>, userRole, UserRole, "userRole")                                                  \
    F(One<RolesStruct>, role, Role, "role")                                                                  \
    F(One<CompaniesStruct>, company, Company, "company")                                                     \
    F(One<BranchesStruct>, branch, Branch, "branch")                                                         \
    F(One<CacheManagerStatusStruct>, cacheManagerStatus, CacheManagerStatus, "cache_manager_status")         \
    F(One<MetricsStruct>, metrics, Metrics, "metrics")

// The current selection: the role, company and branch the user works under, with that
// branch's cache stamps and its last dashboard metrics. Persisted, never read from the backend.
class CurrentCompanyStruct final : public BaseStruct
{
    VELMORA_RECORD(CurrentCompanyStruct, VELMORA_CURRENT_COMPANY_STRUCT_FIELDS)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(CurrentCompanyStruct)
};
