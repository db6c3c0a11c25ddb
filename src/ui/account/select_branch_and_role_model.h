#pragma once

#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"

#include <QString>

#include <optional>

class CvSession;

// The three chosen values of the company, branch and role selector, taken from the current
// selection when the selector is built (an empty text where the selection has none).
class SelectBranchAndRoleModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectBranchAndRoleModel)

public:
    explicit SelectBranchAndRoleModel(CvSession &session, QObject *parent = nullptr);

    FormFieldController<std::optional<QString>> *const companyValueController;
    FormFieldController<std::optional<QString>> *const branchValueController;
    FormFieldController<std::optional<QString>> *const roleValueController;
};
