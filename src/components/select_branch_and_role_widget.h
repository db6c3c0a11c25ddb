#pragma once

#include "backend/schema/structs/current_company_struct.h"
#include "backend/schema/structs/user_roles_struct.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QWidget>

#include <memory>

class CvSession;
class QComboBox;
class SelectBranchAndRoleModel;
template <typename Model> class ModelHolder;

// The company, branch and role under which the user works, chosen in three drop-downs, each
// offering what the one above allows. A drop-down's border turns red while its part of the
// current selection is empty. No choice sends anything to the backend: the options come from
// the cached lists.
class SelectBranchAndRoleWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectBranchAndRoleWidget)

public:
    // A model given by the embedding view is used and kept by it; otherwise the widget makes
    // its own.
    explicit SelectBranchAndRoleWidget(CvSession &session, SelectBranchAndRoleModel *model = nullptr,
                                       QWidget *parent = nullptr);
    ~SelectBranchAndRoleWidget() override;

    SelectBranchAndRoleModel *model() const;
    QComboBox *companyDropDown() const { return m_company; }
    QComboBox *branchDropDown() const { return m_branch; }
    QComboBox *roleDropDown() const { return m_role; }

    using Options = QList<QPair<QString, QString>>; // value, label
    Options companyOptions() const;
    Options branchOptions() const;
    Options roleOptions() const;

    QCoro::Task<> chooseCompany(QString companyId);
    QCoro::Task<> chooseBranch(QString branchId);
    QCoro::Task<> chooseRole(QString userRoleId);

    void refresh();

signals:
    // A role was chosen and made current, and the home page opened.
    void roleChosen(const UserRolesStruct &userRole);

private:
    CvSession &m_session;
    void startSelectionWith(CurrentCompanyStruct selection);
    void fill(QComboBox *box, const Options &options, const QString &value, bool missing);

    std::unique_ptr<ModelHolder<SelectBranchAndRoleModel>> m_model;
    QComboBox *m_company;
    QComboBox *m_branch;
    QComboBox *m_role;
    bool m_filling = false;
};
