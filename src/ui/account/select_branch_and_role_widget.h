#pragma once

#include "backend/schema/structs/current_company_struct.h"
#include "backend/schema/structs/user_roles_struct.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QWidget>

#include <memory>

class CorvaneDropDown;
class CvSession;
class QComboBox;
class SelectBranchAndRoleModel;
template <typename Model> class ModelHolder;

// The company, branch and role under which the user works, chosen in three drop-downs of the form
// kit, each offering what the one above allows. A drop-down's border turns red while its part of
// the current selection is empty. No choice sends anything to the backend: the options come from
// the cached lists. Tab goes from the company to the branch to the role; the arrows take the
// next company or branch at once, while on the role, whose choice leaves for the home page, they
// open the list to pick from.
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
    CorvaneDropDown *companyBox() const { return m_companyBox; }
    CorvaneDropDown *branchBox() const { return m_branchBox; }
    CorvaneDropDown *roleBox() const { return m_roleBox; }
    // The choice box inside each drop-down, which the keyboard is in.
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
    // Whether each drop-down shows one of its options.
    bool choiceComplete() const;
    // Goes on with the role shown, as its choice does, even when it is the one held already (a
    // role held before the company or branch was chosen again shows once it is offered again).
    QCoro::Task<> continueWithShownRole();

    void refresh();

signals:
    // A role was chosen and made current, and the home page opened.
    void roleChosen(const UserRolesStruct &userRole);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CvSession &m_session;
    void startSelectionWith(CurrentCompanyStruct selection);
    void fill(CorvaneDropDown *box, const Options &options, bool missing);
    // What a choice in each drop-down does, once its value is held. A new company, branch or
    // role leaves the pages drawn for the old selection: the open views are asked about what
    // they hold unsaved first, and a person who stays keeps the old selection.
    QCoro::Task<> applyCompany(QString companyId);
    QCoro::Task<> applyBranch(QString branchId);
    QCoro::Task<> applyRole(QString userRoleId);
    // Whether the selection may change (see above); when not, the drop-downs show the current
    // selection again.
    QCoro::Task<bool> mayChangeSelection();
    void showCurrentSelection();

    std::unique_ptr<ModelHolder<SelectBranchAndRoleModel>> m_model;
    CorvaneDropDown *m_companyBox;
    CorvaneDropDown *m_branchBox;
    CorvaneDropDown *m_roleBox;
    QComboBox *m_company;
    QComboBox *m_branch;
    QComboBox *m_role;
    // Set while a choose… call sets a value itself, so that the drop-down's notice does not run
    // the choice a second time.
    bool m_choosing = false;
};
