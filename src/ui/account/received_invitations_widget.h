#pragma once

#include "kit/model/corvane_model.h"
#include "ui/account/received_invitations_model.h"
#include "ui/help/shell_dialog_card.h"

#include <QList>

class CvButtonWidget;
class CvProgressIndicator;
class CvSession;
class EmptyListWidget;
class InfoCardWidget;
class QLabel;
class QVBoxLayout;

// "Invitaciones recibidas", opened from the account menu: the invitations of companies the
// signed-in person does not work for yet, each naming its company, branch and role and who
// invited, with its "Aceptar" button. A spinner stands in the list's place until the first answer;
// no invitation shows the empty-list placeholder. Once one was accepted, a notice says what it
// gave and where to choose it.
class ReceivedInvitationsWidget final : public ShellDialogCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReceivedInvitationsWidget)

public:
    explicit ReceivedInvitationsWidget(CvSession &session, QWidget *parent = nullptr);

    ReceivedInvitationsModel *model() const { return m_model.get(); }
    CvProgressIndicator *spinner() const { return m_spinner; }
    EmptyListWidget *placeholder() const { return m_empty; }
    // The shown invitations' texts (their lines joined by line breaks) and their buttons, in
    // order.
    QStringList texts() const;
    // What the last acceptance gave; hidden until one was taken.
    InfoCardWidget *acceptedNotice() const { return m_accepted; }
    QList<CvButtonWidget *> acceptButtons() const { return m_accepts; }

private:
    void redraw();

    ModelHolder<ReceivedInvitationsModel> m_model;
    CvProgressIndicator *m_spinner;
    EmptyListWidget *m_empty;
    InfoCardWidget *m_accepted;
    QWidget *m_list;
    QVBoxLayout *m_rows;
    QStringList m_texts;
    QList<CvButtonWidget *> m_accepts;
};
