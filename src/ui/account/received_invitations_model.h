#pragma once

#include "kit/model/corvane_model.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

class CvSession;

// The invitations the signed-in account received from companies it does not work for yet, and
// their acceptance. A company cannot give a role to somebody who is not one of its people: it
// invites them by the e-mail of their account, and they join when they accept here. The list is
// read for the account's e-mail (the newest read wins). Accepting gives the invited role and reads
// again the lists that hold the person's roles and companies (cacheManagerAfterJoining), so that
// the company, branch and role selector offers the new company at once, without signing in again;
// then it says so and reads the list again.
class ReceivedInvitationsModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReceivedInvitationsModel)

public:
    explicit ReceivedInvitationsModel(CvSession &session, QObject *parent = nullptr);

    // What an invitation names: the company, the branch, the role and who invited (their name
    // and surname; empty when the answer has neither).
    struct Named {
        QString company;
        QString branch;
        QString role;
        QString inviter;
    };
    static Named named(const QJsonObject &invitation);

    // The invitations as last read, oldest first, and whether any read answered.
    const QList<QJsonObject> &invitations() const { return m_invitations; }
    bool loaded() const { return m_loaded; }
    // What the last acceptance gave, in words; empty until one was taken.
    const QString &accepted() const { return m_accepted; }

    QCoro::Task<> load();
    // True when the backend took it; a refusal is shown by the common error dialog.
    QCoro::Task<bool> accept(QString invitedUserId);

signals:
    void changed();

private:
    CvSession &m_session;
    QList<QJsonObject> m_invitations;
    QString m_accepted;
    bool m_loaded = false;
    int m_read = 0;
};
