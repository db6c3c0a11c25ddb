#pragma once

#include "backend/api_requests/api_call_response.h"
#include "backend/schema/structs/invited_users_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"
#include "kit/model/validators.h"

#include <QCoroTask>
#include <QDate>
#include <QString>

#include <optional>

class CvSession;

// The registration form of three pages (e-mail; personal data; the business or the invitation)
// and the sequences behind their buttons: the availability checks, the invitation lookup and
// its prefill, the return to the sign-in page, and the creation of the account with the
// closing sign-in. Dialogs go through the session's prompts; the page validates each page's
// fields before it runs a sequence, turns the pages and navigates after it.
class RegisterModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RegisterModel)

public:
    // `email` is the route's e-mail, the initial text of the e-mail field.
    explicit RegisterModel(CvSession &session, std::optional<QString> email = std::nullopt,
                           QObject *parent = nullptr);
    ~RegisterModel() override;

    // The rules of the fields. Each gives the message shown under its field, or none.
    // The e-mail rule of the sign-in page: required, and the whole text an e-mail address.
    static std::optional<QString> emailAddressRule(const QString &text);
    // Required, and at least six characters.
    static std::optional<QString> passwordRule(const QString &text);

    // Each field's rule, given to the field and checked again before the page's sequence sends.
    static std::optional<QString> emailAddressTextControllerValidator(const QString &text)
    {
        return emailAddressRule(text);
    }
    static std::optional<QString> dniTextControllerValidator(const QString &text)
    {
        return requiredTextRule(text);
    }
    static std::optional<QString> phoneNumberTextControllerValidator(const QString &text)
    {
        return requiredTextRule(text);
    }
    static std::optional<QString> nameTextControllerValidator(const QString &text)
    {
        return requiredTextRule(text);
    }
    static std::optional<QString> surnameTextControllerValidator(const QString &text)
    {
        return requiredTextRule(text);
    }
    static std::optional<QString> passwordTextController1Validator(const QString &text)
    {
        return passwordRule(text);
    }
    static std::optional<QString> passwordTextController2Validator(const QString &text)
    {
        return passwordRule(text);
    }
    static std::optional<QString> companyNameTextControllerValidator(const QString &text)
    {
        return requiredTextRule(text);
    }

    // The three pages, in order.
    enum Page { EmailPage = 0, PersonalDataPage = 1, LastStepPage = 2 };

    // An invitation was found for the e-mail of page 1.
    bool isInvited = false;
    int pageIndex = EmailPage;

    FormFieldController<QString> *emailAddressTextController = nullptr;
    FormFieldController<QString> *dniTextController = nullptr;
    FormFieldController<QString> *phoneNumberTextController = nullptr;
    FormFieldController<QString> *nameTextController = nullptr;
    FormFieldController<QString> *surnameTextController = nullptr;
    FormFieldController<QString> *passwordTextController1 = nullptr;
    FormFieldController<QString> *passwordTextController2 = nullptr;
    FormFieldController<QString> *companyNameTextController = nullptr;
    // The chosen birth date, a calendar day.
    std::optional<QDate> datePicked;
    bool passwordVisibility1 = false;
    bool passwordVisibility2 = false;

    // Whether a value belongs to no user, to some user, or could not be checked (the error
    // dialog was shown then).
    enum class Availability { Free, Taken, Failed };
    std::optional<Availability> emailCheck;
    std::optional<Availability> phoneCheck;
    std::optional<Availability> dniCheck;

    // The invitation lookup of page 1, kept until the page closes: the later pages read the
    // invitation from it.
    ApiCallResponse invitedUserInformation;

    // The availability check of a value, as typed: whether it is any user's e-mail, phone
    // number or national identity number. A failed search goes through the error check.
    QCoro::Task<Availability> validateFields(QString value);

    // Page 1's "Continuar" once its field is valid: the e-mail's availability (an e-mail in use
    // is told in its dialog, after which the page leaves for the sign-in page), the invitation
    // lookup and its prefill, and the log entry of a registration under way.
    enum class EmailPageOutcome { Stay, EmailInUse, Continue };
    QCoro::Task<EmailPageOutcome> continueFromEmailPage();

    // Page 2's "Continuar" once its fields are valid: a birth date, equal passwords, and a
    // phone number and a national identity number of nobody else. True when page 3 may show.
    QCoro::Task<bool> continueFromPersonalDataPage();

    // Page 2's back button: no invitation any more, page 1, and the personal data, the
    // passwords and the business name emptied. The e-mail, the birth date and the kept
    // invitation answer stay.
    void backToEmailPage();

    // Whether leaving for the sign-in page would lose typed data: any text in the e-mail,
    // phone, first-name, surname, password, confirmation or business-name field.
    bool hasUnsentInformation() const;
    // Asks first when typed data would be lost. True when the page may leave.
    QCoro::Task<bool> confirmNavigateLogin();

    // The first row of the invitation answer; none when there is no row.
    std::optional<InvitedUsersStruct> invitation() const;
    // What the invitation card says: who invited the person, as what, where.
    QString invitationCardText() const;

    // The chosen day's local midnight in the backend's UTC form; the empty text without a day.
    static QString birthDateText(const std::optional<QDate> &day);
    // What the birth-date box reads: its caption, then the chosen day or the request to choose
    // one.
    QString birthDateLabel() const;

    // The last page's button once the business name (when asked) is valid: the account in the
    // authentication service, its profile (the invitation accepted, or a new company set up),
    // the log entry, and the sign-in with the new account, roles included. True when the user
    // is signed in; the page then opens the home page. A press after a failure that left the
    // account made goes on from the step that failed.
    QCoro::Task<bool> createAccount();

private:
    // The text controllers of the form, made once with the model.
    void makeControllers();
    // The rules of page 2's fields hold for what the controllers hold.
    bool personalDataPasses() const;

    // What a registration has made so far for an e-mail and password.
    struct CreatedAccount {
        QString email;
        QString password;
        QString userId;
        QString accessToken;
        bool profileCreated = false;
    };

    QList<FormFieldController<QString> *> textControllers() const;

    CvSession &m_session;
    QString m_initialEmail;
    std::optional<CreatedAccount> m_createdAccount;
};
