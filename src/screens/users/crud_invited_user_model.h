#pragma once

#include "backend/schema/structs/branches_struct.h"
#include "backend/schema/structs/roles_struct.h"
#include "backend/schema/structs/users_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"
#include "kit/model/validators.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class CvSession;

// The invitation dialog's three steps and what they send. Step 1 looks the typed e-mail, phone
// number or identity number up among the users (the backend answers only a role that may invite,
// and only the one user it matches exactly); nobody found leads to step 2, the form for a new
// person, and one user straight to step 3, where a branch and a role are chosen. "Invitar" then
// creates an invitation for a new person, gives the role at once to a user who already works for
// the company, and invites a user who does not, who joins when they accept (the backend gives
// nobody a role in a company they have not joined). It waits for the cache before the dialog
// closes. No step leads back.
class CrudInvitedUserModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudInvitedUserModel)

public:
    explicit CrudInvitedUserModel(CvSession &session, QObject *parent = nullptr);
    ~CrudInvitedUserModel() override;

    // The rule of every field of steps 1 and 2, given to the fields and checked again before the
    // look-up and the invitation are sent: "Campo requerido" for an empty text; blanks alone pass.
    static std::optional<QString> requiredRule(const QString &text) { return requiredTextRule(text); }

    int step() const { return m_step; }
    bool isNewPerson() const { return m_newPerson; }
    // The one user the look-up found (step 3 of an existing user).
    const std::optional<UsersStruct> &foundUser() const { return m_found; }
    // The found user holds a role in a branch of the current company, so the role is given at
    // once; otherwise the user is invited.
    bool foundUserWorksHere() const { return m_worksHere; }

    FormFieldController<QString> lookupController;
    FormFieldController<QString> nameController;
    FormFieldController<QString> surnameController;
    FormFieldController<QString> phoneController;
    FormFieldController<QString> emailController;
    FormFieldController<QString> nationalIdentityNumberController;
    FormFieldController<std::optional<QString>> branchController;
    FormFieldController<std::optional<QString>> roleController;

    // The company's branches as last read (by branch number), and whether any read answered.
    const QList<BranchesStruct> &branches() const { return m_branches; }
    bool branchesLoaded() const { return m_branchesLoaded; }
    // Reads the branches again; the newest read wins.
    QCoro::Task<> loadBranches();
    // The cached roles of the current company, in the cache's order.
    QList<RolesStruct> offeredRoles() const;
    // The chosen role is the owner's, which goes to every branch.
    bool choosesOwnerRole() const;

    // "Consultar" (after the form was validated): the look-up and the step it leads to. A refusal
    // is shown by the common error check and the step stays.
    QCoro::Task<> consult();
    // "Continuar" (after the form was validated).
    void continueToBranchAndRole();
    // "Invitar": true when the dialog may close (after the cache caught up).
    QCoro::Task<bool> invite();

    // Whether closing asks first: any of the five fields of a new person holds text, or a branch
    // or a role is chosen.
    bool isDirty() const;

signals:
    void changed();

private:
    CvSession &m_session;
    int m_step = 1;
    bool m_newPerson = false;
    std::optional<UsersStruct> m_found;
    bool m_worksHere = false;
    QList<BranchesStruct> m_branches;
    bool m_branchesLoaded = false;
    int m_branchRead = 0;
};
