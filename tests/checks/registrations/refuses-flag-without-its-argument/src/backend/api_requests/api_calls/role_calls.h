/*
 * A role's arguments and the call that takes them; an optional flag left unset stays distinct from
 * false.
 */
#pragma once

struct RoleAndPermissionsArgs {
    QString roleName{};
    std::optional<bool> shiftC{};
};

class CreateOrUpdateRoleCall final
{
public:
    using Args = RoleAndPermissionsArgs;
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};
