/*
 * Holds the state behind a three-step invitation: consult() looks the person up and decides the
 * next step, continueToBranchAndRole() moves a new person's form on, and invite() picks the
 * backend call from what consult() stored. m_newPerson, m_found and m_worksHere are written by
 * consult() and read by invite(), so the look-up has to come first. The changed signal tells the
 * view to read the state again. The coroutines can outlast the dialog, so those that go on using
 * the model or the session after an await first check that it still exists.
 */
#include "screens/users/crud_invited_user_model.h"

#include "actions/error_actions.h"
#include "actions/write_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/company_settings_group.h"
#include "backend/api_requests/api_calls/user_and_clients_group.h"
#include "backend/schema/util/record_rows.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"

#include <QJsonArray>
#include <QPointer>

CrudInvitedUserModel::CrudInvitedUserModel(CvSession &session, QObject *parent)
    : CorvaneModel(parent), lookupController(QString()), nameController(QString()),
      surnameController(QString()), phoneController(QString()), emailController(QString()),
      nationalIdentityNumberController(QString()), branchController(std::nullopt),
      roleController(std::nullopt), m_session(session)
{
    // The role is the one field whose edits are forwarded, because the view shows a warning that
    // depends on choosesOwnerRole(). Edits to the texts or the branch emit no changed from here.
    connect(&roleController, &FormFieldNotifier::valueChanged, this, &CrudInvitedUserModel::changed);
}

CrudInvitedUserModel::~CrudInvitedUserModel() = default;

QCoro::Task<> CrudInvitedUserModel::loadBranches()
{
    // Numbers this read so that a late answer can be told apart: if read 1 is answered after read
    // 2 has started, m_branchRead is 2, 1 != 2, and the answer is dropped.
    const int read = ++m_branchRead;
    QPointer<CrudInvitedUserModel> self(this);
    GetBranchesByCompanyCall::Args args;
    args.companyId = m_session.appState().currentCompany().company().companyId();
    const ApiCallResponse answer =
        co_await CompanySettingsGroup::getBranchesByCompanyCall.call(m_session.api(), args);
    // self goes first, since m_branchRead is a member and must not be read once the model is gone.
    if (!self || read != m_branchRead)
        co_return;
    // A failed read keeps the branches shown (none before the first answer) and ends the wait:
    // the box stays usable, and "Invitar" says that a branch is missing.
    if (answer.jsonBody.isArray())
        m_branches = recordsFromRows<BranchesStruct>(answer.jsonBody);
    m_branchesLoaded = true;
    emit changed();
}

QList<RolesStruct> CrudInvitedUserModel::offeredRoles() const
{
    // Worked out at each call, so a change of company or of the cached roles shows at the next
    // redraw with no copy to refresh.
    const QString company = m_session.appState().currentCompany().company().companyId();
    QList<RolesStruct> roles;
    for (const RolesStruct &role : m_session.appState().cacheManager().roles())
        if (role.companyId() == company)
            roles << role;
    return roles;
}

bool CrudInvitedUserModel::choosesOwnerRole() const
{
    const QString chosen = roleController.value().value_or(QString());
    if (chosen.isEmpty())
        return false;
    // Searches the whole cache rather than offeredRoles(). A chosen id that is not cached counts
    // as not being the owner's.
    for (const RolesStruct &role : m_session.appState().cacheManager().roles())
        if (role.roleId() == chosen)
            return role.isOwner();
    return false;
}

QCoro::Task<> CrudInvitedUserModel::consult()
{
    QPointer<CrudInvitedUserModel> self(this);
    CvSession &session = m_session;
    // The two guards have different reach: an error is still reported when the dialog is gone but
    // the session lives. So alive is tested before the session is used again, and self before
    // members are.
    const QPointer<CvSession> alive(&session);
    // requiredRule() returns a message for a text that breaks the rule, so a value here means
    // stop.
    if (requiredRule(lookupController.value()))
        co_return;
    InvitationUserLookupCall::Args args;
    args.search = lookupController.value();
    const ApiCallResponse answer =
        co_await UserAndClientsGroup::invitationUserLookupCall.call(session.api(), args);
    if (!alive)
        co_return;
    if (!answer.succeeded()) {
        co_await checkApiError(session, answer);
        co_return;
    }
    if (!self)
        co_return;
    const QList<UsersStruct> users = recordsFromRows<UsersStruct>(answer.jsonBody);
    if (users.size() > 1) {
        // The backend answers one user at most; should it answer more, nobody is picked. The
        // team is told, and so is the user, who would otherwise see nothing happen.
        const QString notUnique = QStringLiteral("El email no es único");
        co_await criticalError(session, notUnique, false, notUnique);
        if (!alive)
            co_return;
        ErrorDialogRequest shown;
        shown.title = QStringLiteral("Error");
        shown.description = notUnique;
        co_await session.prompts().showError(shown);
        co_return;
    }
    if (users.isEmpty()) {
        m_newPerson = true;
        m_step = 2;
        // The typed text is carried over so that it need not be entered twice. It also makes
        // isDirty() true before anything is typed in the form.
        emailController.setValue(lookupController.value());
        emit changed();
        co_return;
    }
    // Whether the user already works for the company, read now rather than from the cache, which
    // may not know yet of a role given or removed a moment ago.
    GetBranchesandRolesUserCall::Args roles;
    roles.userId = users.first().userId();
    roles.companyId = session.appState().currentCompany().company().companyId();
    const ApiCallResponse held =
        co_await UserAndClientsGroup::getBranchesandRolesUserCall.call(session.api(), roles);
    if (!alive)
        co_return;
    // An answer that is no array is handled as a failure: taking it for an empty list would treat
    // a colleague as an outsider and send an invitation instead of a role. The step stays as it
    // was.
    if (!held.succeeded() || !held.jsonBody.isArray()) {
        co_await checkApiError(session, held);
        co_return;
    }
    if (!self)
        co_return;
    // These are written together after the last await, so the view does not see a found user
    // without the matching m_worksHere.
    m_newPerson = false;
    m_found = users.first();
    // An empty array gives false and leads invite() to an invitation; one row or more gives true
    // and leads it to postUserRoleCall.
    m_worksHere = !held.jsonBody.toArray().isEmpty();
    m_step = 3;
    emit changed();
}

