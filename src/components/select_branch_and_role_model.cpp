/*
 * Creates the three controllers from the ids of the session's current selection in initState and
 * deletes them in dispose, which also clears the pointers so that the selector's refresh, finding
 * no company controller, leaves its boxes alone.
 */
#include "components/select_branch_and_role_model.h"

#include "app_state.h"
#include "session/cv_session.h"

void SelectBranchAndRoleModel::initState(QObject *)
{
    const CurrentCompanyStruct &current = m_session.appState().currentCompany();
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
