#pragma once

#include "backend/schema/structs/branches_struct.h"
#include "kit/model/corvane_model.h"
#include "screens/branch_setup/crud_branch_model.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class CorvaneSwitchListTile;
class CorvaneTextField;
class CvSession;
class InfoCardWidget;

// The fields of the branch dialog: "Sucursal", "Número de sucursal" (digits only), "Dirección",
// the optional phone, in create mode the switch that asks for sample data, and the note on the
// point of sale and the invoices' address. The record-dialog frame around them gives "Crear
// Sucursal" / "Editar Sucursal", the main button and the closing question; there is no delete.
class CrudBranchWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudBranchWidget)

public:
    CrudBranchWidget(CvSession &session, std::optional<BranchesStruct> branch, QWidget *parent = nullptr);
    ~CrudBranchWidget() override;

    CrudBranchModel *model() const { return m_model.get(); }
    CorvaneTextField *nameField() const { return m_name; }
    CorvaneTextField *numberField() const { return m_number; }
    CorvaneTextField *addressField() const { return m_address; }
    CorvaneTextField *phoneField() const { return m_phone; }
    // Create mode only.
    CorvaneSwitchListTile *populateSwitch() const { return m_populate; }
    InfoCardWidget *note() const { return m_note; }

    // The main button: the name is checked first, the number and the address only once it
    // passes, and nothing is sent while any of them fails.
    QCoro::Task<bool> save();

    // Opens these fields in their dialog frame over the window of `parent`; completes when it has
    // closed.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent,
                                     std::optional<BranchesStruct> branch);

private:
    ModelHolder<CrudBranchModel> m_model;
    CorvaneTextField *m_name;
    CorvaneTextField *m_number;
    CorvaneTextField *m_address;
    CorvaneTextField *m_phone;
    CorvaneSwitchListTile *m_populate = nullptr;
    InfoCardWidget *m_note;
};
