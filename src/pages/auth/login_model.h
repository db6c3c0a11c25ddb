#pragma once

#include "backend/api_requests/api_call_response.h"
#include "corvane/model/corvane_model.h"

#include <QString>

#include <optional>

// The sign-in page's form state and the answers of its three requests, kept until the page
// closes.
class LoginModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginModel)

public:
    explicit LoginModel(QObject *parent = nullptr) : CorvaneModel(parent) {}

    // The sign-in e-mail rule, shared with the registration form: required, and the whole text
    // (no trimming) must be an address in the general RFC 5322 form.
    static std::optional<QString> emailAddressTextControllerValidator(const QString &text);
    // The sign-in password is only required; there is no minimum length here.
    static std::optional<QString> passwordTextControllerValidator(const QString &text);
    static bool isEmailAddress(const QString &text);

    bool passwordVisibility = false;
    ApiCallResponse signInResponse;
    ApiCallResponse userResponse;
    ApiCallResponse newLoginEmailResponse;

protected:
    void initState(QWidget *) override {}
    void dispose() override {}
};
