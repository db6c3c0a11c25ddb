/*
 * Keeps the role and permission record the editor opened with unchanged beside a set of editable
 * controllers, and compares or sends the two. The constructor fills the controllers from the
 * record; from then on the user's edits live only in the controllers, so isDirty() can compare
 * them with the record at any moment. save() passes the form through saveArgs() to runWrite, while
 * remove() needs only the role's id. Both turn the answer into a bool that tells the caller
 * whether the write succeeded.
 */
#include "screens/users/crud_roles_and_role_permissions_model.h"

#include "actions/write_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/company_settings_group.h"
#include "backend/schema/util/permission_flags.h"
#include "session/cv_session.h"

CrudRolesAndRolePermissionsModel::CrudRolesAndRolePermissionsModel(
    CvSession &session, std::optional<RolesStruct> role, std::optional<RolePermissionsStruct> rolePermissions,
    QObject *parent)
    : CorvaneModel(parent), roleNameController(role ? role->roleName() : QString()),
      descriptionController(role ? role->description() : QString()), m_session(session),
      m_role(std::move(role)), m_rolePermissions(std::move(rolePermissions))
{
    // Each flag gets a controller here, so isDirty() and saveArgs() can dereference switchOf() for
    // a listed flag without a null check. baseline() reads m_rolePermissions, which the
    // initialiser list has already filled.
    for (const PermissionFlag &flag : permissionFlags::all())
        m_switches.insert(flag.column, std::make_shared<FormFieldController<bool>>(baseline(flag.column)));
}

CrudRolesAndRolePermissionsModel::~CrudRolesAndRolePermissionsModel() = default;

std::optional<QString>
CrudRolesAndRolePermissionsModel::textFieldRoleNameTextControllerValidator(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("Campo requerido.");
    return std::nullopt;
}

// The hash keeps ownership; the pointer is good for as long as the model lives.
FormFieldController<bool> *CrudRolesAndRolePermissionsModel::switchOf(const QString &column) const
{
    const auto found = m_switches.constFind(column);
    return found == m_switches.constEnd() ? nullptr : found->get();
}

void CrudRolesAndRolePermissionsModel::setSectionOpen(int section, bool open)
{
    // A section not yet in the hash counts as closed, so closing it again emits nothing and the
    // view is not laid out for no change.
    if (isSectionOpen(section) == open)
        return;
    m_openSections.insert(section, open);
    emit sectionsChanged();
}

bool CrudRolesAndRolePermissionsModel::baseline(const QString &column) const
{
    const PermissionFlag *flag = permissionFlags::byColumn(column);
    if (!flag || !m_rolePermissions)
        return false;
    // The flag's read is a pointer to a getter of the permission record, called here on the stored
    // copy.
    return ((*m_rolePermissions).*(flag->read))();
}

// Compares values, not edits: a switch turned off and then on again leaves the form clean.
bool CrudRolesAndRolePermissionsModel::isDirty() const
{
    const QString name = m_role ? m_role->roleName() : QString();
    const QString description = m_role ? m_role->description() : QString();
    if (roleNameController.value() != name || descriptionController.value() != description)
        return true;
    for (const PermissionFlag &flag : permissionFlags::all())
        if (switchOf(flag.column)->value() != baseline(flag.column))
            return true;
    return false;
}

RoleAndPermissionsArgs CrudRolesAndRolePermissionsModel::saveArgs() const
{
    RoleAndPermissionsArgs args;
    // An edited role stays with its own company, even if the session's current company is a
    // different one; only a new role takes the current one.
    args.companyId =
        m_role ? m_role->companyId() : m_session.appState().currentCompany().company().companyId();
    args.roleName = roleNameController.value();
    args.description = descriptionController.value();
    // A new role has no id: the body then carries the word null, which the backend reads as
    // "create".
    args.roleId = m_role ? std::optional<QString>(m_role->roleId()) : std::nullopt;
    // The argument is a pointer to a member, so one loop fills each flag's own field of the body.
    for (const PermissionFlag &flag : permissionFlags::all())
        args.*(flag.argument) = switchOf(flag.column)->value();
    return args;
}

QCoro::Task<bool> CrudRolesAndRolePermissionsModel::save()
{
    // The validator returns a message for a bad name, so a value here means refusal and nothing is
    // sent.
    if (textFieldRoleNameTextControllerValidator(roleNameController.value()))
        co_return false;
    const RoleAndPermissionsArgs args = saveArgs();
    const WriteAnswer saved =
        co_await runWrite(m_session, CompanySettingsGroup::postCreateOrUpdateRoleAndPermissionsCall, args,
                          AfterWrite::SyncCache);
    co_return saved.has_value();
}

QCoro::Task<bool> CrudRolesAndRolePermissionsModel::remove()
{
    // A role still being created has nothing to delete, so no request is made.
    if (!m_role)
        co_return false;
    DeleteRoleCall::Args args;
    args.roleId = m_role->roleId();
    const WriteAnswer removed =
        co_await runWrite(m_session, CompanySettingsGroup::deleteRoleCall, args, AfterWrite::SyncCache);
    co_return removed.has_value();
}
