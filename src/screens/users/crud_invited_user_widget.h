#pragma once

#include "kit/model/corvane_model.h"
#include "screens/users/crud_invited_user_model.h"

#include <QCoroTask>
#include <QFrame>

class CorvaneDropDown;
class CorvaneIconButton;
class CorvaneTextField;
class CvButtonWidget;
class CvSession;
class QLabel;
class QStackedWidget;
class WarningCardWidget;

// "Invitar usuario": the card of the invitation's three steps, each shown in place of the one
// before: the look-up ("Consultar"), the new person's form ("Continuar"), and the branch and
// role with a summary of who is invited ("Invitar"). The keyboard starts each step in its first
// field (the branch, once the branches are read). The close control and Escape ask first when a
// new person's field holds text or a branch or role is chosen.
class CrudInvitedUserWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudInvitedUserWidget)

public:
    explicit CrudInvitedUserWidget(CvSession &session, QWidget *parent = nullptr);
    ~CrudInvitedUserWidget() override;

    // Opens the dialog over the window of `parent`; completes when it has closed.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent);

    CrudInvitedUserModel *model() const { return m_model.get(); }
    CorvaneTextField *lookupField() const { return m_lookup; }
    CvButtonWidget *consultButton() const { return m_consult; }
    CorvaneTextField *nameField() const { return m_name; }
    CorvaneTextField *surnameField() const { return m_surname; }
    CorvaneTextField *phoneField() const { return m_phone; }
    CorvaneTextField *emailField() const { return m_email; }
    CorvaneTextField *identityField() const { return m_identity; }
    CvButtonWidget *continueButton() const { return m_continue; }
    CorvaneDropDown *branchDropDown() const { return m_branches; }
    CorvaneDropDown *roleDropDown() const { return m_roles; }
    CvButtonWidget *inviteButton() const { return m_invite; }
    CorvaneIconButton *closeButton() const { return m_close; }
    QLabel *summary() const { return m_summary; }
    WarningCardWidget *ownerWarning() const { return m_ownerWarning; }
    QLabel *emailNotice() const { return m_emailNotice; }
    // Shown for a found user who does not work for the company yet: they are invited.
    QLabel *joinNotice() const { return m_joinNotice; }

    // The close control, and Escape: asks first when there is input to lose.
    QCoro::Task<> requestClose();

signals:
    void finished();

private:
    QWidget *buildLookup();
    QWidget *buildNewPerson();
    QWidget *buildBranchAndRole();
    void redraw();
    // Gives the keyboard to the first field of a step just shown, while it is in the dialog.
    void giveStepTheKeyboard();
    QCoro::Task<> consult();
    QCoro::Task<> continueOn();
    QCoro::Task<> invite();

    CvSession &m_session;
    ModelHolder<CrudInvitedUserModel> m_model;
    QStackedWidget *m_steps;
    CorvaneIconButton *m_close = nullptr;
    CorvaneTextField *m_lookup = nullptr;
    CvButtonWidget *m_consult = nullptr;
    CorvaneTextField *m_name = nullptr;
    CorvaneTextField *m_surname = nullptr;
    CorvaneTextField *m_phone = nullptr;
    CorvaneTextField *m_email = nullptr;
    CorvaneTextField *m_identity = nullptr;
    CvButtonWidget *m_continue = nullptr;
    QLabel *m_summary = nullptr;
    QWidget *m_branchSpinner = nullptr;
    CorvaneDropDown *m_branches = nullptr;
    CorvaneDropDown *m_roles = nullptr;
    WarningCardWidget *m_ownerWarning = nullptr;
    QLabel *m_emailNotice = nullptr;
    QLabel *m_joinNotice = nullptr;
    CvButtonWidget *m_invite = nullptr;
    int m_keyboardStep = 1;
    bool m_asking = false;
    bool m_finished = false;
};
