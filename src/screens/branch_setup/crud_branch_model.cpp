/*
 * Holds the branch dialog's form state and turns it into a backend write. Whether a branch was
 * passed in decides the mode for the model's whole life: it sets the initial texts, what counts as
 * a change, and whether save() patches that branch or posts a new one. Both writes ask for a cache
 * synchronisation afterwards.
 */
#include "screens/branch_setup/crud_branch_model.h"

#include "actions/write_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/company_settings_group.h"
#include "backend/schema/util/text_bounds.h"
#include "kit/model/validators.h"
#include "session/cv_session.h"

namespace {

// Gives both the number field's opening text and the text isDirty() compares with. A branch
// numbered 7 opens as "7", so typing "07" counts as a change although the number is equal.
QString numberText(const std::optional<BranchesStruct> &branch)
{
    return branch ? QString::number(branch->branchNumber()) : QString();
}

} // namespace

// The controllers read from branch before it is moved into m_branch. Members are initialised in
// declaration order, so m_branch must stay declared after them.
CrudBranchModel::CrudBranchModel(CvSession &session, std::optional<BranchesStruct> branch, QObject *parent)
    : CorvaneModel(parent), nameController(branch ? branch->branchName() : QString(), this),
      numberController(numberText(branch), this),
      addressController(branch ? branch->address() : QString(), this),
      phoneController(branch ? branch->phoneNumber() : QString(), this), populateController(false, this),
      m_session(session), m_branch(std::move(branch))
{
}

CrudBranchModel::~CrudBranchModel() = default;

std::optional<QString> CrudBranchModel::textController1Validator(const QString &text)
{
    return requiredTextRule(text);
}

// One bound serves the validator here and the dialog's number field, so the two cannot drift
// apart.
const NumberBound CrudBranchModel::numberBound = numberBounds::of("BRANCHES", "branch_number");

std::optional<QString> CrudBranchModel::textController2Validator(const QString &text)
{
    return requiredWholeNumberRule(text, numberBound);
}

std::optional<QString> CrudBranchModel::textController3Validator(const QString &text)
{
    return requiredTextRule(text);
}

bool CrudBranchModel::isDirty() const
{
    if (!m_branch)
        return !nameController.value().isEmpty() || !numberController.value().isEmpty() ||
               !addressController.value().isEmpty() || !phoneController.value().isEmpty();
    return nameController.value() != m_branch->branchName() ||
           phoneController.value() != m_branch->phoneNumber() ||
           addressController.value() != m_branch->address() ||
           numberController.value() != numberText(m_branch);
}

QCoro::Task<bool> CrudBranchModel::save()
{
    // A validator returns a message on failure and none when the text passes, so a returned value
    // stops the save. Repeating the checks here covers callers that do not go through the widget.
    if (textController1Validator(nameController.value()) ||
        textController2Validator(numberController.value()) ||
        textController3Validator(addressController.value()))
        co_return false;
    const std::optional<qint64> number = wholeNumberOf(numberController.value());

    WriteAnswer written;
    if (m_branch) {
        // The patch carries all four fields, changed or not. The company and the sample data
        // switch go only with a new branch.
        PatchBranchCall::Args args;
        args.branchId = m_branch->branchId();
        args.branchName = nameController.value();
        args.address = addressController.value();
        args.phoneNumber = phoneController.value();
        args.branchNumber = number;
        written =
            co_await runWrite(m_session, CompanySettingsGroup::patchBranchCall, args, AfterWrite::SyncCache);
    } else {
        PostBranchCall::Args args;
        args.companyId = m_session.appState().currentCompany().company().companyId();
        args.branchName = nameController.value();
        args.address = addressController.value();
        args.phoneNumber = phoneController.value();
        args.branchNumber = number;
        args.populate = populateController.value();
        written =
            co_await runWrite(m_session, CompanySettingsGroup::postBranchCall, args, AfterWrite::SyncCache);
    }
    // The caller learns only whether the write gave an answer, not why it failed.
    co_return written.has_value();
}
