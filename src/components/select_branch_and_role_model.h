#pragma once

#include "corvane/model/corvane_model.h"
#include "corvane/model/form_field_controller.h"

#include <QString>

class CvSession;

// The three chosen values of the company, branch and role selector, taken from the current
// selection when the selector is built.
class SelectBranchAndRoleModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectBranchAndRoleModel)

public:
    explicit SelectBranchAndRoleModel(CvSession &session, QObject *parent = nullptr);

    FormFieldController<QString> *const companyValueController;
    FormFieldController<QString> *const branchValueController;
    FormFieldController<QString> *const roleValueController;
};
