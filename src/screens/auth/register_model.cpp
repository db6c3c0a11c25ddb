/*
 * Runs the sequences behind a three-page sign-up form. Values move from the text controllers
 * through availability searches and an invitation lookup to the account, its profile and a closing
 * sign-in. The lookup answer and the invited flag are shared: page 1 sets them, and account
 * creation uses them to choose between joining a company and setting one up. The sequences are
 * coroutines in which the page, and with it the model, may go away at any wait, so they hold
 * guarded pointers and test them before touching members again. A half-made account is remembered,
 * so that a repeated press resumes instead of signing up twice.
 */
#include "screens/auth/register_model.h"

#include "actions/error_actions.h"
#include "actions/role_actions.h"
#include "backend/api_requests/api_calls/authentication_group.h"
#include "backend/api_requests/api_calls/company_settings_group.h"
#include "backend/api_requests/api_calls/user_and_clients_group.h"
#include "backend/schema/structs/branches_struct.h"
#include "backend/schema/structs/companies_struct.h"
#include "backend/schema/structs/login_struct.h"
#include "backend/schema/structs/roles_struct.h"
#include "backend/schema/structs/users_struct.h"
#include "backend/schema/util/invitation_text.h"
#include "backend/schema/util/record_rows.h"
#include "kit/util/corvane_util.h"
#include "kit/util/log_categories.h"
#include "screens/auth/login_model.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <exception>

namespace {

// Starts a request whose answer nobody waits for (the activity-log entries). It runs on by
// itself; nothing it raises leaves it.
void sendWithoutWaiting(QCoro::Task<> task)
{
    // The task is handed over as a parameter, not a capture: a coroutine keeps its parameters in
    // its own frame, while captures would die with this temporary lambda at the end of the
    // statement, with the request still under way.
    [](QCoro::Task<> inner) -> QCoro::Task<> {
        try {
            // Awaiting rethrows here what the request raised, so both handlers below can turn it
            // into a log line.
            co_await std::move(inner);
        } catch (const std::exception &error) {
            qCWarning(lcPages).noquote() << "Registration log entry failed:" << error.what();
        } catch (...) {
            qCWarning(lcPages).noquote() << "Registration log entry failed";
        }
    }(std::move(task));
}

// The texts are taken by value so that the coroutine owns them while it waits for the dialog. The
// session is only referenced and has to outlive that wait.
QCoro::Task<> showNotice(CvSession &session, QString title, QString text)
{
    ErrorDialogRequest notice;
    notice.title = std::move(title);
    notice.description = std::move(text);
    co_await session.prompts().showError(std::move(notice));
}

// The rows of an answer read as user records; rows that are no record are left out.
qsizetype userRowCount(const QJsonValue &body)
{
    return recordsFromRows<UsersStruct>(body).size();
}

} // namespace

// An absent e-mail becomes the empty text. The initial e-mail must be stored before the
// controllers are made, since the e-mail controller starts from it.
RegisterModel::RegisterModel(CvSession &session, std::optional<QString> email, QObject *parent)
    : CorvaneModel(parent), m_session(session), m_initialEmail(email.value_or(QString()))
{
    makeControllers();
}

RegisterModel::~RegisterModel() = default;

std::optional<QString> RegisterModel::emailAddressRule(const QString &text)
{
    return LoginModel::emailAddressTextControllerValidator(text);
}

// The empty text is tested first so that it gets the "required" message rather than the length
// one. Five characters are refused and six pass. QString counts UTF-16 units, so a character
// outside the basic plane, such as an emoji, counts as two.
std::optional<QString> RegisterModel::passwordRule(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("Campo requerido");
    if (text.size() < 6)
        return QStringLiteral("Se requiere un mínimo de 6 caracteres.");
    return std::nullopt;
}

