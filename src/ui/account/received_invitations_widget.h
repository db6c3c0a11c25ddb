#pragma once

#include "kit/model/corvane_model.h"
#include "ui/account/received_invitations_model.h"
#include "ui/help/shell_dialog_card.h"

#include <QList>

class CvButtonWidget;
class CvProgressIndicator;
class CvSession;
class EmptyListWidget;
class QLabel;
class QVBoxLayout;

// "Invitaciones recibidas", opened from the account menu: the invitations of companies the
// signed-in person does not work for yet, each in words with its "Aceptar" button. A spinner
// stands in the list's place until the first answer; no invitation shows the empty-list
// placeholder.
class ReceivedInvitationsWidget final : public ShellDialogCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReceivedInvitationsWidget)

public:
    explicit ReceivedInvitationsWidget(CvSession &session, QWidget *parent = nullptr);

    ReceivedInvitationsModel *model() const { return m_model.get(); }
    CvProgressIndicator *spinner() const { return m_spinner; }
    EmptyListWidget *placeholder() const { return m_empty; }
    // The shown invitations' texts and their buttons, in order.
    QStringList texts() const;
    QList<CvButtonWidget *> acceptButtons() const { return m_accepts; }

private:
    void redraw();

    ModelHolder<ReceivedInvitationsModel> m_model;
    CvProgressIndicator *m_spinner;
    EmptyListWidget *m_empty;
    QWidget *m_list;
    QVBoxLayout *m_rows;
    QList<QLabel *> m_texts;
    QList<CvButtonWidget *> m_accepts;
};
