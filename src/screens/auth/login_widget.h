#pragma once

#include "kit/model/corvane_model.h"
#include "screens/auth/login_model.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class CvSession;
class CvButtonWidget;
class CorvaneTextField;
class QLabel;
class SignedOutPhotoPanel;

// The sign-in page: e-mail and password, and "Ingresar", which signs the user in, loads the
// roles and opens the home page.
class LoginWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginWidget)

public:
    explicit LoginWidget(CvSession &session, std::optional<QString> email = std::nullopt,
                         QWidget *parent = nullptr);
    ~LoginWidget() override;

    // Below this window width the photograph beside the form is left out.
    static constexpr int photoMinimumWidth = 767;

    const std::optional<QString> &email() const { return m_email; }
    LoginModel *model() const { return m_model.get(); }
    CorvaneTextField *emailField() const { return m_emailField; }
    CorvaneTextField *passwordField() const { return m_passwordField; }

    // Validates the form and shows each field's message; true when both fields pass.
    bool validateForm();
    // The whole sign-in, as "Ingresar" runs it.
    QCoro::Task<> signIn();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    CvSession &m_session;
    void refresh();
    void openRegister();
    // The help centre in a bottom sheet; the page redraws once it closes.
    QCoro::Task<> openHelp();

    std::optional<QString> m_email;
    ModelHolder<LoginModel> m_model;
    CorvaneTextField *m_emailField;
    CorvaneTextField *m_passwordField;
    QLabel *m_registerLink;
    CvButtonWidget *m_signInButton;
    SignedOutPhotoPanel *m_photo;
};
