#pragma once

#include "backend/schema/structs/user_roles_by_branches_struct.h"
#include "kit/controls/keyed_row_list.h"

#include <QCoroTask>
#include <QFrame>
#include <QStringList>

#include <functional>
#include <memory>

class CorvaneIconButton;
class QLabel;
class QVBoxLayout;

// One branch in which the user holds roles: the branch's name, "Roles", and a line per role held
// there with its name and the button that removes it. Drawn again in place whenever the user's
// branches and roles are read again: a line kept keeps its focus and its running removal.
class UserBranchCardWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UserBranchCardWidget)

public:
    // Removes one of the user's roles (by user role); the card shows the line until it is read gone.
    using RemoveAction = std::function<QCoro::Task<>(QString userRoleId)>;
    // The name of a role by its id ("" for one the cache does not hold).
    using RoleName = std::function<QString(const QString &roleId)>;

    UserBranchCardWidget(RemoveAction remove, RoleName roleName, QWidget *parent = nullptr);
    ~UserBranchCardWidget() override;

    void setEntry(const UserRolesByBranchesStruct &entry);

    QString branchName() const;
    // The role lines' names, in order.
    QStringList roleNames() const;
    CorvaneIconButton *removeButton(const QString &userRoleId) const;

private:
    QWidget *makeLine(const UserRolesStruct &role);

    RemoveAction m_remove;
    RoleName m_roleName;
    QLabel *m_name;
    QVBoxLayout *m_column;
    std::unique_ptr<KeyedRowList<UserRolesStruct>> m_lines;
};
