#pragma once

#include "backend/schema/structs/tables_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"
#include "kit/model/number_bound.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class CvSession;

// The table dialog: a table of the layout editor gets another number, or is deleted. Tables are
// created and moved on the map itself, so there is no create mode; a save keeps the table where
// it stands.
class CrudTableModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudTableModel)

public:
    CrudTableModel(CvSession &session, TablesStruct table, QObject *parent = nullptr);
    ~CrudTableModel() override;

    // Required, and within a table number's bound, so that it is stored as the number it reads.
    static std::optional<QString> textController1Validator(const QString &text);
    static const NumberBound numberBound;

    // The number, digits only; it opens with the table's number ("0" without one).
    FormFieldController<QString> numberController;

    const TablesStruct &table() const { return m_table; }

    // Whether the number the field reads as (an empty field reading 0) differs from the
    // table's; "007" for table 7 is no change.
    bool isDirty() const;

    // "Guardar cambios": true once the backend took the number and the cache is up to date.
    QCoro::Task<bool> save();
    // "Eliminar mesa", once confirmed.
    QCoro::Task<bool> remove();

private:
    CvSession &m_session;
    TablesStruct m_table;
};
