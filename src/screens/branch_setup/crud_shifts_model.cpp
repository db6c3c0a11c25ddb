/*
 * Holds the name, description and start and end times of a shift, and writes them to the backend.
 * Each time has two layers: the text stored in the record, and a value picked in this dialog that
 * takes precedence once set. What is shown and what is sent both follow that order. save() insists
 * on both times for a new shift only, as an existing one can fall back on its stored texts.
 */
#include "screens/branch_setup/crud_shifts_model.h"

#include "actions/write_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/branch_settings_group.h"
#include "kit/model/validators.h"
#include "kit/util/corvane_util.h"
#include "kit/util/custom_functions.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"

CrudShiftsModel::CrudShiftsModel(CvSession &session, std::optional<ShiftsStruct> shift, QObject *parent)
    : CorvaneModel(parent), nameController(shift ? shift->shiftName() : QString(), this),
      descriptionController(shift ? shift->description() : QString(), this), m_session(session),
      m_shift(std::move(shift))
{
}

CrudShiftsModel::~CrudShiftsModel() = default;

std::optional<QString> CrudShiftsModel::textController1Validator(const QString &text)
{
    return requiredTextRule(text);
}

// A new shift has no stored text. The empty string is passed on to the parser by storedTime().
QString CrudShiftsModel::storedText(Box box) const
{
    if (!m_shift)
        return {};
    return box == Box::start ? m_shift->startTime() : m_shift->endTime();
}

std::optional<QDateTime> CrudShiftsModel::storedTime(Box box) const
{
    return stringToDateTimeLocal(storedText(box));
}

// The picker opens at the stored time, or at the time in `now` when there is none. An earlier pick
// in this dialog is not considered.
QTime CrudShiftsModel::pickerStart(Box box, const QDateTime &now) const
{
    const std::optional<QDateTime> stored = storedTime(box);
    return stored ? stored->time() : now.time();
}

// Keeps the stored date and changes only the time of day; without a stored time the date is
// `today`. Seconds are dropped: a pick of 14:37:25 becomes 14:37:00. The signal comes after the
// value is set, so listeners that ask for shownText() get the new one.
void CrudShiftsModel::pick(Box box, QTime time, QDate today)
{
    const std::optional<QDateTime> stored = storedTime(box);
    const QDate date = stored ? stored->date() : today;
    picked(box) = QDateTime(date, QTime(time.hour(), time.minute()));
    emit timesChanged();
}

std::optional<QDateTime> CrudShiftsModel::shownTime(Box box) const
{
    if (picked(box))
        return picked(box);
    return storedTime(box);
}

// The dashes stand for a time that is neither picked nor stored as readable text.
QString CrudShiftsModel::shownText(Box box) const
{
    const std::optional<QDateTime> time = shownTime(box);
    return time ? dateTimeFormat(QStringLiteral("Hm"), time, QStringLiteral("es")) : QStringLiteral("--:--");
}

// Only a picked time is converted. An untouched one goes back as the very text that was stored, so
// saving a new name does not reformat the times.
QString CrudShiftsModel::sentText(Box box) const
{
    if (picked(box))
        return toBackendUtcText(*picked(box));
    return storedText(box);
}

bool CrudShiftsModel::isDirty() const
{
    if (!m_shift)
        return !nameController.value().isEmpty() || !descriptionController.value().isEmpty();
    return nameController.value() != m_shift->shiftName() ||
           descriptionController.value() != m_shift->description();
}

QCoro::Task<bool> CrudShiftsModel::save()
{
    if (textController1Validator(nameController.value()))
        co_return false;
    CvSession &session = m_session;
    if (!m_shift) {
        // Start is checked before end, so with both missing only the start message appears. After
        // it is closed the save ends with false, and nothing has been sent.
        const char *missing = !m_pickedStart ? "Debe elegir una hora de inicio para el turno."
                              : !m_pickedEnd ? "Debe elegir una hora de cierre para el turno."
                                             : nullptr;
        if (missing) {
            ErrorDialogRequest notice;
            notice.title = QStringLiteral("Error");
            notice.description = QString::fromUtf8(missing);
            co_await session.prompts().showError(notice);
            co_return false;
        }
    }

    WriteAnswer written;
    if (m_shift) {
        PatchShiftCall::Args args;
        args.shiftId = m_shift->shiftId();
        args.shiftName = nameController.value();
        args.description = descriptionController.value();
        // Both times are sent even if only one was picked. With a new start of 09:00 and no new
        // end, the end goes out as its stored text.
        args.startTime = sentText(Box::start);
        args.endTime = sentText(Box::end);
        written =
            co_await runWrite(session, BranchSettingsGroup::patchShiftCall, args, AfterWrite::SyncCache);
    } else {
        PostShiftsCall::Args args;
        // The branch is the one current at the time of saving.
        args.branchId = session.appState().currentCompany().branch().branchId();
        args.shiftName = nameController.value();
        args.description = descriptionController.value();
        args.startTime = sentText(Box::start);
        args.endTime = sentText(Box::end);
        written =
            co_await runWrite(session, BranchSettingsGroup::postShiftsCall, args, AfterWrite::SyncCache);
    }
    // An empty answer means the write failed, in either mode.
    co_return written.has_value();
}

QCoro::Task<bool> CrudShiftsModel::remove()
{
    // Without a stored shift there is no id to delete, and the call ends with false before any
    // request.
    if (!m_shift)
        co_return false;
    DeleteShiftCall::Args args;
    args.shiftId = m_shift->shiftId();
    const WriteAnswer removed =
        co_await runWrite(m_session, BranchSettingsGroup::deleteShiftCall, args, AfterWrite::SyncCache);
    co_return removed.has_value();
}
