#pragma once

#include "backend/api_requests/api_calls/role_calls.h"
#include "backend/schema/structs/role_permissions_struct.h"
#include "backend/schema/structs/roles_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class CvSession;

// The role editor's form: the role's name and description and one switch per permission flag,
// and its sequences: save (create or update the role and all its flags in one request), delete,
// and the test for unsaved input before closing. The editor decides nothing about permissions;
// the backend accepts or refuses each write for the role the session acts with.
class CrudRolesAndRolePermissionsModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudRolesAndRolePermissionsModel)

public:
    CrudRolesAndRolePermissionsModel(CvSession &session, std::optional<RolesStruct> role,
                                     std::optional<RolePermissionsStruct> rolePermissions,
                                     QObject *parent = nullptr);
    ~CrudRolesAndRolePermissionsModel() override;

    bool isEditing() const { return m_role.has_value(); }
    const std::optional<RolesStruct> &role() const { return m_role; }

    // "Campo requerido." (with its period) for an empty name; blanks alone pass.
    static std::optional<QString> textFieldRoleNameTextControllerValidator(const QString &text);

    FormFieldController<QString> roleNameController;
    FormFieldController<QString> descriptionController;
    // The switch of a flag's column; none for a column that is no flag.
    FormFieldController<bool> *switchOf(const QString &column) const;

    // Whether a permission section (1 to 15) is open; all start closed and nothing keeps them.
    bool isSectionOpen(int section) const { return m_openSections.value(section, false); }
    void setSectionOpen(int section, bool open);

    // Anything differs from what the editor opened with: the texts exactly, each switch against
    // the record's flag (off for an absent one, or for every flag when creating).
    bool isDirty() const;
    // The body of the role save: the company, the texts as typed, the role (none when creating)
    // and every one of the 42 flags, changed or not.
    RoleAndPermissionsArgs saveArgs() const;

    // Sends the role save, and on success waits for the cache; true when the editor may close.
    // A refusal is shown by the common error check and every input stays.
    QCoro::Task<bool> save();
    // After the delete question: removes the role; true when the editor may close.
    QCoro::Task<bool> remove();

signals:
    void sectionsChanged();

private:
    bool baseline(const QString &column) const;

    CvSession &m_session;
    const std::optional<RolesStruct> m_role;
    const std::optional<RolePermissionsStruct> m_rolePermissions;
    QHash<QString, std::shared_ptr<FormFieldController<bool>>> m_switches;
    QHash<int, bool> m_openSections;
};
