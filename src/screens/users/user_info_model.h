#pragma once

#include "backend/schema/structs/branches_struct.h"
#include "backend/schema/structs/roles_struct.h"
#include "backend/schema/structs/user_roles_by_branches_struct.h"
#include "backend/schema/structs/users_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class CvSession;
class PagedListModel;

// One user of the current company: their profile, the branches and roles they hold in it (with
// the form that gives them a role in a branch, and the removal of a role), and the orders their
// roles created in the current branch. The three reads are made again on every redraw, and the
// newest answer of each kind wins; the orders are a paged list that only its refresh restarts.
class UserInfoModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UserInfoModel)

public:
    UserInfoModel(CvSession &session, QString userId, QObject *parent = nullptr);
    ~UserInfoModel() override;

    const QString &userId() const { return m_userId; }

    // The three reads, started together; each answer replaces the shown one when it is the
    // newest of its kind.
    void reload();
    bool branchesAndRolesLoaded() const { return m_rolesLoaded; }
    const QList<UserRolesByBranchesStruct> &branchesAndRoles() const { return m_branchesAndRoles; }
    const std::optional<UsersStruct> &user() const { return m_user; }
    const QList<BranchesStruct> &branches() const { return m_branches; }
    // The cached roles of the current company, in the cache's order, and a role's cached name
    // ("" when the cache has none).
    QList<RolesStruct> offeredRoles() const;
    QString roleName(const QString &roleId) const;

    FormFieldController<std::optional<QString>> branchValueController;
    FormFieldController<std::optional<QString>> roleValueController;
    // The chip chosen above the orders: "Ordenes", the one there is.
    FormFieldController<QStringList> choiceChipsValueController;
    // "Agregar": the checks in order, then the role; the choices go back to their hints once it
    // was given. Every outcome reads the user again.
    QCoro::Task<> addRole();
    // A role line's remove button: asks first, then removes it. Every outcome reads again.
    QCoro::Task<> removeRole(QString userRoleId);

    // The orders the user's roles in the current branch created, newest first.
    PagedListModel *orders() const { return m_orders; }
    // The order card's refresh: the list starts again and this completes once its first page
    // has come back, with rows, empty or failed.
    QCoro::Task<> refreshOrders();

    // Profile texts, "N/A" for an absent or empty value.
    static QString shown(const QString &value);
    // A stored date as the dialog shows it, in local time "d/M/y" ("1/7/1998"); "N/A" for none or
    // a text that is no moment.
    static QString shownDate(const QString &stored);
    // Whether the backend answers the user's identity number, phone, birth date and last
    // connection to the person using the application (peopleRules, with the branches the user
    // holds roles in). A value it withholds reads "N/A" like a missing one, but nothing acts on it:
    // there is nothing to copy, call or chat with, and no notice says the user has none.
    bool privateAnswered() const;
    bool phoneWithheld() const;
    // The addresses of the contact actions, built from the stored value with every character of
    // it encoded, so that no value adds recipients or parameters; none for a value that is
    // missing ("N/A"), and no chat address while the chat link is not configured.
    std::optional<QUrl> callAddress() const;
    std::optional<QUrl> mailAddress() const;
    std::optional<QUrl> chatAddress() const;
    // The contact buttons: each opens its address through the window (the system's handler for
    // it), or says in a notice why there is none.
    QCoro::Task<> call();
    QCoro::Task<> mail();
    QCoro::Task<> chat();

signals:
    void changed();

private:
    QCoro::Task<> readBranchesAndRoles();
    QCoro::Task<> readUser();
    QCoro::Task<> readBranches();
    QString currentBranchUserRoles() const;
    QCoro::Task<> openOrTell(std::optional<QUrl> address, QString missing);

    CvSession &m_session;
    const QString m_userId;
    QList<UserRolesByBranchesStruct> m_branchesAndRoles;
    std::optional<UsersStruct> m_user;
    QList<BranchesStruct> m_branches;
    bool m_rolesLoaded = false;
    int m_rolesRead = 0;
    int m_userRead = 0;
    int m_branchesRead = 0;
    PagedListModel *m_orders;
};