void CrudInvitedUserModel::continueToBranchAndRole()
{
    m_step = 3;
    emit changed();
}

// Expects step 3, reached with m_newPerson true or m_found set, since the case of a found outsider
// dereferences m_found. After its awaits the method reads locals alone, which is why it keeps no
// guard on the model.
QCoro::Task<bool> CrudInvitedUserModel::invite()
{
    CvSession &session = m_session;
    // No choice and an empty id are folded into one empty string, so a single isEmpty() test
    // covers both.
    const QString branch = branchController.value().value_or(QString());
    const QString role = roleController.value().value_or(QString());
    // With m_newPerson false, the answer of foundUserWorksHere() decides: false sends an
    // invitation with the looked-up data, true skips this block and gives the role further down.
    const bool invitesUser = !m_newPerson && !foundUserWorksHere();
    if (m_newPerson || invitesUser) {
        // This repeats the form's check without a message; false simply leaves the dialog open.
        // Phone and identity number are optional and may go out empty.
        if (m_newPerson && (requiredRule(nameController.value()) || requiredRule(surnameController.value()) ||
                            requiredRule(emailController.value())))
            co_return false;
        if (branch.isEmpty()) {
            ErrorDialogRequest missing;
            missing.title = QStringLiteral("Error");
            missing.description = QStringLiteral("Debe seleccionar una sucursal");
            co_await session.prompts().showError(missing);
            co_return false;
        }
        if (role.isEmpty()) {
            ErrorDialogRequest missing;
            missing.title = QStringLiteral("Error");
            missing.description = QStringLiteral("Debe seleccionar un rol.");
            co_await session.prompts().showError(missing);
            co_return false;
        }
        PostInvitedUserCall::Args args;
        args.branchId = branch;
        args.roleId = role;
        if (m_newPerson) {
            args.invitedUserName = nameController.value();
            args.invitedUserSurname = surnameController.value();
            args.invitedUserNationalIdentityNumber = nationalIdentityNumberController.value();
            args.invitedUserPhoneNumber = phoneController.value();
            args.invitedUserEmail = emailController.value();
        } else {
            // What the look-up answered: the invitation reaches the account by its e-mail, and the
            // person's phone and identity number stay theirs.
            args.invitedUserName = m_found->userName();
            args.invitedUserSurname = m_found->userSurname();
            args.invitedUserEmail = m_found->email();
        }
        args.createdBy = session.currentUserRoleId();
        args.companyId = session.appState().currentCompany().company().companyId();
        const WriteAnswer sent =
            co_await runWrite(session, UserAndClientsGroup::postInvitedUserCall, args, AfterWrite::SyncCache);
        co_return sent.has_value();
    }
    // A user of the company: the choices go as they stand; the backend refuses what is missing.
    PostUserRoleCall::Args args;
    args.roleId = role;
    args.branchId = branch;
    args.userId = m_found ? m_found->userId() : QString();
    const WriteAnswer sent =
        co_await runWrite(session, UserAndClientsGroup::postUserRoleCall, args, AfterWrite::SyncCache);
    co_return sent.has_value();
}

bool CrudInvitedUserModel::isDirty() const
{
    // lookupController is left out, so a text typed at step 1 does not by itself make closing ask.
    return !nameController.value().isEmpty() || !surnameController.value().isEmpty() ||
           !phoneController.value().isEmpty() || !emailController.value().isEmpty() ||
           !nationalIdentityNumberController.value().isEmpty() ||
           !branchController.value().value_or(QString()).isEmpty() ||
           !roleController.value().value_or(QString()).isEmpty();
}
