/*
 * Shows the users of the company and the pending invitations as two lists of keyed rows under one
 * settings card. The constructor builds the fixed parts and the row factories; refresh and
 * readLists ask the UsersCardModel to read, and its changed signal leads to redraw, which sets the
 * records and chooses between spinner, rows and notices. Opening a user or inviting one goes
 * through the session's screen requests, while withdrawing an invitation goes to the model.
 */
#include "screens/users/users_card.h"

#include "kit/controls/keyed_row_list.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_progress_indicator.h"
#include "screens/users/crud_invited_user_request.h"
#include "screens/users/invitation_row_widget.h"
#include "screens/users/user_info_request.h"
#include "screens/users/user_row_widget.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/settings_page_model.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The id is taken by value and the request is a local of the coroutine, so both last while the
// dialog is open and this waits for it.
QCoro::Task<> openUser(CvSession &session, QString userId)
{
    UserInfoRequest request{.userId = std::move(userId)};
    co_await session.requests().open(request);
}

QCoro::Task<> openInvitation(CvSession &session)
{
    CrudInvitedUserRequest request;
    co_await session.requests().open(request);
}

// The guard is tested when the action runs: if the model has gone since the row was built, the
// press does nothing. The model is not touched again after the await.
QCoro::Task<> withdraw(QPointer<UsersCardModel> model, QString invitedUserId)
{
    if (model)
        co_await model->withdraw(std::move(invitedUserId));
}

// The fixed size keeps the indicator at 50 by 50 whatever room the layout around it has.
QWidget *spinner(QWidget *parent)
{
    auto *indicator = new CvProgressIndicator(50, std::nullopt, parent);
    indicator->setFixedSize(50, 50);
    return indicator;
}

} // namespace