// The e-mail field alone starts with a value; the other seven start empty. Runs once, from the
// constructor, before the page binds its fields to these pointers.
void RegisterModel::makeControllers()
{
    emailAddressTextController = new FormFieldController<QString>(m_initialEmail, this);
    dniTextController = new FormFieldController<QString>(QString(), this);
    phoneNumberTextController = new FormFieldController<QString>(QString(), this);
    nameTextController = new FormFieldController<QString>(QString(), this);
    surnameTextController = new FormFieldController<QString>(QString(), this);
    passwordTextController1 = new FormFieldController<QString>(QString(), this);
    passwordTextController2 = new FormFieldController<QString>(QString(), this);
    companyNameTextController = new FormFieldController<QString>(QString(), this);
}

QList<FormFieldController<QString> *> RegisterModel::textControllers() const
{
    QList<FormFieldController<QString> *> controllers{emailAddressTextController, dniTextController,
                                                      phoneNumberTextController,  nameTextController,
                                                      surnameTextController,      passwordTextController1,
                                                      passwordTextController2,    companyNameTextController};
    controllers.removeAll(nullptr);
    return controllers;
}

// One search serves e-mail, phone number and identity number alike. The answer is Taken as soon as
// one row reads as a user record, and Free when none does. The value is passed by copy because the
// search suspends, and the callers check by themselves that the model still exists afterwards.
QCoro::Task<RegisterModel::Availability> RegisterModel::validateFields(QString value)
{
    CvSession &session = m_session;
    // The session is guarded rather than the model, because after the wait this method uses only
    // the local session reference and no member.
    const QPointer<CvSession> alive(&session);
    GetUserSearchCall::Args search;
    search.search = value;
    const ApiCallResponse response =
        co_await UserAndClientsGroup::getUserSearchCall.call(session.api(), search);
    if (!alive)
        co_return Availability::Failed;
    // A failed search must stay distinct from an empty result; read as no rows, it would report
    // the value as Free and let the registration go on.
    if (!response.succeeded()) {
        co_await checkApiError(session, response);
        co_return Availability::Failed;
    }
    co_return userRowCount(response.jsonBody) > 0 ? Availability::Taken : Availability::Free;
}

// The steps run in a fixed order: field rule, availability, invitation lookup, prefill. Each
// failure ends in Stay, so Continue means that the e-mail is free and the lookup was answered,
// with or without an invitation in it.
QCoro::Task<RegisterModel::EmailPageOutcome> RegisterModel::continueFromEmailPage()
{
    QPointer<RegisterModel> self(this);
    CvSession &session = m_session;
    const QString email = emailAddressTextController->value();
    // A validator gives the message to show, or none, so a value here means the e-mail is refused.
    if (emailAddressTextControllerValidator(email))
        co_return EmailPageOutcome::Stay;

    const Availability availability = co_await validateFields(email);
    if (!self)
        co_return EmailPageOutcome::Stay;
    emailCheck = availability;
    if (availability == Availability::Failed)
        co_return EmailPageOutcome::Stay;
    if (availability == Availability::Taken) {
        co_await showNotice(
            session, QStringLiteral("Email en uso"),
            QStringLiteral("El correo electrónico ingresado ya está en uso. Por favor, inicia sesión."));
        co_return EmailPageOutcome::EmailInUse;
    }

    GetInvitedUserInformationCall::Args lookup;
    lookup.invitedUserEmail = email;
    const ApiCallResponse answer =
        co_await UserAndClientsGroup::getInvitedUserInformationCall.call(session.api(), lookup);
    if (!self)
        co_return EmailPageOutcome::Stay;
    // Kept even when the lookup failed. Both invitation() and the card text read this answer
    // later, so it is replaced as a whole by each new lookup.
    invitedUserInformation = answer;
    if (!answer.succeeded()) {
        co_await checkApiError(session, answer);
        co_return EmailPageOutcome::Stay;
    }

    // The personal data the inviter typed fills page 2.
    if (const std::optional<InvitedUsersStruct> invited = invitation()) {
        phoneNumberTextController->setValue(invited->invitedUserPhoneNumber());
        dniTextController->setValue(invited->invitedUserNationalIdentityNumber());
        nameTextController->setValue(invited->invitedUserName());
        surnameTextController->setValue(invited->invitedUserSurname());
        // Set here and cleared on the way back to page 1, so a second e-mail that has no
        // invitation starts from false.
        isInvited = true;
    }

    ClickUpLogArgs log;
    log.message = email;
    // Not awaited, so a slow or failing log entry neither holds back page 2 nor changes the
    // outcome.
    sendWithoutWaiting(clickUpLog(session, QStringLiteral("Creación de cuenta en proceso..."), log));
    co_return EmailPageOutcome::Continue;
}

