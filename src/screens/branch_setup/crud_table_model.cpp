/*
 * Holds the number typed for one table and writes it to the backend, or deletes that table. Both
 * writes go through runWrite() with a cache sync and report success by whether an answer came
 * back; the position always comes from the copy of the table given at construction.
 */
#include "screens/branch_setup/crud_table_model.h"

#include "actions/write_actions.h"
#include "backend/api_requests/api_calls/branch_settings_group.h"
#include "backend/schema/util/text_bounds.h"
#include "kit/model/validators.h"
#include "kit/util/custom_functions.h"
#include "session/cv_session.h"

// The controller is declared before m_table, so it reads the number before the table is moved
// away.
CrudTableModel::CrudTableModel(CvSession &session, TablesStruct table, QObject *parent)
    : CorvaneModel(parent), numberController(QString::number(table.tableNumber()), this), m_session(session),
      m_table(std::move(table))
{
}

CrudTableModel::~CrudTableModel() = default;

const NumberBound CrudTableModel::numberBound = numberBounds::of("TABLES", "table_number");

std::optional<QString> CrudTableModel::textController1Validator(const QString &text)
{
    return requiredWholeNumberRule(text, numberBound);
}

bool CrudTableModel::isDirty() const
{
    return parseStringToInt(numberController.value()) != m_table.tableNumber();
}

QCoro::Task<bool> CrudTableModel::save()
{
    // A returned message means the text is refused, so wholeNumberOf() below only sees accepted
    // text.
    if (textController1Validator(numberController.value()))
        co_return false;
    PatchTableCall::Args args;
    args.tableId = m_table.tableId();
    args.tableNumber = wholeNumberOf(numberController.value());
    args.xAxis = m_table.xAxis();
    args.yAxis = m_table.yAxis();
    const WriteAnswer written =
        co_await runWrite(m_session, BranchSettingsGroup::patchTableCall, args, AfterWrite::SyncCache);
    co_return written.has_value();
}

QCoro::Task<bool> CrudTableModel::remove()
{
    // The id alone is sent, so an invalid number in the field does not block deleting.
    DeleteTableCall::Args args;
    args.tableId = m_table.tableId();
    const WriteAnswer removed =
        co_await runWrite(m_session, BranchSettingsGroup::deleteTableCall, args, AfterWrite::SyncCache);
    co_return removed.has_value();
}
