/*
 * Holds the text of a sector's name and description, and creates, changes or deletes the sector
 * through the backend. An edit or a deletion ends with its write. A creation goes one step
 * further: the row in the answer becomes a request that opens the sector dialog again, now in edit
 * mode, where openTableMap() has a sector id to work with.
 */
#include "screens/branch_setup/crud_sector_model.h"

#include "actions/cache_actions.h"
#include "actions/write_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/branch_settings_group.h"
#include "backend/schema/util/record_rows.h"
#include "kit/model/validators.h"
#include "screens/branch_setup/crud_sector_request.h"
#include "screens/orders/table_map_fullscreen_request.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"

#include <QPointer>

// The controllers come before `m_sector` in the class, so they read the record before it is moved.
// Keep that order of declaration.
CrudSectorModel::CrudSectorModel(CvSession &session, std::optional<SectorsStruct> sector, QObject *parent)
    : CorvaneModel(parent), nameController(sector ? sector->sectorName() : QString(), this),
      descriptionController(sector ? sector->description() : QString(), this), m_session(session),
      m_sector(std::move(sector))
{
}

CrudSectorModel::~CrudSectorModel() = default;

std::optional<QString> CrudSectorModel::textController1Validator(const QString &text)
{
    return requiredTextRule(text);
}

bool CrudSectorModel::isDirty() const
{
    if (!m_sector)
        return !nameController.value().isEmpty() || !descriptionController.value().isEmpty();
    return nameController.value() != m_sector->sectorName() ||
           descriptionController.value() != m_sector->description();
}

QCoro::Task<bool> CrudSectorModel::save()
{
    if (textController1Validator(nameController.value()))
        co_return false;
    CvSession &session = m_session;
    if (m_sector) {
        PatchSectorCall::Args args;
        args.sectorId = m_sector->sectorId();
        args.sectorName = nameController.value();
        args.description = descriptionController.value();
        const WriteAnswer written =
            co_await runWrite(session, BranchSettingsGroup::patchSectorCall, args, AfterWrite::SyncCache);
        co_return written.has_value();
    }
    PostSectorCall::Args args;
    args.branchId = session.appState().currentCompany().branch().branchId();
    args.sectorName = nameController.value();
    args.description = descriptionController.value();
    // The session is watched across the wait because it is used again afterwards to open the next
    // dialog.
    const QPointer<CvSession> alive(&session);
    const WriteAnswer created =
        co_await runWrite(session, BranchSettingsGroup::postSectorCall, args, AfterWrite::SyncCache);
    // A failed write gives false. If the write worked but the session is gone, the answer is still
    // true, and only the reopening is dropped. From here on the code uses locals and no members of
    // the model.
    if (!created || !alive)
        co_return created.has_value();
    // The created row comes back (the call asks for it); without one there is nothing to open.
    const QList<SectorsStruct> rows = recordsFromRows<SectorsStruct>(created->jsonBody);
    // Having a sector in the request is what makes the new dialog an edit dialog. An empty list
    // skips this step, yet the save still counts as done.
    if (!rows.isEmpty()) {
        CrudSectorRequest reopen{.sector = rows.first()};
        co_await session.requests().open(reopen);
    }
    co_return true;
}

QCoro::Task<bool> CrudSectorModel::remove()
{
    // A sector that was not created yet has no id, so nothing is sent.
    if (!m_sector)
        co_return false;
    DeleteSectorCall::Args args;
    args.sectorId = m_sector->sectorId();
    const WriteAnswer removed =
        co_await runWrite(m_session, BranchSettingsGroup::deleteSectorCall, args, AfterWrite::SyncCache);
    co_return removed.has_value();
}

QCoro::Task<> CrudSectorModel::openTableMap()
{
    TableMapFullscreenRequest map{.sectorId = m_sector ? m_sector->sectorId() : QString(), .isEditing = true};
    co_await m_session.requests().open(map);
}
