#pragma once

#include "backend/schema/structs/users_struct.h"
#include "kit/util/busy_action.h"

#include <QFrame>

class CorvaneIconButton;
class CvExpandablePanel;
class QLabel;

// One user of the users card: a bordered panel whose header gives the name and e-mail with the
// eye that opens the user's information, and which opens, on a press of its header, onto the
// birth date as stored, the identity number and the phone number.
class UserRowWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UserRowWidget)

public:
    UserRowWidget(CvAsyncAction view, QWidget *parent = nullptr);

    void setUser(const UsersStruct &user);

    CvExpandablePanel *panel() const { return m_panel; }
    CorvaneIconButton *viewButton() const { return m_view; }
    // The header's lines, then the body's, as shown.
    QStringList texts() const;

private:
    QLabel *m_name;
    QLabel *m_email;
    QLabel *m_birth;
    QLabel *m_identity;
    QLabel *m_phone;
    CorvaneIconButton *m_view;
    CvExpandablePanel *m_panel;
};
