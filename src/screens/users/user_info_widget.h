#pragma once

#include "kit/model/corvane_model.h"
#include "screens/users/user_info_model.h"

#include <QCoroTask>
#include <QFrame>

#include <memory>

class CorvaneDropDown;
class CorvaneIconButton;
class CvButtonWidget;
class CvNetworkImage;
class CvSession;
class PagedListView;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class UserBranchCardWidget;
template <typename Record, typename Row> class KeyedRowList;

// "Información del Usuario": one user's profile with their contact actions, the cards of the
// branches and roles they hold in the company with the card that adds one, and the orders their
// roles created in the current branch. Drawn again whenever a read answers and whenever the
// application state changes; a press outside closes it.
class UserInfoWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UserInfoWidget)

public:
    UserInfoWidget(CvSession &session, QString userId, QWidget *parent = nullptr);
    ~UserInfoWidget() override;

    // Opens the dialog over the window of `parent`; completes when it has closed.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent, QString userId);

    UserInfoModel *model() const { return m_model.get(); }
    QLabel *nameLabel() const { return m_name; }
    QLabel *phoneLabel() const { return m_phone; }
    QLabel *emailLabel() const { return m_email; }
    QLabel *birthLabel() const { return m_birth; }
    // The phone's copy, call and chat buttons, in that order.
    QList<CorvaneIconButton *> phoneActions() const { return m_phoneActions; }
    CorvaneDropDown *branchDropDown() const { return m_branchChoice; }
    CorvaneDropDown *roleDropDown() const { return m_roleChoice; }
    CvButtonWidget *addButton() const { return m_add; }
    CvNetworkImage *photo() const { return m_photo; }
    // The role lines' remove buttons, by user role.
    CorvaneIconButton *removeButton(const QString &userRoleId) const;
    // The branch cards' texts: the branch name, then "• <role>" per role.
    QStringList branchCardTexts() const;
    PagedListView *ordersList() const { return m_orders; }

signals:
    void closeRequested();

private:
    using BranchCards = KeyedRowList<UserRolesByBranchesStruct, UserBranchCardWidget>;

    QWidget *buildProfile(QWidget *parent);
    QWidget *buildBranchCards(QWidget *parent);
    void redraw();
    QCoro::Task<> copy(QString text);

    CvSession &m_session;
    ModelHolder<UserInfoModel> m_model;
    QStackedWidget *m_pages;
    QLabel *m_lastSeen = nullptr;
    CvNetworkImage *m_photo = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_identity = nullptr;
    QLabel *m_birth = nullptr;
    QLabel *m_phone = nullptr;
    QLabel *m_email = nullptr;
    QList<CorvaneIconButton *> m_phoneActions;
    std::unique_ptr<BranchCards> m_cards;
    CorvaneDropDown *m_branchChoice = nullptr;
    CorvaneDropDown *m_roleChoice = nullptr;
    CvButtonWidget *m_add = nullptr;
    PagedListView *m_orders = nullptr;
};
