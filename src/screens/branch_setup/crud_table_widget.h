#pragma once

#include "backend/schema/structs/tables_struct.h"
#include "kit/model/corvane_model.h"
#include "screens/branch_setup/crud_table_model.h"

#include <QCoroTask>
#include <QWidget>

class CorvaneTextField;
class CvSession;

// The field of the table dialog, "Número" (digits only), in the record-dialog frame titled
// "Editar mesa" with "Guardar cambios" and "Eliminar mesa".
class CrudTableWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudTableWidget)

public:
    CrudTableWidget(CvSession &session, TablesStruct table, QWidget *parent = nullptr);
    ~CrudTableWidget() override;

    CrudTableModel *model() const { return m_model.get(); }
    CorvaneTextField *numberField() const { return m_number; }

    QCoro::Task<bool> save();

    // Opens these fields in their dialog frame over the window of `parent`; completes when it has
    // closed.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent, TablesStruct table);

private:
    ModelHolder<CrudTableModel> m_model;
    CorvaneTextField *m_number;
};
