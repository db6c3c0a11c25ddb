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
// read for the account's e-mail (the newest read wins); accepting gives the invited role, brings
// the cached lists up to date (the new company then shows in the company and branch choice) and
// reads the list again.
class ReceivedInvitationsModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReceivedInvitationsModel)

public:
    explicit ReceivedInvitationsModel(CvSession &session, QObject *parent = nullptr);

    // The invitations as last read, oldest first, and whether any read answered.
    const QList<QJsonObject> &invitations() const { return m_invitations; }
    bool loaded() const { return m_loaded; }
    // The invitation in words.
    static QString describe(const QJsonObject &invitation);

    QCoro::Task<> load();
    // True when the backend took it; a refusal is shown by the common error dialog.
    QCoro::Task<bool> accept(QString invitedUserId);

signals:
    void changed();

private:
    CvSession &m_session;
    QList<QJsonObject> m_invitations;
    bool m_loaded = false;
    int m_read = 0;
};
