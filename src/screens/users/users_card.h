#pragma once

#include "backend/schema/structs/invited_users_struct.h"
#include "backend/schema/structs/users_struct.h"
#include "kit/model/corvane_model.h"
#include "screens/users/users_card_model.h"
#include "ui/shared/settings_card.h"

#include <QPointer>

#include <memory>

class CvButtonWidget;
class CvSession;
class EmptyListWidget;
class InvitationRowWidget;
class UserRowWidget;
template <typename Record, typename Row> class KeyedRowList;

// "Usuarios": the people who work for the company, each opening onto their data and leading to
// their information, and under "Usuarios invitados" the invitations still pending, each with the
// button that withdraws it, and "Invitar usuario". Both lists are read again every time the page
// draws the card (while the page arrives, only when not yet asked for the company); a spinner
// stands in for a list until its first answer. A role that may not read the invitations is told
// so in their place, rather than that there are none.
class UsersCard final : public SettingsCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UsersCard)

public:
    explicit UsersCard(const SettingsCardContext &context, QWidget *parent = nullptr);
    ~UsersCard() override;

    void refresh() override;
    void readLists() override;

    UsersCardModel *model() const { return m_model.get(); }
    QList<UserRowWidget *> userRows() const;
    QList<InvitationRowWidget *> invitationRows() const;
    QWidget *usersSpinner() const { return m_usersSpinner; }
    QWidget *invitationsSpinner() const { return m_invitationsSpinner; }
    EmptyListWidget *noInvitations() const { return m_noInvitations; }
    // Stands in for the invitations when the role in use may not read them.
    EmptyListWidget *invitationsUnavailable() const { return m_invitationsUnavailable; }
    CvButtonWidget *inviteButton() const { return m_invite; }

private:
    using UserRows = KeyedRowList<UsersStruct, UserRowWidget>;
    using InvitationRows = KeyedRowList<InvitedUsersStruct, InvitationRowWidget>;

    void redraw();

    CvSession &m_session;
    QPointer<SettingsPageModel> m_settings;
    ModelHolder<UsersCardModel> m_model;
    QWidget *m_usersSpinner;
    QWidget *m_invitationsSpinner;
    EmptyListWidget *m_noInvitations;
    EmptyListWidget *m_invitationsUnavailable;
    std::unique_ptr<UserRows> m_users;
    std::unique_ptr<InvitationRows> m_invitations;
    CvButtonWidget *m_invite;
};
