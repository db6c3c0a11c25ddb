#pragma once

#include "backend/schema/structs/cache_manager_struct.h"
#include "backend/schema/structs/user_roles_struct.h"

#include <QFrame>
#include <QList>

class CvSession;
class SelectBranchAndRoleWidget;

// The card that asks the user to choose the company, branch and role to work under before
// going on. It has no way to close it other than choosing a role; Enter goes on with the role
// shown once each drop-down shows a choice.
class InitialConfigWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InitialConfigWidget)

public:
    // `cache` holds the user's roles as they were when the card opened.
    explicit InitialConfigWidget(CvSession &session, const CacheManagerStruct &cache,
                                 QWidget *parent = nullptr);

    static constexpr int maximumCardWidth = 600;

    const QList<UserRolesStruct> &userRoles() const { return m_userRoles; }
    SelectBranchAndRoleWidget *selector() const { return m_selector; }

    // Chooses the company, branch and role of the user role at `index`, as a person would in
    // the three drop-downs; false when there is no such row.
    bool selectRow(int index);

signals:
    void chosen(const UserRolesStruct &userRole);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    CvSession &m_session;
    QList<UserRolesStruct> m_userRoles;
    QList<BranchesStruct> m_branches;
    SelectBranchAndRoleWidget *m_selector;
};