// Each validator returns none for a good value, hence the negations. Equality of the two passwords
// and the presence of a birth date are not covered; continueFromPersonalDataPage tests those.
// createAccount calls this again before it sends anything.
bool RegisterModel::personalDataPasses() const
{
    return !dniTextControllerValidator(dniTextController->value()) &&
           !phoneNumberTextControllerValidator(phoneNumberTextController->value()) &&
           !nameTextControllerValidator(nameTextController->value()) &&
           !surnameTextControllerValidator(surnameTextController->value()) &&
           !passwordTextController1Validator(passwordTextController1->value()) &&
           !passwordTextController2Validator(passwordTextController2->value());
}

// The checks that need no request come first. The phone number is then searched before the
// identity number, one after the other, so the first one that fails or is taken ends the sequence
// and at most one of the two notices appears per press.
QCoro::Task<bool> RegisterModel::continueFromPersonalDataPage()
{
    QPointer<RegisterModel> self(this);
    CvSession &session = m_session;
    if (!datePicked || !personalDataPasses())
        co_return false;
    if (passwordTextController1->value() != passwordTextController2->value()) {
        co_await showNotice(session, QStringLiteral("Las contraseñas no coinciden"),
                            QStringLiteral("Revise sus contraseñas y vuelva a intentarlo."));
        co_return false;
    }

    // Read before the first search suspends, so that the number checked later is the one that
    // stood in the field at the press.
    const QString dni = dniTextController->value();
    const Availability phone = co_await validateFields(phoneNumberTextController->value());
    if (!self)
        co_return false;
    phoneCheck = phone;
    if (phone == Availability::Failed)
        co_return false;
    if (phone == Availability::Taken) {
        co_await showNotice(
            session, QStringLiteral("Número de teléfono en uso"),
            QStringLiteral("El número ingresado ya está asociado a otro usuario en nuestro sistema."));
        co_return false;
    }

    const Availability nationalId = co_await validateFields(dni);
    if (!self)
        co_return false;
    dniCheck = nationalId;
    if (nationalId == Availability::Failed)
        co_return false;
    if (nationalId == Availability::Taken) {
        co_await showNotice(session, QStringLiteral("Número de identificación nacional en uso"),
                            QStringLiteral("El número de identificación nacional ingresado ya está asociado "
                                           "a otro usuario en nuestro sistema."));
        co_return false;
    }
    co_return true;
}

// The flag is cleared before the fields because emptying the name notifies the page, whose refresh
// reads the flag to choose between the invited and the business texts.
void RegisterModel::backToEmailPage()
{
    isInvited = false;
    pageIndex = EmailPage;
    for (FormFieldController<QString> *field :
         {nameTextController, surnameTextController, phoneNumberTextController, passwordTextController1,
          passwordTextController2, dniTextController, companyNameTextController})
        field->setValue(QString());
}

bool RegisterModel::hasUnsentInformation() const
{
    // The national identity number and the birth date do not count.
    for (const FormFieldController<QString> *field :
         {emailAddressTextController, phoneNumberTextController, nameTextController, surnameTextController,
          passwordTextController1, passwordTextController2, companyNameTextController}) {
        // The text is not trimmed, so a single space already counts as typed data.
        if (!field->value().isEmpty())
            return true;
    }
    return false;
}

