#include "components/select_branch_and_role_model.h"

#include "actions/action_context.h"
#include "app_state.h"

void SelectBranchAndRoleModel::initState(QWidget *)
{
    const CurrentCompanyStruct &current = ActionContext::appState().currentCompany();
    companyValueController = new FormFieldController<QString>(current.company().companyId(), this);
    branchValueController = new FormFieldController<QString>(current.branch().branchId(), this);
    roleValueController = new FormFieldController<QString>(current.userRole().userRoleId(), this);
}

void SelectBranchAndRoleModel::dispose()
{
    delete companyValueController;
    delete branchValueController;
    delete roleValueController;
    companyValueController = branchValueController = roleValueController = nullptr;
}
