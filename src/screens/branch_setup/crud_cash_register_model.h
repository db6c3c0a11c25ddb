#pragma once

#include "backend/schema/structs/cash_registers_struct.h"
#include "backend/schema/structs/sectors_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"
#include "kit/model/validators.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class CvSession;

// The cash register dialog: a new register in a sector of the current branch, or the name and
// description of an existing one (its sector is fixed once it exists), or its removal. Every
// write is followed by the cache synchronisation, from which the lists of registers redraw.
class CrudCashRegisterModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudCashRegisterModel)

public:
    CrudCashRegisterModel(CvSession &session, std::optional<CashRegistersStruct> cashRegister,
                          QObject *parent = nullptr);
    ~CrudCashRegisterModel() override;

    FormFieldController<std::optional<QString>> sectorController;
    FormFieldController<QString> nameController;
    FormFieldController<QString> descriptionController;

    bool isEditing() const { return m_register.has_value(); }
    const std::optional<CashRegistersStruct> &cashRegister() const { return m_register; }
    // Create mode: the current branch's cached sectors, in the cache's order.
    QList<SectorsStruct> sectorOptions() const;
    // Edit mode: the name of the register's sector, empty when it is not cached.
    QString sectorName() const;
    // Create mode: anything typed or a sector chosen. Edit mode: the name or the description
    // differs from the register's.
    bool isDirty() const;
    // The name field's rule: required.
    static std::optional<QString> nameRule(const QString &text) { return requiredTextRule(text); }

    // "Crear Caja" / "Guardar cambios": true once written and the cache synchronised. Without a
    // sector (create mode) it says "Datos requeridos"; without a name it sends nothing (the
    // field says why).
    QCoro::Task<bool> save();
    // "Eliminar", once confirmed: true once removed and the cache synchronised.
    QCoro::Task<bool> remove();

private:
    CvSession &m_session;
    std::optional<CashRegistersStruct> m_register;
};
