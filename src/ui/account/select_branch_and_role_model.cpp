/*
 * Fills three form controllers with the company, branch and role ids of the session's current
 * selection; they are read once, and nothing here follows later changes.
 */
#include "ui/account/select_branch_and_role_model.h"

#include "app_state.h"
#include "session/cv_session.h"

namespace {
const CurrentCompanyStruct &selection(const CvSession &session)
{
    return session.appState().currentCompany();
}
} // namespace

// The initializers read through the session argument, as the model keeps no reference to it.
SelectBranchAndRoleModel::SelectBranchAndRoleModel(CvSession &session, QObject *parent)
    : CorvaneModel(parent), companyValueController(new FormFieldController<std::optional<QString>>(
                                selection(session).company().companyId(), this)),
      branchValueController(
          new FormFieldController<std::optional<QString>>(selection(session).branch().branchId(), this)),
      roleValueController(
          new FormFieldController<std::optional<QString>>(selection(session).userRole().userRoleId(), this))
{
}
