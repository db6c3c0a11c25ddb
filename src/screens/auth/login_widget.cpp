/*
 * Builds the sign-in page and connects its fields, button and links to a LoginModel. What the user
 * types goes into the model's controllers, so the button needs to pass no text: signIn() validates
 * the fields, waits for the model and then navigates. refresh() copies the model's password
 * visibility back to the field and fits the photograph to the width. The page can be deleted
 * during a wait, so the coroutines hold a QPointer to it and test that before using members again.
 */
#include "screens/auth/login_widget.h"

#include "actions/cache_actions.h"
#include "backend/app_settings.h"
#include "backend/schema/util/text_bounds.h"
#include "kit/activation_keys.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_modal_overlay.h"
#include "kit/nav/transition_info.h"
#include "kit/router/cv_router.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/ui_util/named_image.h"
#include "screens/auth/login_model.h"
#include "screens/auth/signed_out_photo_panel.h"
#include "session/cv_session.h"
#include "session/route_names.h"
#include "ui/help/shell_dialogs.h"
#include "ui/shared/styled_text.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Shared by the fields, the buttons and the register link, so that their edges line up in one
// column.
constexpr int kFieldWidth = 370;
} // namespace

// Members are initialised in the order of their declaration. m_email is declared before m_model,
// so it already holds the moved text when the model reads it; swapping the two declarations would
// hand the model an unset value.
LoginWidget::LoginWidget(CvSession &session, std::optional<QString> email, QWidget *parent)
    : QWidget(parent), m_session(session), m_email(std::move(email)), m_model(this, nullptr, session, m_email)
{
    setObjectName(QStringLiteral("LoginWidget"));
    // A plain QWidget subclass does not paint a style sheet background unless this attribute is
    // set.
    setAttribute(Qt::WA_StyledBackground);
    appStyle::setSurface(this, appStyle::Surface::secondaryBackground);
    const QColor background = CorvaneTheme::of(this).secondaryBackground();
    const QColor primaryText = CorvaneTheme::of(this).primaryText();
    const QColor secondaryText = CorvaneTheme::of(this).secondaryText();
    const QColor primary = CorvaneTheme::of(this).primary();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Made in the scroll area's viewport, where it stays.
    auto *form = new QWidget(scroll->viewport());
    form->setObjectName(QStringLiteral("loginForm"));
    scroll->setWidget(form);
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);

    auto *logo = new QLabel(form);
    logo->setObjectName(QStringLiteral("brand"));
    const QPixmap logoImage =
        readNamedPixmap(QCoreApplication::applicationDirPath() +
                        QStringLiteral("/assets/images/velmora-high-resolution-logo-transparent.png"));
    // Without a readable image the label shows the name as text, so the top of the form is not
    // left blank.
    if (!logoImage.isNull())
        logo->setPixmap(logoImage.scaledToHeight(50, Qt::SmoothTransformation));
    else
        logo->setText(QStringLiteral("Velmora"));
    column->addWidget(logo, 0, Qt::AlignLeft);
    // This stretch and the one after the form share the spare height, which centres the form
    // between the logo and the version line.
    column->addStretch(1);

    auto *inner = new QVBoxLayout;
    inner->setSpacing(8);
    auto *title = new QLabel(QStringLiteral("Iniciar sesión"), form);
    appStyle::setText(title, appStyle::Text::headlineLarge);
    auto *subtitle = new QLabel(QStringLiteral("Ingrese sus datos para acceder a su cuenta"), form);
    subtitle->setWordWrap(true);
    appStyle::setText(subtitle, appStyle::Text::bodyMedium, appStyle::Tone::secondaryText);
    inner->addWidget(title);
    inner->addWidget(subtitle);
    inner->addSpacing(24);

    LoginModel *model = m_model.get();
    CorvaneTextField::Options emailLook;
    emailLook.label = QStringLiteral("Email");
    emailLook.mode = CorvaneTextField::Mode::Email;
    emailLook.validator = LoginModel::emailAddressTextControllerValidator;
    emailLook.bound = textBounds::of(textBounds::accounts, "email");
    // The field gets the address of the model's controller. The model must therefore outlive the
    // field's use of it.
    m_emailField = new CorvaneTextField(&model->emailAddressTextController, emailLook, form);
    m_emailField->setObjectName(QStringLiteral("emailAddressField"));
    m_emailField->setFixedWidth(kFieldWidth);
    inner->addWidget(m_emailField);
    inner->addSpacing(8);

    CorvaneTextField::Options passwordLook;
    passwordLook.label = QStringLiteral("Contraseña");
    passwordLook.mode = CorvaneTextField::Mode::Password;
    passwordLook.validator = LoginModel::passwordTextControllerValidator;
    passwordLook.passwordVisible = model->passwordVisibility;
    passwordLook.bound = textBounds::of(textBounds::accounts, "password");
    m_passwordField = new CorvaneTextField(&model->passwordTextController, passwordLook, form);
    m_passwordField->setObjectName(QStringLiteral("passwordField"));
    m_passwordField->setFixedWidth(kFieldWidth);
    // Keeps the model in step with the field's eye button. Without it, the next refresh() would
    // set the field back to the old visibility.
    connect(m_passwordField->visibilityAction(), &QAction::triggered, this,
            [this] { m_model->passwordVisibility = m_passwordField->isPasswordVisible(); });
    inner->addWidget(m_passwordField);
    inner->addSpacing(20);

    // Enter in the e-mail field moves on; Enter in the password field does nothing.
    m_emailField->setNext(m_passwordField);

    CvButtonOptions mainLook;
    mainLook.textStyle = CorvaneTheme::of(this).titleSmall();
    mainLook.height = 44;
    mainLook.width = kFieldWidth;
    mainLook.role = appStyle::ButtonRole::filled;
    mainLook.borderRadius = 8;
    m_signInButton = new CvButtonWidget(
        QStringLiteral("Ingresar"), std::nullopt, [this] { return signIn(); }, mainLook, form);
    m_signInButton->setObjectName(QStringLiteral("signInButton"));
    inner->addWidget(m_signInButton);
    inner->addSpacing(16);

    auto *registerLink = m_registerLink = new QLabel(form);
    registerLink->setObjectName(QStringLiteral("registerLink"));
    registerLink->setText(QStringLiteral("<span style='color:%1'>¿No tienes una cuenta? </span>"
                                         "<span style='color:%2; font-weight:600'>Regístrate</span>")
                              .arg(primaryText.name(), primary.name()));
    registerLink->setCursor(Qt::PointingHandCursor);
    // A stop of the keyboard like a button, with its ring.
    registerLink->setFocusPolicy(Qt::StrongFocus);
    registerLink->setAccessibleName(QStringLiteral("Regístrate"));
    appStyle::setRow(registerLink, appStyle::Row::plain);
    registerLink->setFixedWidth(kFieldWidth);
    registerLink->setAlignment(Qt::AlignCenter);
    // A QLabel with no link in its text has no click signal, so eventFilter() picks the presses
    // and keys out of its events.
    registerLink->installEventFilter(this);
    inner->addWidget(registerLink);
    inner->addSpacing(8);

    CvButtonOptions helpLook;
    helpLook.textStyle = styledText(CorvaneTheme::of(this).bodyMedium(), secondaryText);
    helpLook.height = 40;
    helpLook.width = kFieldWidth;
    helpLook.color = background;
    auto *help = new CvButtonWidget(
        QStringLiteral("¿Necesitas ayuda?"),
        CvIcon::fromGlyph(QStringLiteral("help_outline"), 20, secondaryText),
        [this]() -> QCoro::Task<> { return openHelp(); }, helpLook, form);
    help->setObjectName(QStringLiteral("helpButton"));
    inner->addWidget(help);

    auto *centred = new QHBoxLayout;
    // Equal stretches on both sides keep the fixed-width column in the middle of a wider page.
    centred->addStretch(1);
    centred->addLayout(inner);
    centred->addStretch(1);
    column->addLayout(centred);
    column->addStretch(1);

    auto *version = new QLabel(QStringLiteral("Versión ") + QString::fromLatin1(kAppVersion), form);
    version->setObjectName(QStringLiteral("versionLabel"));
    appStyle::setText(version, appStyle::Text::labelSmall, appStyle::Tone::secondaryText);
    column->addWidget(version, 0, Qt::AlignHCenter);

    m_photo = new SignedOutPhotoPanel(this);
    // The stretch factors share the width 8 to 6: a page 1400 wide gives the form 800 and the
    // photograph 600. When the photograph is hidden, the form takes the whole row.
    row->addWidget(scroll, 8);
    row->addWidget(m_photo, 6);
    // Has to come after the password field and the photograph are made, since it uses both
    // pointers.
    refresh();
}

