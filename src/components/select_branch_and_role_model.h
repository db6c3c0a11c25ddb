#pragma once

#include "corvane/model/corvane_model.h"
#include "corvane/model/form_field_controller.h"

#include <QString>

class CvSession;

// The three chosen values of the company, branch and role selector. Each value holder is
// made once, at the first display, from the current selection.
class SelectBranchAndRoleModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectBranchAndRoleModel)

public:
    explicit SelectBranchAndRoleModel(CvSession &session, QObject *parent = nullptr)
        : CorvaneModel(parent), m_session(session)
    {
    }

    FormFieldController<QString> *companyValueController = nullptr;
    FormFieldController<QString> *branchValueController = nullptr;
    FormFieldController<QString> *roleValueController = nullptr;

protected:
    void initState(QObject *context) override;
    void dispose() override;

private:
    CvSession &m_session;
};
