#pragma once

#include "backend/schema/structs/invited_users_struct.h"
#include "kit/util/busy_action.h"

#include <QFrame>

class CorvaneIconButton;
class QLabel;

// One pending invitation of the users card: who was invited (the phone and identity number only
// when given) and when, with the red button that withdraws it.
class InvitationRowWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InvitationRowWidget)

public:
    InvitationRowWidget(CvAsyncAction withdraw, QWidget *parent = nullptr);

    void setInvitation(const InvitedUsersStruct &invitation);

    CorvaneIconButton *deleteButton() const { return m_delete; }
    // The lines shown, in order.
    QStringList texts() const;

private:
    QLabel *m_name;
    QLabel *m_surname;
    QLabel *m_email;
    QLabel *m_phone;
    QLabel *m_identity;
    QLabel *m_invitedAt;
    CorvaneIconButton *m_delete;
};