QCoro::Task<bool> RegisterModel::confirmNavigateLogin()
{
    if (!hasUnsentInformation())
        co_return true;
    co_return co_await m_session.prompts().confirm(
        QStringLiteral("Hay información sin enviar"),
        QStringLiteral("¿Quieres volver al menú de ingreso de todos modos?"));
}

// Parsed again from the kept answer at each call. The answer survives the return to page 1, so a
// record here does not mean that the current registration is invited; isInvited decides that.
std::optional<InvitedUsersStruct> RegisterModel::invitation() const
{
    return firstRecordOf<InvitedUsersStruct>(invitedUserInformation.jsonBody);
}

QString RegisterModel::invitationCardText() const
{
    const std::optional<QJsonObject> row = ApiAnswer::firstRow(invitedUserInformation.jsonBody);
    if (!row)
        return QString();
    return invitationText(*row);
}

QString RegisterModel::birthDateText(const std::optional<QDate> &day)
{
    // No day and an invalid day both give the empty text. A valid day becomes a moment in UTC,
    // whose date can differ from the chosen one: midnight of 15 May is 03:00 of 15 May in UTC at
    // an offset of -3 hours, but 22:00 of 14 May at +2.
    if (!day || !day->isValid())
        return QString();
    // The day's first local moment: midnight, or the first moment after a clock change that
    // skips midnight.
    return toBackendUtcText(day->startOfDay());
}

QString RegisterModel::birthDateLabel() const
{
    return QStringLiteral("Fecha de nacimiento: ") +
           (datePicked
                ? dateTimeFormat(QStringLiteral("d/M/y"), datePicked->startOfDay(), QStringLiteral("es"))
                : QStringLiteral("Seleccione una fecha"));
}

