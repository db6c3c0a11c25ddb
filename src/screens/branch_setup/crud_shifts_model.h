#pragma once

#include "backend/schema/structs/shifts_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>

class CvSession;

// The shift dialog: a named span of the day of the current branch, with its start and closing
// time, created, changed or deleted. Times are picked as hours and minutes on this computer's
// clock and travel to the backend in UTC; a shift that ends after midnight is a closing time
// earlier in the day than the start, on the same date, and the backend keeps it as sent.
class CrudShiftsModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudShiftsModel)

public:
    enum class Box { start, end };

    CrudShiftsModel(CvSession &session, std::optional<ShiftsStruct> shift, QObject *parent = nullptr);
    ~CrudShiftsModel() override;

    // The name is required.
    static std::optional<QString> textController1Validator(const QString &text);

    FormFieldController<QString> nameController;
    FormFieldController<QString> descriptionController;

    bool isEditing() const { return m_shift.has_value(); }
    const std::optional<ShiftsStruct> &shift() const { return m_shift; }

    // Where the picker of a box starts: the shift's stored time on this computer's clock, or the
    // present time when there is none. An earlier pick in this dialog is not the start.
    QTime pickerStart(Box box, const QDateTime &now = QDateTime::currentDateTime()) const;
    // A picked time: the stored time's date on this computer's clock (`today` without one), the
    // picked hour and minute, no seconds.
    void pick(Box box, QTime time, QDate today = QDate::currentDate());
    // The time a box shows: the pick of this dialog, else the stored time on this computer's
    // clock, else none.
    std::optional<QDateTime> shownTime(Box box) const;
    // That time as "H:mm", or "--:--" without one.
    QString shownText(Box box) const;
    // What a save sends for the box: a picked time in UTC ("2024-05-01 01:00:00.000Z"), else the
    // stored text as it came (empty without one).
    QString sentText(Box box) const;

    // Only the name and the description count; picked times do not.
    bool isDirty() const;

    // "Crear Turno" / "Guardar cambios": the name first; a new shift needs both times, asked for
    // in that order with an error notice; true once written and the cache is up to date.
    QCoro::Task<bool> save();
    // "Eliminar Turno", once confirmed.
    QCoro::Task<bool> remove();

signals:
    void timesChanged();

private:
    QString storedText(Box box) const;
    std::optional<QDateTime> storedTime(Box box) const;
    std::optional<QDateTime> &picked(Box box) { return box == Box::start ? m_pickedStart : m_pickedEnd; }
    const std::optional<QDateTime> &picked(Box box) const
    {
        return box == Box::start ? m_pickedStart : m_pickedEnd;
    }

    CvSession &m_session;
    std::optional<ShiftsStruct> m_shift;
    std::optional<QDateTime> m_pickedStart;
    std::optional<QDateTime> m_pickedEnd;
};
