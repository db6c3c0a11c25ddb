#pragma once

#include "backend/schema/structs/cache_manager_struct.h"
#include "backend/schema/structs/user_roles_struct.h"

#include <QFrame>
#include <QList>

class CvButtonWidget;
class QListWidget;

// The card in which a user with several roles picks the one to work under: each of the user's
// roles with its branch and company, and "Confirmar", which is enabled once one is picked.
class InitialConfigWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InitialConfigWidget)

public:
    // `cache` supplies the user's roles and the names shown for them.
    explicit InitialConfigWidget(const CacheManagerStruct &cache, QWidget *parent = nullptr);

    const QList<UserRolesStruct> &userRoles() const { return m_userRoles; }
    // Picks the row at `index` (as a click on it does); false when there is none.
    bool selectRow(int index);
    // Confirms the picked role (as "Confirmar" does); false when none is picked.
    bool confirm();

signals:
    void chosen(const UserRolesStruct &userRole);

private:
    QList<UserRolesStruct> m_userRoles;
    QListWidget *m_list;
    CvButtonWidget *m_confirm;
};