LoginWidget::~LoginWidget() = default;

void LoginWidget::refresh()
{
    // The model is the source here, so a change of visibility made elsewhere in the model reaches
    // the field through this call.
    m_passwordField->setPasswordVisible(m_model->passwordVisibility);
    m_photo->setVisible(width() >= photoMinimumWidth);
}

bool LoginWidget::validateForm()
{
    return CorvaneTextField::validateAll({m_emailField, m_passwordField});
}

QCoro::Task<> LoginWidget::signIn()
{
    // The model's sign-in may go on after this page is deleted. The pointer is then null and the
    // coroutine ends without touching the page.
    QPointer<LoginWidget> self(this);
    // Run before the model's own check because this one shows the messages in the fields; the
    // model just returns false.
    if (!validateForm())
        co_return;
    const bool signedIn = co_await m_model->signIn();
    if (!self)
        co_return;
    // A role chosen in the selection card has opened the home page already and taken this
    // page off the stack.
    CvRouter *router = CvRouter::of(this);
    // The last argument is true only when there is a router and it still holds this page. The &&
    // keeps a null router from being dereferenced.
    if (signedIn)
        goNamedAuth(router, routeNames::home, router && router->holds(this));
    // Tested again because navigating may have deleted the page. After a failed sign-in the page
    // is still here and is brought up to date.
    if (self)
        refresh();
}