// The spinners and notices are made in the initializer list, and the body puts them in their
// layouts ahead of the rows. The numbers given to the two row lists count these fixed widgets.
UsersCard::UsersCard(const SettingsCardContext &context, QWidget *parent)
    : SettingsCard(QStringLiteral("usersCard"), Frame::common, parent), m_session(context.session),
      m_settings(&context.model), m_model(this, nullptr, context.session), m_usersSpinner(spinner(this)),
      m_invitationsSpinner(spinner(this)),
      m_noInvitations(new EmptyListWidget(QStringLiteral("No hay usuarios invitados"), QString(), this)),
      m_invitationsUnavailable(new EmptyListWidget(
          QStringLiteral("No disponible para tu rol"),
          QStringLiteral("Las invitaciones pendientes las ven los dueños y los roles que pueden invitar "
                         "usuarios o dar y quitar roles en su sucursal."),
          this))
{
    addTitle(QStringLiteral("Usuarios"));
    addText(QStringLiteral("Aquí puedes ver y desactivar usuarios, además de agregar o eliminar sus roles "
                           "dentro de la empresa."),
            Qt::AlignHCenter);
    column()->addWidget(controlKit::divider(this));

    auto *users = new QVBoxLayout;
    users->setSpacing(6);
    users->addWidget(m_usersSpinner, 0, Qt::AlignHCenter);
    column()->addLayout(users);
    CvSession *session = &m_session;
    // Rows are matched by user id. The button of a row keeps the id it was built with, and update
    // changes just the texts; that holds together because a kept row stands for the same user. The
    // final 1 leaves the spinner at position 0, ahead of the rows.
    m_users = std::make_unique<UserRows>(
        users,
        UserRows::Options{
            .keyOf = [](const UsersStruct &user, int) { return user.userId(); },
            .make =
                [this, session](const UsersStruct &user, int) {
                    const QString userId = user.userId();
                    auto *row = new UserRowWidget(
                        opensDialog([session, userId] { return openUser(*session, userId); }), this);
                    row->setUser(user);
                    return row;
                },
            .update = [](UserRowWidget *row, const UsersStruct &user, int) { row->setUser(user); }},
        1);
    column()->addWidget(controlKit::divider(this));

    QLabel *invited = addTitle(QStringLiteral("Usuarios invitados"));
    // The second title is drawn in a style of its own, since it heads a section within the card.
    appStyle::setText(invited, appStyle::Text::titleMedium);
    addText(
        QStringLiteral("Aquí puedes invitar a nuevos usuarios y asignarles una sucursal y un rol definido "
                       "previamente para que te ayuden con diversas tareas.\n\nUna vez que finalicen el "
                       "registro en Velmora, aparecerán en la sección de usuarios."),
        Qt::AlignHCenter);
    auto *invitations = new QVBoxLayout;
    invitations->setSpacing(6);
    invitations->addWidget(m_invitationsSpinner, 0, Qt::AlignHCenter);
    invitations->addWidget(m_noInvitations);
    invitations->addWidget(m_invitationsUnavailable);
    column()->addLayout(invitations);
    UsersCardModel *model = m_model.get();
    // The final 3 stands for the spinner and the two notices added above, at positions 0 to 2.
    // Another fixed widget put before the rows has to raise it.
    m_invitations = std::make_unique<InvitationRows>(
        invitations,
        InvitationRows::Options{
            .keyOf = [](const InvitedUsersStruct &invitation, int) { return invitation.invitedUserId(); },
            .make =
                [this, model](const InvitedUsersStruct &invitation, int) {
                    // The guard and a copy of the id go into the action, because the record passed
                    // in is just a reference for the length of this call.
                    const QPointer<UsersCardModel> guard(model);
                    const QString invitedUserId = invitation.invitedUserId();
                    auto *row = new InvitationRowWidget(
                        [guard, invitedUserId] { return withdraw(guard, invitedUserId); }, this);
                    row->setInvitation(invitation);
                    return row;
                },
            .update = [](InvitationRowWidget *row, const InvitedUsersStruct &invitation,
                         int) { row->setInvitation(invitation); }},
        3);

    m_invite = controlKit::outlinedButton(this, QStringLiteral("Invitar usuario"),
                                          opensDialog([session] { return openInvitation(*session); }));
    m_invite->setObjectName(QStringLiteral("inviteUserButton"));
    column()->addWidget(m_invite);

    connect(model, &UsersCardModel::changed, this, &UsersCard::redraw);
    // Sets the first visibility of spinners and notices; without it they would all show together
    // until the model's first change.
    redraw();
}

UsersCard::~UsersCard() = default;

// While the settings page is arriving, the model may skip a read that was already asked for; at
// other times, or with no page model, the lists are read again.
void UsersCard::refresh()
{
    if (m_settings && m_settings->arriving())
        m_model->reloadUnlessAsked();
    else
        m_model->reload();
}

// Reads again without looking at whether the page is arriving, unlike refresh.
void UsersCard::readLists()
{
    m_model->reload();
}

// Brings both lists and their notices in line with the model. For the invitations, a role that
// gets no answer sees only the unavailable notice; one that does sees the spinner until they have
// loaded, then either the rows or, for an empty list, the notice that there are none.
void UsersCard::redraw()
{
    UsersCardModel *model = m_model.get();
    m_usersSpinner->setVisible(!model->usersLoaded());
    m_users->setRecords(model->users());
    // An empty answer to a role that may not read the invitations says nothing about them.
    const bool answered = model->invitationsAnswered();
    m_invitationsSpinner->setVisible(answered && !model->invitationsLoaded());
    // Rows left from a time when the role was answered are cleared by the empty list, so they do
    // not stay beside the unavailable notice.
    m_invitations->setRecords(answered ? model->invitations() : QList<InvitedUsersStruct>());
    m_noInvitations->setVisible(answered && model->invitationsLoaded() && model->invitations().isEmpty());
    m_invitationsUnavailable->setVisible(!answered);
}

QList<UserRowWidget *> UsersCard::userRows() const
{
    return m_users->rows();
}

QList<InvitationRowWidget *> UsersCard::invitationRows() const
{
    return m_invitations->rows();
}
