#pragma once

#include "backend/api_requests/api_call_response.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class CvSession;

// The sign-in page's form state, the sign-in sequence and the answers of its three requests,
// kept until the page closes. The sequence runs without the page: it asks through the session's
// prompts, and the page only validates the form before and navigates after.
class LoginModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginModel)

public:
    // `email` is the route's e-mail, the initial text of the e-mail field.
    explicit LoginModel(CvSession &session, std::optional<QString> email = std::nullopt,
                        QObject *parent = nullptr)
        : CorvaneModel(parent), emailAddressTextController(email.value_or(QString())),
          passwordTextController(QString()), m_session(session)
    {
    }

    // The sign-in e-mail rule, shared with the registration form: required, and the whole text
    // (no trimming) must be an address in the general RFC 5322 form.
    static std::optional<QString> emailAddressTextControllerValidator(const QString &text);
    // The sign-in password is only required; there is no minimum length here.
    static std::optional<QString> passwordTextControllerValidator(const QString &text);
    static bool isEmailAddress(const QString &text);

    // The form's two fields.
    FormFieldController<QString> emailAddressTextController;
    FormFieldController<QString> passwordTextController;
    bool passwordVisibility = false;

    // The sign-in with the form's e-mail and password, as typed (signIn() reads them from the
    // fields' controllers; each rule is checked again first): the tokens, the user's record,
    // the stored sign-in state, the new-sign-in e-mail and the roles (which may ask the user to
    // choose one). True once the user is signed in, whatever the e-mail and the roles gave: the
    // page then opens the home page. False when the sign-in or the user read failed (after
    // their error dialog closed); nothing is stored then and nothing more is sent.
    QCoro::Task<bool> signIn(QString email, QString password);
    QCoro::Task<bool> signIn();

    // What the first steps of a sign-in leave: whether the user is now signed in, the two
    // answers, and the new session's token and user id.
    struct Authentication {
        bool signedIn = false;
        ApiCallResponse signInResponse;
        ApiCallResponse userResponse;
        QString accessToken;
        QString userId;
    };
    // Where the stored user record takes its e-mail from: the sign-in answer (a sign-in), or
    // the user's profile row (the sign-in that closes a registration).
    enum class RecordEmail { FromSignIn, FromProfile };
    // Those first steps, shared with account creation: the tokens from the authentication
    // service, the user's record read with the new token, then the sign-in state stored.
    static QCoro::Task<Authentication> authenticate(CvSession &session, QString email, QString password,
                                                    RecordEmail recordEmail = RecordEmail::FromSignIn);
    // The new-sign-in e-mail to the signed-in user, stamped with the present local time. Its
    // failure is shown through the error check and stops nothing.
    static QCoro::Task<ApiCallResponse> sendNewSignInEmail(CvSession &session);

private:
    CvSession &m_session;
};
