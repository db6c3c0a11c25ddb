/*
 * A call gets its arguments and the API manager at each use, so the group can offer constant
 * instances shared by its callers.
 */
#pragma once

class GetShiftsCall final
{
public:
    struct Args {
        QString branchId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class BranchSettingsGroup final
{
public:
    static inline const GetShiftsCall getShiftsCall{};
    static inline const CreateOrUpdateRoleCall createOrUpdateRoleCall{};
};
