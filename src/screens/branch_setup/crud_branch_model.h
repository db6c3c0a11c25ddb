#pragma once

#include "backend/schema/structs/branches_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"
#include "kit/model/number_bound.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class CvSession;

// The branch dialog: a new branch of the current company (optionally filled by the backend with
// sample data) or the name, number, address and phone of an existing one. The number is the
// point of sale the tax authority knows the branch by and the address the one its invoices
// carry, so both are required. A branch is never deleted here.
class CrudBranchModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudBranchModel)

public:
    CrudBranchModel(CvSession &session, std::optional<BranchesStruct> branch, QObject *parent = nullptr);
    ~CrudBranchModel() override;

    // The name; the number (digits only); the address: each required. The number must also be
    // within a branch number's bound, or it would be stored as something the user did not type.
    static std::optional<QString> textController1Validator(const QString &text);
    static std::optional<QString> textController2Validator(const QString &text);
    static const NumberBound numberBound;
    static std::optional<QString> textController3Validator(const QString &text);

    FormFieldController<QString> nameController;
    FormFieldController<QString> numberController;
    FormFieldController<QString> addressController;
    FormFieldController<QString> phoneController;
    // "Crear datos de prueba" (create mode only).
    FormFieldController<bool> populateController;

    bool isEditing() const { return m_branch.has_value(); }
    const std::optional<BranchesStruct> &branch() const { return m_branch; }

    // Create mode: any of the four texts typed (the switch does not count). Edit mode: a text
    // that differs from the branch's, the number compared as the text it opened with.
    bool isDirty() const;

    // "Crear Sucursal" / "Guardar cambios": checks the name first and only then the number and
    // the address, sends nothing while one fails, and gives true once the backend took the
    // branch and the cache is up to date.
    QCoro::Task<bool> save();

private:
    CvSession &m_session;
    std::optional<BranchesStruct> m_branch;
};