// Makes the account in up to three steps: sign-up, profile, sign-in. The first two are skipped
// when m_createdAccount shows that an earlier press completed them for the same e-mail and
// password.
QCoro::Task<bool> RegisterModel::createAccount()
{
    // The sequence goes on with the session when the page closes meanwhile; only the answers it
    // keeps for the page need the model.
    QPointer<RegisterModel> self(this);
    CvSession &session = m_session;
    const QPointer<CvSession> alive(&session);
    // Everything the requests need is copied before the first wait, since the page may close and
    // take the controllers, the date and the invitation with it.
    const QString email = emailAddressTextController->value();
    const QString password = passwordTextController1->value();
    const QString phoneNumber = phoneNumberTextController->value();
    const QString userName = nameTextController->value();
    const QString userSurname = surnameTextController->value();
    const QString companyName = companyNameTextController->value();
    const QString nationalIdentityNumber = dniTextController->value();
    const QString birthDate = birthDateText(datePicked);
    const bool invited = isInvited;
    const std::optional<InvitedUsersStruct> invitedUser = invitation();
    const QString invitedUserId = invitedUser ? invitedUser->invitedUserId() : QString();
    // The business name is demanded from people without an invitation only; an invited person
    // never sees its field.
    if (emailAddressTextControllerValidator(email) || !personalDataPasses() ||
        (!invited && companyNameTextControllerValidator(companyName)))
        co_return false;

    // An account made by an earlier press with the same e-mail and password is taken up where
    // that press stopped: the authentication service would refuse a second sign-up of it.
    CreatedAccount account;
    // Both values must match. After a press that signed up but failed on the profile, the same
    // pair goes straight to the profile step, while a changed password or e-mail starts with a new
    // sign-up.
    if (m_createdAccount && m_createdAccount->email == email && m_createdAccount->password == password) {
        account = *m_createdAccount;
    } else {
        SignUpCall::Args credentials;
        credentials.email = email;
        credentials.password = password;
        const ApiCallResponse signUp =
            co_await AuthenticationGroup::signUpCall.call(session.api(), credentials);
        if (!alive)
            co_return false;
        if (!signUp.succeeded()) {
            co_await checkApiError(session, signUp);
            co_return false;
        }
        // An answer that does not read as a login record is replaced by a default one, so the user
        // id and token are then taken from that.
        const LoginStruct answer = recordOf<LoginStruct>(signUp.jsonBody).value_or(LoginStruct());
        account.email = email;
        account.password = password;
        account.userId = answer.user().id();
        account.accessToken = answer.accessToken();
        // Remembered right after sign-up, before the profile request can fail, because this is
        // what lets the next press skip the sign-up. With the page closed nothing is left to
        // press, and the local copy carries the sequence on.
        if (self)
            m_createdAccount = account;
    }

    if (!account.profileCreated) {
        // The profile is made with the new account's session, whose user the backend takes
        // from the token.
        ApiCallResponse created;
        // An invitation leads to a profile tied to the invitation's id. Without one, the request
        // also carries the business name to set up and the e-mail.
        if (invited) {
            PostAddUserFromInvitedUserCall::Args profile;
            profile.supabaseAccessToken = account.accessToken;
            profile.invitedUserId = invitedUserId;
            profile.userId = account.userId;
            profile.phoneNumber = phoneNumber;
            profile.userName = userName;
            profile.userSurname = userSurname;
            profile.birthDate = birthDate;
            profile.nationalIdentityNumber = nationalIdentityNumber;
            created =
                co_await UserAndClientsGroup::postAddUserFromInvitedUserCall.call(session.api(), profile);
        } else {
            PostInitialSetupFunctionCall::Args setup;
            setup.supabaseAccessToken = account.accessToken;
            setup.email = email;
            setup.phoneNumber = phoneNumber;
            setup.userName = userName;
            setup.surname = userSurname;
            setup.companyName = companyName;
            setup.userId = account.userId;
            setup.birthDate = birthDate;
            setup.nationalIdentityNumber = nationalIdentityNumber;
            created = co_await CompanySettingsGroup::postInitialSetupFunctionCall.call(session.api(), setup);
        }
        if (!alive)
            co_return false;
        if (!created.succeeded()) {
            co_await checkApiError(session, created);
            if (!alive)
                co_return false;
            // The account already exists in the authentication service at this point but has no
            // profile, so the report carries its user id. The remembered account stays, with
            // profileCreated still false, and another press repeats only this step.
            const QString report =
                (invited
                     ? QStringLiteral("El usuario debe ser eliminado porque no pudo ser invitado. USER ID: ")
                     : QStringLiteral("El usuario debe ser eliminado porque no se pudo crear su empresa. "
                                      "USER ID: ")) +
                account.userId;
            co_await criticalError(session, report, true,
                                   QStringLiteral("Hubo un problema al crear la cuenta."));
            co_return false;
        }
        // Stored again before the sign-in: should that fail, the next press skips both sign-up and
        // profile and tries just the sign-in.
        account.profileCreated = true;
        if (self)
            m_createdAccount = account;

        ClickUpLogArgs log;
        log.userID = account.userId;
        sendWithoutWaiting(clickUpLog(session, QStringLiteral("Se creó una cuenta"), log));
    }

    // The sign-in, without the new-sign-in e-mail; the stored record's e-mail is the profile's.
    const LoginModel::Authentication authentication =
        co_await LoginModel::authenticate(session, email, password, LoginModel::RecordEmail::FromProfile);
    if (!alive || !authentication.signedIn)
        co_return false;
    // Once signed in there is nothing left to resume, and the record with its password and token
    // is dropped.
    if (self)
        m_createdAccount.reset();
    // The roles need the token and user id of this sign-in, not those kept from the sign-up, and
    // they are awaited so that the page navigates only afterwards.
    co_await getUserRoles(session, authentication.accessToken, authentication.userId);
    co_return true;
}
