/*
 * Holds the cash register dialog's form state and performs its create, update and delete writes.
 * The register given at construction fixes the mode: without one, a sector of the current branch
 * must be chosen and a new register is posted; with one, only its name and description can change.
 * Sector choices and names come from the cache, and each write asks for a cache synchronisation
 * afterwards.
 */
#include "screens/branch_setup/crud_cash_register_model.h"

#include "actions/write_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/cash_registers_group.h"
#include "kit/model/validators.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"

// The sector starts as none even when editing, because an existing register's sector is shown
// through sectorName() and not chosen. m_register is declared last, so the controllers read the
// register before it is moved.
CrudCashRegisterModel::CrudCashRegisterModel(CvSession &session,
                                             std::optional<CashRegistersStruct> cashRegister, QObject *parent)
    : CorvaneModel(parent), sectorController(std::nullopt, this),
      nameController(cashRegister ? cashRegister->cashRegisterName() : QString(), this),
      descriptionController(cashRegister ? cashRegister->description() : QString(), this), m_session(session),
      m_register(std::move(cashRegister))
{
}

CrudCashRegisterModel::~CrudCashRegisterModel() = default;

QList<SectorsStruct> CrudCashRegisterModel::sectorOptions() const
{
    const QString branchId = m_session.appState().currentCompany().branch().branchId();
    QList<SectorsStruct> options;
    // Keeps the cache's order. If the cache holds sectors of branches A, B and A and the current
    // branch is A, the first and third are offered.
    for (const SectorsStruct &sector : m_session.appState().cacheManager().sectors())
        if (sector.branchId() == branchId)
            options.append(sector);
    return options;
}

QString CrudCashRegisterModel::sectorName() const
{
    if (!m_register)
        return {};
    // Searches the cached sectors of whatever branch, not just the current one's. An empty result
    // can mean either create mode or a sector that is not cached.
    for (const SectorsStruct &sector : m_session.appState().cacheManager().sectors())
        if (sector.sectorId() == m_register->sectorId())
            return sector.sectorName();
    return {};
}

bool CrudCashRegisterModel::isDirty() const
{
    if (m_register) {
        return nameController.value() != m_register->cashRegisterName() ||
               descriptionController.value() != m_register->description();
    }
    // A sector of none and one with an empty id both count as not chosen, as they do in save().
    return !nameController.value().isEmpty() || !descriptionController.value().isEmpty() ||
           !sectorController.value().value_or(QString()).isEmpty();
}

QCoro::Task<bool> CrudCashRegisterModel::save()
{
    const QString sectorId = sectorController.value().value_or(QString());
    // Tested before the name, so when both are missing the user gets the sector dialog first. An
    // existing register skips this, since its sector controller is left at none.
    if (!m_register && sectorId.isEmpty()) {
        ErrorDialogRequest missing;
        missing.title = QStringLiteral("Datos requeridos");
        missing.description = QStringLiteral("Debes seleccionar un sector para asociar a esta caja.");
        co_await m_session.prompts().showError(missing);
        co_return false;
    }
    if (nameRule(nameController.value()))
        co_return false;

    WriteAnswer written;
    if (m_register) {
        // No sector or branch is sent, so this request cannot ask to move a register.
        PatchCashRegistersCall::Args args;
        args.cashRegisterId = m_register->cashRegisterId();
        args.cashRegisterName = nameController.value();
        args.description = descriptionController.value();
        written = co_await runWrite(m_session, CashRegistersGroup::patchCashRegistersCall, args,
                                    AfterWrite::SyncCache);
    } else {
        // The sector id was checked above to be non-empty; the branch is read from the current
        // company when the request is built.
        PostCashRegisterCall::Args args;
        args.sectorId = sectorId;
        args.cashRegisterName = nameController.value();
        args.description = descriptionController.value();
        args.branchId = m_session.appState().currentCompany().branch().branchId();
        written = co_await runWrite(m_session, CashRegistersGroup::postCashRegisterCall, args,
                                    AfterWrite::SyncCache);
    }
    co_return written.has_value();
}

QCoro::Task<bool> CrudCashRegisterModel::remove()
{
    // A register not yet created has no id to delete, so nothing is sent. Asking for confirmation
    // is left to the caller.
    if (!m_register)
        co_return false;
    DeleteCashRegisterCall::Args args;
    args.cashRegisterId = m_register->cashRegisterId();
    const WriteAnswer removed =
        co_await runWrite(m_session, CashRegistersGroup::deleteCashRegisterCall, args, AfterWrite::SyncCache);
    co_return removed.has_value();
}