void LoginWidget::openRegister()
{
    // The registration page slides in from the left.
    const TransitionInfo slide{TransitionType::LeftToRight, kAuthPageSlideDuration};
    // Without a router the press does nothing. The slide travels as a QVariant in the map of
    // extras, under the transition key.
    if (auto *router = CvRouter::of(this))
        router->pushNamed(routeNames::registration, {},
                          {{QLatin1String(kTransitionInfoKey), QVariant::fromValue(slide)}});
}

QCoro::Task<> LoginWidget::openHelp()
{
    // The sheet can stay open for long, and the page may be gone by the time it closes.
    QPointer<LoginWidget> self(this);
    co_await showHelpCenterSheet(this, m_session);
    if (self)
        self->refresh();
}

bool LoginWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The link reacts to a press anywhere on its line, and to Enter and Space when Tab is on it.
    if (watched == m_registerLink &&
        (event->type() == QEvent::MouseButtonRelease ||
         (event->type() == QEvent::KeyPress && isActivationKey(*static_cast<QKeyEvent *>(event))))) {
        // The event type is tested before the cast, as only a key press may be read as a
        // QKeyEvent. Returning true ends the handling, so the label does not see the event as
        // well.
        openRegister();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void LoginWidget::mousePressEvent(QMouseEvent *event)
{
    // A press that no child has taken arrives here and drops the keyboard focus, so a click on the
    // empty background leaves the field.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    QWidget::mousePressEvent(event);
}

void LoginWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The limit itself counts as wide enough: at 767 the photograph shows, at 766 it is hidden.
    m_photo->setVisible(width() >= photoMinimumWidth);
}

void LoginWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The page opens on its first field, so that the e-mail can be typed at once, unless a view
    // drawn over the window holds the keyboard.
    for (QWidget *held = QApplication::focusWidget(); held; held = held->parentWidget()) {
        // The loop climbs from the focused widget through its parents. Meeting this page means
        // that the focus is already inside it, so a field in use is not robbed of it when the page
        // is shown again.
        if (held == this)
            return;
        // Only a visible overlay counts. Focus held by some other widget outside the page does not
        // stop the e-mail field from taking it.
        if (qobject_cast<CvModalOverlay *>(held) && held->isVisible())
            return;
    }
    m_emailField->setFocus(Qt::OtherFocusReason);
}
