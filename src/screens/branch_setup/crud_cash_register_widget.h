#pragma once

#include "backend/schema/structs/cash_registers_struct.h"
#include "kit/model/corvane_model.h"
#include "screens/branch_setup/crud_cash_register_model.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class CorvaneDropDown;
class CorvaneTextField;
class CvSession;
class QLabel;

// The fields of the cash register dialog: in create mode the sector, in edit mode the sector's
// name (fixed once the register exists), then the name and the description. The record-dialog
// frame around them gives "Crear Caja" / "Editar Caja", the main button, "Eliminar" in edit mode
// and the closing question.
class CrudCashRegisterWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudCashRegisterWidget)

public:
    CrudCashRegisterWidget(CvSession &session, std::optional<CashRegistersStruct> cashRegister,
                           QWidget *parent = nullptr);
    ~CrudCashRegisterWidget() override;

    CrudCashRegisterModel *model() const { return m_model.get(); }
    // Create mode only.
    CorvaneDropDown *sectorDropDown() const { return m_sectors; }
    // Edit mode only: "Sector: " and the sector's name.
    QLabel *sectorLine() const { return m_sectorLine; }
    CorvaneTextField *nameField() const { return m_name; }
    CorvaneTextField *descriptionField() const { return m_description; }

    void refresh();
    QCoro::Task<bool> save();

    // These fields in their dialog frame over the window of `parent`; completes when it has closed.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent,
                                     std::optional<CashRegistersStruct> cashRegister);

private:
    ModelHolder<CrudCashRegisterModel> m_model;
    CorvaneDropDown *m_sectors = nullptr;
    QLabel *m_sectorLine = nullptr;
    CorvaneTextField *m_name;
    CorvaneTextField *m_description;
};
