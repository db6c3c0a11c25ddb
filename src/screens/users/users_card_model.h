#pragma once

#include "backend/schema/structs/invited_users_struct.h"
#include "backend/schema/structs/users_struct.h"
#include "kit/model/corvane_model.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class CvSession;

// The users card's two lists, read live from the backend rather than from the cache: the
// company's users (by surname, then name) and its pending invitations (in the backend's order).
// The card asks for both every time it is drawn; while a read of a list is on its way, further
// asks make one more read after it, and only the answer of the latest read is shown. A read that
// fails keeps the list as it was (an empty one before any answer). Withdrawing an invitation asks
// first, and reads both lists again whatever came of it.
class UsersCardModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UsersCardModel)

public:
    explicit UsersCardModel(CvSession &session, QObject *parent = nullptr);
    ~UsersCardModel() override;

    void reload();
    // The same, unless the latest ask was for the current company (answered or on its way).
    void reloadUnlessAsked();

    bool usersLoaded() const { return m_usersLoaded; }
    const QList<UsersStruct> &users() const { return m_users; }
    bool invitationsLoaded() const { return m_invitationsLoaded; }
    // Whether the backend answers the company's pending invitations to the role in use at all
    // (peopleRules); when it does not, an empty answer says nothing about them.
    bool invitationsAnswered() const;
    const QList<InvitedUsersStruct> &invitations() const { return m_invitations; }

    // An invitation's delete button.
    QCoro::Task<> withdraw(QString invitedUserId);

signals:
    void changed();

private:
    QCoro::Task<> readUsers();
    QCoro::Task<> readInvitations();

    CvSession &m_session;
    // The company of the latest ask, none before the first.
    std::optional<QString> m_askedFor;
    QList<UsersStruct> m_users;
    QList<InvitedUsersStruct> m_invitations;
    bool m_usersLoaded = false;
    bool m_invitationsLoaded = false;
    bool m_usersReading = false;
    bool m_usersAgain = false;
    bool m_invitationsReading = false;
    bool m_invitationsAgain = false;
};
