#pragma once

#include "backend/schema/structs/shifts_struct.h"
#include "kit/model/corvane_model.h"
#include "screens/branch_setup/crud_shifts_model.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class CorvaneTextField;
class CvSession;
class ShiftTimeBox;

// The fields of the shift dialog: "Turno", "Descripción (Opcional)" and, side by side, the boxes
// "Hora de inicio" and "Hora de cierre", each opening the time picker. The record-dialog frame
// gives "Crear Turno" / "Editar Turno", the main button, "Eliminar Turno" and the closing
// question.
class CrudShiftsWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudShiftsWidget)

public:
    CrudShiftsWidget(CvSession &session, std::optional<ShiftsStruct> shift, QWidget *parent = nullptr);
    ~CrudShiftsWidget() override;

    CrudShiftsModel *model() const { return m_model.get(); }
    CorvaneTextField *nameField() const { return m_name; }
    CorvaneTextField *descriptionField() const { return m_description; }
    ShiftTimeBox *startBox() const { return m_start; }
    ShiftTimeBox *endBox() const { return m_end; }

    // Opens the picker of a box; a picked time shows in it, a dismissed picker changes nothing.
    QCoro::Task<> pickTime(CrudShiftsModel::Box box);
    QCoro::Task<bool> save();

    // Opens these fields in their dialog frame over the window of `parent`; completes when it has
    // closed.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent, std::optional<ShiftsStruct> shift);

private:
    void showTimes();

    ModelHolder<CrudShiftsModel> m_model;
    CorvaneTextField *m_name;
    CorvaneTextField *m_description;
    ShiftTimeBox *m_start;
    ShiftTimeBox *m_end;
};
