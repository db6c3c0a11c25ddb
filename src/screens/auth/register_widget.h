#pragma once

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class CorvaneTextField;
class CvSession;
class QLabel;
class QScrollArea;
class RegisterModel;
class SignedOutPhotoPanel;
class WarningCardWidget;
template <typename Model> class ModelHolder;

// The registration page: three pages of a form, turned only by their buttons. Page 1 takes the
// e-mail and looks up an invitation for it, page 2 the personal data and the password, page 3
// the business name (or, for an invited person, only the button) and creates the account, after
// which the home page opens. Every page links back to the sign-in page.
class RegisterWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RegisterWidget)

public:
    explicit RegisterWidget(CvSession &session, std::optional<QString> email = std::nullopt,
                            QWidget *parent = nullptr);
    ~RegisterWidget() override;

    // Below this window width the photograph beside the form is left out.
    static constexpr int photoMinimumWidth = 767;
    // The width of the form column.
    static constexpr int formWidth = 400;

    const std::optional<QString> &email() const { return m_email; }
    RegisterModel *model() const;
    // The page of the form in view: RegisterModel::Page.
    int currentPage() const;

    // What the buttons and the link run.
    QCoro::Task<> continueFromEmailPage();
    QCoro::Task<> continueFromPersonalDataPage();
    QCoro::Task<> createAccount();
    QCoro::Task<> pickBirthDate();
    QCoro::Task<> navigateLogin();
    void backToEmailPage();
    void backToPersonalDataPage();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildEmailPage();
    QWidget *buildPersonalDataPage();
    QWidget *buildLastStepPage();
    // "Volver al menú Ingresar", which leaves for the sign-in page.
    QWidget *linkLine(QWidget *parent);
    // Redraws what depends on the model: the invitation card, the last page's title and form,
    // the birth date, the photograph.
    void refresh();
    // Shows a page, sliding it in over 300 ms.
    void turnTo(int page);
    // Puts the keyboard in the first field of the page in view (the last step of an invited
    // person has none: its button), so that the person types on at once.
    void focusFirstField();
    // Keeps the page box as tall as its wrapped texts need, so that a low window scrolls the
    // form rather than squeezing it.
    void fitColumn();
    QCoro::Task<> openHelp();
    void goToLogin(const std::optional<QString> &email);

    CvSession &m_session;
    std::optional<QString> m_email;
    std::unique_ptr<ModelHolder<RegisterModel>> m_model;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_column = nullptr;
    // The three pages, one shown at a time, in the box they turn in.
    QWidget *m_pageBox = nullptr;
    QList<QWidget *> m_pages;
    SignedOutPhotoPanel *m_photo = nullptr;
    QList<QWidget *> m_linkLines;

    CorvaneTextField *m_emailField = nullptr;

    WarningCardWidget *m_invitationCard = nullptr;
    QLabel *m_invitationNote = nullptr;
    QLabel *m_welcomeLine = nullptr;
    CorvaneTextField *m_dniField = nullptr;
    CorvaneTextField *m_phoneField = nullptr;
    CorvaneTextField *m_nameField = nullptr;
    CorvaneTextField *m_surnameField = nullptr;
    QLabel *m_birthDate = nullptr;
    CorvaneTextField *m_passwordField = nullptr;
    CorvaneTextField *m_confirmationField = nullptr;

    QLabel *m_lastStepTitle = nullptr;
    QWidget *m_invitedStep = nullptr;
    QWidget *m_createAccountButton = nullptr;
    QWidget *m_businessStep = nullptr;
    CorvaneTextField *m_companyField = nullptr;
    bool m_arrived = false;
};
