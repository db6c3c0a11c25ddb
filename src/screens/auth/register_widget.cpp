/*
 * Shows the sign-up form as three pages built once in a single box, of which one is visible at a
 * time, beside a photo that gives way in narrow windows. A button's handler validates the visible
 * fields, awaits the matching sequence of the model, makes sure the page still exists, and then
 * turns the page or leaves through the router. State lives in the model: refresh() copies it into
 * the labels, cards and alternative blocks, and has to run after the model changes. Turning a page
 * swaps the widgets first and then animates pictures of the two.
 */
#include "screens/auth/register_widget.h"

#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/schema/util/text_bounds.h"
#include "kit/activation_keys.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_date_picker.h"
#include "kit/cv_modal_overlay.h"
#include "kit/model/corvane_model.h"
#include "kit/nav/transition_info.h"
#include "kit/router/cv_router.h"
#include "kit/router/page_transition.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"
#include "kit/util/busy_action.h"
#include "screens/auth/register_model.h"
#include "screens/auth/signed_out_photo_panel.h"
#include "session/cv_session.h"
#include "session/route_names.h"
#include "ui/help/shell_dialogs.h"
#include "ui/shared/brand_widget.h"
#include "ui/shared/info_card_widget.h"
#include "ui/shared/styled_text.h"
#include "ui/shared/unsaved_input.h"
#include "ui/shared/warning_card_widget.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Plain text matters because some labels show what a person typed: a name such as "<b>Ana" must
// appear as it is, not as markup. Word wrap makes a label's height depend on its width, which
// fitColumn() has to take into account.
QLabel *textLabel(const QString &text, appStyle::Text style, appStyle::Tone tone, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    appStyle::setText(label, style, tone);
    return label;
}

// The full-width main button of a page: the label in white on the primary colour.
CvButtonOptions mainButtonLook(const QWidget *context)
{
    const CorvaneTheme &theme = CorvaneTheme::of(context);
    CvButtonOptions look = appStyle::filledButton(theme, theme.primary());
    look.height = 50;
    return look;
}

// The colours are copied into the options at the call, so a theme change needs a fresh look; the
// themeChanged handler calls this again for that reason.
CvButtonOptions helpButtonLook(const QWidget *context)
{
    const CorvaneTheme &theme = CorvaneTheme::of(context);
    CvButtonOptions look;
    look.textStyle = styledText(theme.bodyMedium(), theme.secondaryText());
    look.height = 40;
    look.width = RegisterWidget::formWidth;
    look.color = theme.secondaryBackground();
    return look;
}

// The radius is half the size, 20 of 40, which makes the button round.
CorvaneIconButton::Options iconButtonLook()
{
    CorvaneIconButton::Options look;
    look.size = 40;
    look.borderRadius = 20;
    return look;
}

// The field edits a controller that the model owns, so the text is at hand for the model's
// sequences without being copied back. The validator given here is the same function the model
// runs again before sending.
CorvaneTextField *textField(FormFieldController<QString> *controller, const QString &label,
                            const QString &hint, CorvaneTextField::Mode mode, const FieldValidator &validator,
                            const char *name, QWidget *parent, TextBound bound)
{
    CorvaneTextField::Options options;
    options.label = label;
    options.hint = hint;
    options.mode = mode;
    options.validator = validator;
    options.bound = bound;
    auto *field = new CorvaneTextField(controller, options, parent);
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

} // namespace

// The model is given m_email because the parameter has already been moved from. Members are
// initialised in declaration order, so m_email has to be declared before m_model.
RegisterWidget::RegisterWidget(CvSession &session, std::optional<QString> email, QWidget *parent)
    : QWidget(parent), m_session(session), m_email(std::move(email)),
      m_model(std::make_unique<ModelHolder<RegisterModel>>(this, nullptr, session, m_email))
{
    setObjectName(QStringLiteral("RegisterWidget"));
    setAttribute(Qt::WA_StyledBackground);
    appStyle::setSurface(this, appStyle::Surface::secondaryBackground);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *scroll = m_scroll = new QScrollArea(this);
    // Lets the column fill the scroll area's width and grow with it; scrolling starts once the
    // column's minimum height exceeds the view.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *column = m_column = new QWidget;
    column->setObjectName(QStringLiteral("registerColumn"));
    // The filter lets a press on the empty parts of the column take the focus out of a field.
    column->installEventFilter(this);
    scroll->setWidget(column);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(24, 24, 24, 16);
    columnLayout->setSpacing(0);

    columnLayout->addWidget(new BrandWidget(session, column), 0, Qt::AlignLeft);
    // This stretch and the equal one below the page box share the spare height, which keeps the
    // form centred between the brand and the help button.
    columnLayout->addStretch(1);

    // The pages in a box of their own; only the page in view takes room in it.
    m_pageBox = new QWidget(column);
    m_pageBox->setObjectName(QStringLiteral("registerPages"));
    m_pageBox->setFixedWidth(formWidth);
    auto *pageLayout = new QVBoxLayout(m_pageBox);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    // The order must follow the model's Page values 0, 1 and 2, since pageIndex is used directly
    // as the index into this list.
    m_pages = {buildEmailPage(), buildPersonalDataPage(), buildLastStepPage()};
    for (QWidget *page : std::as_const(m_pages)) {
        page->setParent(m_pageBox);
        // A hidden widget takes no room in a layout, so the three pages can share one. They all
        // start hidden, and the constructor shows the current one at the end.
        page->hide();
        pageLayout->addWidget(page);
    }
    columnLayout->addSpacing(8);
    columnLayout->addWidget(m_pageBox, 0, Qt::AlignHCenter);
    columnLayout->addSpacing(8);
    columnLayout->addStretch(1);

    auto *help = new CvButtonWidget(
        QStringLiteral("¿Necesitas ayuda?"),
        CvIcon::fromGlyph(QStringLiteral("help_outline"), 20, CorvaneTheme::of(this).secondaryText()),
        [this]() -> QCoro::Task<> { return openHelp(); }, helpButtonLook(this), column);
    help->setObjectName(QStringLiteral("helpButton"));
    columnLayout->addWidget(help, 0, Qt::AlignHCenter);

    m_photo = new SignedOutPhotoPanel(this);
    // While both are shown the width is shared 8 to 6 as far as their size limits allow, so 1400
    // pixels give about 800 to the form and 600 to the photo. With the photo hidden the form gets
    // it all.
    row->addWidget(scroll, 8);
    row->addWidget(m_photo, 6);

    // The buttons draw their looks from the theme.
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, [this, help] {
        // Finds the buttons of all three pages, hidden ones included, and gives them the same
        // look. A button with another look placed inside the box would lose it here; the help
        // button stands outside and is handled separately.
        for (auto *button : m_pageBox->findChildren<CvButtonWidget *>())
            button->setOptions(mainButtonLook(this));
        help->setOptions(helpButtonLook(this));
    });
    // The title of the last page contains the name, so it has to follow each change, including the
    // prefill from an invitation. Connected after the pages are built, because refresh() writes to
    // their widgets.
    connect(model()->nameTextController, &FormFieldNotifier::valueChanged, this, &RegisterWidget::refresh);

    m_pages.at(model()->pageIndex)->show();
    // Closing the window over a registration under way asks first, as leaving a dialog does;
    // once the account is made, what was typed has been sent.
    const QPointer<RegisterModel> typed(model());
    // The check can be asked for at a later time than this constructor, so the model is held by a
    // guarded pointer, tested before use. Nothing counts as unsaved once the session is logged in,
    // although the fields still hold their texts.
    CustomAuthManager *auth = &session.auth();
    declareUnsavedInput(
        this, session, [typed, auth] { return typed && typed->hasUnsentInformation() && !auth->loggedIn(); });
    // Has to come last: it touches widgets of every page as well as the photo, and fills the
    // labels that were built empty.
    refresh();
}

RegisterWidget::~RegisterWidget() = default;

RegisterModel *RegisterWidget::model() const
{
    return m_model->get();
}

int RegisterWidget::currentPage() const
{
    return model()->pageIndex;
}

// The page is built without a parent; the constructor moves it into the page box, which then owns
// it. The same holds for the other two build methods.
QWidget *RegisterWidget::buildEmailPage()
{
    RegisterModel *model = this->model();
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("emailPage"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    column->addWidget(textLabel(QStringLiteral("Crea tu cuenta"), appStyle::Text::headlineLarge,
                                appStyle::Tone::primaryText, page));
    column->addWidget(textLabel(QStringLiteral("Ingresa un correo para poder crear una cuenta."),
                                appStyle::Text::bodyMedium, appStyle::Tone::secondaryText, page));
    auto *info = new InfoCardWidget(
        QStringLiteral(
            "Si te invitaron a usar Velmora, utiliza el mismo correo electrónico de la invitación."),
        page);
    info->setObjectName(QStringLiteral("invitationInfo"));
    column->addWidget(info);
    column->addSpacing(4);

    m_emailField = textField(model->emailAddressTextController, QStringLiteral("Email"),
                             QStringLiteral("Ingrese su email"), CorvaneTextField::Mode::Email,
                             RegisterModel::emailAddressTextControllerValidator, "emailAddressField", page,
                             textBounds::of(textBounds::accounts, "email"));
    column->addWidget(m_emailField);
    column->addSpacing(8);

    auto *next = new CvButtonWidget(
        QStringLiteral("Continuar"), std::nullopt,
        [this]() -> QCoro::Task<> { return continueFromEmailPage(); }, mainButtonLook(this), page);
    next->setObjectName(QStringLiteral("emailContinueButton"));
    // Enter in the only field leads to the button, which therefore has to exist before this call.
    m_emailField->setNext(next);
    column->addWidget(next);
    column->addWidget(linkLine(page));
    column->addStretch(1);
    return page;
}

// Builds the texts for both cases, the invitation card with its note and the welcome line for
// everybody else. refresh() shows one set or the other, so the page need not be rebuilt when the
// e-mail changes.
QWidget *RegisterWidget::buildPersonalDataPage()
{
    RegisterModel *model = this->model();
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("personalDataPage"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    // The way back waits for nothing; the co_return in the handler is there to make it a
    // coroutine, as the button expects a task.
    auto *back = new CorvaneIconButton(
        CvIcon::fromGlyph(QStringLiteral("arrow_back"), 24),
        [this]() -> QCoro::Task<> {
            backToEmailPage();
            co_return;
        },
        iconButtonLook(), page);
    back->setObjectName(QStringLiteral("personalDataBackButton"));
    column->addWidget(back, 0, Qt::AlignLeft);
    column->addWidget(textLabel(QStringLiteral("Datos esenciales"), appStyle::Text::headlineLarge,
                                appStyle::Tone::primaryText, page));

    // Created without a message; refresh() sets it from the invitation answer.
    m_invitationCard = new WarningCardWidget(QString(), page);
    m_invitationCard->setObjectName(QStringLiteral("invitationCard"));
    column->addWidget(m_invitationCard);
    m_invitationNote =
        textLabel(QStringLiteral("Algunos datos fueron completados por quien te invitó, por favor "
                                 "revisa y completa los campos faltantes si los hay."),
                  appStyle::Text::bodyMedium, appStyle::Tone::secondaryText, page);
    m_invitationNote->setObjectName(QStringLiteral("invitationNote"));
    column->addWidget(m_invitationNote);
    m_welcomeLine = textLabel(QStringLiteral("Estás cerca de empezar a cambiar tu negocio."),
                              appStyle::Text::bodyMedium, appStyle::Tone::secondaryText, page);
    m_welcomeLine->setObjectName(QStringLiteral("welcomeLine"));
    column->addWidget(m_welcomeLine);

    m_dniField =
        textField(model->dniTextController,
                  QStringLiteral("Número de identificación nacional (DNI, CURP, Cédula de Identidad, etc)"),
                  QStringLiteral("Ingrese su número de identificación nacional"),
                  CorvaneTextField::Mode::Text, RegisterModel::dniTextControllerValidator, "dniField", page,
                  textBounds::of("USERS", "national_identity_number"));
    m_phoneField = textField(model->phoneNumberTextController, QStringLiteral("Teléfono"),
                             QStringLiteral("Ingrese su télefono"), CorvaneTextField::Mode::Text,
                             RegisterModel::phoneNumberTextControllerValidator, "phoneNumberField", page,
                             textBounds::of("USERS", "phone_number"));
    m_nameField =
        textField(model->nameTextController, QStringLiteral("Nombre"), QStringLiteral("Ingrese su nombre"),
                  CorvaneTextField::Mode::Text, RegisterModel::nameTextControllerValidator, "nameField", page,
                  textBounds::of("USERS", "user_name"));
    m_surnameField = textField(model->surnameTextController, QStringLiteral("Apellido"),
                               QStringLiteral("Ingrese su apellido"), CorvaneTextField::Mode::Text,
                               RegisterModel::surnameTextControllerValidator, "surnameField", page,
                               textBounds::of("USERS", "user_surname"));
    column->addWidget(m_dniField);
    column->addWidget(m_phoneField);
    auto *names = new QHBoxLayout;
    names->setSpacing(12);
    // Both fields get half of the row. Aligned to the top, they stay level when a message under
    // one of them makes it taller than the other.
    names->addWidget(m_nameField, 1, Qt::AlignTop);
    names->addWidget(m_surnameField, 1, Qt::AlignTop);
    column->addLayout(names);

    // The birth date: a box with the chosen day and the calendar button.
    auto *dateBox = new QFrame(page);
    dateBox->setObjectName(QStringLiteral("birthDateBox"));
    appStyle::setSurface(dateBox, appStyle::Surface::card);
    auto *dateRow = new QHBoxLayout(dateBox);
    dateRow->setContentsMargins(14, 6, 6, 6);
    // Starts empty and is rewritten by refresh() from the model's date. The day is not a text
    // field, so validateAll does not cover it; the model's sequence for this page requires it
    // instead.
    m_birthDate = textLabel(QString(), appStyle::Text::bodyMedium, appStyle::Tone::primaryText, dateBox);
    m_birthDate->setObjectName(QStringLiteral("birthDateText"));
    auto *calendar = new CorvaneIconButton(
        CvIcon::fromGlyph(QStringLiteral("calendar_today"), 22),
        [this]() -> QCoro::Task<> { return pickBirthDate(); }, iconButtonLook(), dateBox);
    calendar->setObjectName(QStringLiteral("birthDateButton"));
    dateRow->addWidget(m_birthDate, 1);
    dateRow->addWidget(calendar);
    column->addWidget(dateBox);

    m_passwordField = textField(model->passwordTextController1, QStringLiteral("Contraseña"),
                                QStringLiteral("Ingrese una contraseña"), CorvaneTextField::Mode::Password,
                                RegisterModel::passwordTextController1Validator, "passwordField", page,
                                textBounds::of(textBounds::accounts, "password"));
    m_confirmationField = textField(model->passwordTextController2, QStringLiteral("Confirmar contraseña"),
                                    QStringLiteral("Repite la contraseña"), CorvaneTextField::Mode::Password,
                                    RegisterModel::passwordTextController2Validator, "confirmationField",
                                    page, textBounds::of(textBounds::accounts, "password"));
    // The eye button changes the field alone, so its state is written back to the model. Without
    // this the next refresh(), which sets the field from the model, would undo what the user
    // chose. The confirmation field below works the same way with its own flag.
    connect(m_passwordField->visibilityAction(), &QAction::triggered, this,
            [this] { this->model()->passwordVisibility1 = m_passwordField->isPasswordVisible(); });
    connect(m_confirmationField->visibilityAction(), &QAction::triggered, this,
            [this] { this->model()->passwordVisibility2 = m_confirmationField->isPasswordVisible(); });
    column->addWidget(m_passwordField);
    column->addWidget(m_confirmationField);
    column->addSpacing(8);

    auto *next = new CvButtonWidget(
        QStringLiteral("Continuar"), std::nullopt,
        [this]() -> QCoro::Task<> { return continueFromPersonalDataPage(); }, mainButtonLook(this), page);
    next->setObjectName(QStringLiteral("personalDataContinueButton"));
    column->addWidget(next);
    column->addWidget(linkLine(page));

    // Enter moves on from field to field, and from the last to the button.
    m_dniField->setNext(m_phoneField);
    m_phoneField->setNext(m_nameField);
    m_nameField->setNext(m_surnameField);
    m_surnameField->setNext(m_passwordField);
    m_passwordField->setNext(m_confirmationField);
    m_confirmationField->setNext(next);
    return page;
}

// Holds two alternative blocks, one for an invited person and one for a new business, and
// refresh() shows exactly one of them according to isInvited. The buttons of both call the same
// createAccount(), which makes the distinction itself.
QWidget *RegisterWidget::buildLastStepPage()
{
    RegisterModel *model = this->model();
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("lastStepPage"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *back = new CorvaneIconButton(
        CvIcon::fromGlyph(QStringLiteral("arrow_back"), 24),
        [this]() -> QCoro::Task<> {
            backToPersonalDataPage();
            co_return;
        },
        iconButtonLook(), page);
    back->setObjectName(QStringLiteral("lastStepBackButton"));
    column->addWidget(back, 0, Qt::AlignLeft);
    // The text follows from the name typed on page 2, so refresh() supplies it.
    m_lastStepTitle = textLabel(QString(), appStyle::Text::headlineLarge, appStyle::Tone::primaryText, page);
    m_lastStepTitle->setObjectName(QStringLiteral("lastStepTitle"));
    column->addWidget(m_lastStepTitle);

    // An invited person only creates the account.
    m_invitedStep = new QWidget(page);
    m_invitedStep->setObjectName(QStringLiteral("invitedStep"));
    auto *invited = new QVBoxLayout(m_invitedStep);
    invited->setContentsMargins(0, 0, 0, 0);
    invited->setSpacing(12);
    invited->addWidget(
        textLabel(QStringLiteral("Para finalizar, presiona el siguiente botón y tu cuenta será creada."),
                  appStyle::Text::bodyMedium, appStyle::Tone::secondaryText, m_invitedStep));
    auto *create = new CvButtonWidget(
        QStringLiteral("Crear cuenta"), std::nullopt, [this]() -> QCoro::Task<> { return createAccount(); },
        mainButtonLook(this), m_invitedStep);
    create->setObjectName(QStringLiteral("createAccountButton"));
    // Kept because the invited block has no field: focusFirstField() gives the keyboard to this
    // button instead.
    m_createAccountButton = create;
    invited->addWidget(create);
    column->addWidget(m_invitedStep);

    // Anybody else names the business to create.
    m_businessStep = new QWidget(page);
    m_businessStep->setObjectName(QStringLiteral("businessStep"));
    auto *business = new QVBoxLayout(m_businessStep);
    business->setContentsMargins(0, 0, 0, 0);
    business->setSpacing(12);
    business->addWidget(textLabel(QStringLiteral("Ingresa los datos de tu negocio."),
                                  appStyle::Text::bodyMedium, appStyle::Tone::secondaryText, m_businessStep));
    m_companyField =
        textField(model->companyNameTextController, QStringLiteral("Nombre del negocio"),
                  QStringLiteral("Ingrese el nombre de tu negocio"), CorvaneTextField::Mode::Text,
                  RegisterModel::companyNameTextControllerValidator, "companyNameField", m_businessStep,
                  textBounds::of("COMPANIES", "company_name"));
    business->addWidget(m_companyField);
    business->addSpacing(8);
    auto *revolution = new CvButtonWidget(
        QStringLiteral("¡Revolucionar mi negocio!"), std::nullopt,
        [this]() -> QCoro::Task<> { return createAccount(); }, mainButtonLook(this), m_businessStep);
    revolution->setObjectName(QStringLiteral("createBusinessButton"));
    m_companyField->setNext(revolution);
    business->addWidget(revolution);
    column->addWidget(m_businessStep);

    column->addWidget(linkLine(page));
    column->addStretch(1);
    return page;
}

// Makes one link for the foot of each page. The line is a plain widget rather than a button, so
// its presses and keys are caught by eventFilter(), which recognises it by its place in
// m_linkLines; a line missing from that list would not react.
QWidget *RegisterWidget::linkLine(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("loginLink"));
    line->setCursor(Qt::PointingHandCursor);
    // A stop of the keyboard like a button, with its ring.
    line->setFocusPolicy(Qt::StrongFocus);
    line->setAccessibleName(QStringLiteral("Volver al menú Ingresar"));
    appStyle::setRow(line, appStyle::Row::plain);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(0);
    row->addStretch(1);
    // Plain labels do not handle the mouse themselves, so a press on either word travels up to the
    // line and reaches its filter.
    auto *lead = new QLabel(QStringLiteral("Volver al menú "), line);
    appStyle::setText(lead, appStyle::Text::bodyMedium, appStyle::Tone::primaryText);
    auto *word = new QLabel(QStringLiteral("Ingresar"), line);
    appStyle::setText(word, appStyle::Text::titleSmall, appStyle::Tone::primary);
    row->addWidget(lead);
    row->addWidget(word);
    row->addStretch(1);
    line->installEventFilter(this);
    m_linkLines.append(line);
    return line;
}

// Sets the room the visible page needs at the form's own width. Were the box 400 pixels wide in a
// column of 600, a text 900 pixels long would take three lines, not the two the column would
// count. Call it whenever texts or visibility inside the box change; hidden pages do not count.
void RegisterWidget::fitColumn()
{
    // The column's layout would ask the page box for its height at the column's width; the
    // box is narrower, so its wrapped texts take more lines than that answer counts.
    QLayout *pages = m_pageBox->layout();
    // Without a wrapped text in view the height does not depend on the width, and the plain size
    // hint is enough.
    m_pageBox->setMinimumHeight(pages->hasHeightForWidth() ? pages->totalHeightForWidth(formWidth)
                                                           : pages->sizeHint().height());
}

// Copies in one direction, from the model to the widgets, and may be called any number of times.
// It does not turn the page: which page is visible is the business of turnTo().
void RegisterWidget::refresh()
{
    const RegisterModel &model = *this->model();
    m_invitationCard->setMessage(model.invitationCardText());
    m_invitationCard->setVisible(model.isInvited);
    m_invitationNote->setVisible(model.isInvited);
    m_welcomeLine->setVisible(!model.isInvited);
    m_birthDate->setText(model.birthDateLabel());
    m_passwordField->setPasswordVisible(model.passwordVisibility1);
    m_confirmationField->setPasswordVisible(model.passwordVisibility2);
    // For the name "Ana" this reads "¡Último paso Ana!".
    m_lastStepTitle->setText(QStringLiteral("¡Último paso ") + model.nameTextController->value() + u'!');
    m_invitedStep->setVisible(model.isInvited);
    m_businessStep->setVisible(!model.isInvited);
    m_photo->setVisible(width() >= photoMinimumWidth);
    // Comes last, since the texts and visibilities set above change the height of the page.
    fitColumn();
}

// Swaps the pages at once and animates only pictures of them, so the form is already in its final
// state while the slide runs. Asking for the current page does nothing.
void RegisterWidget::turnTo(int page)
{
    const int from = model()->pageIndex;
    if (from == page)
        return;
    QWidget *leaving = m_pages.at(from);
    QWidget *entering = m_pages.at(page);
    // Has to be taken before the page is hidden and the index moves. When the widget is not
    // visible the picture stays null, and the method ends further down without a slide.
    const QPixmap leavingPicture = isVisible() ? leaving->grab() : QPixmap();
    // Hidden before the other is shown, so that the two never take room in the shared layout
    // together.
    leaving->hide();
    entering->show();
    // Must precede focusFirstField(), which picks its target by this index.
    model()->pageIndex = page;
    // The page that went held the focus, which Qt would hand on to the help button below.
    focusFirstField();
    fitColumn();
    if (leavingPicture.isNull())
        return;
    // The new page laid out at once, so that its picture is the one that stays.
    m_column->layout()->activate();
    // From page 0 to 1 the pictures go in as leaving, entering, with Enter. From 1 to 0 they are
    // swapped and run with Leave, so the same right-to-left transition is played as a departure.
    const QPixmap enteringPicture = entering->grab();
    // Onward the next page comes in from the right; back, the page in view leaves to the right.
    if (page > from)
        PageTransition::run(m_pageBox, leavingPicture, enteringPicture, TransitionType::RightToLeft,
                            kAuthPageSlideDuration, PageTransition::Direction::Enter);
    else
        PageTransition::run(m_pageBox, enteringPicture, leavingPicture, TransitionType::RightToLeft,
                            kAuthPageSlideDuration, PageTransition::Direction::Leave);
}

void RegisterWidget::focusFirstField()
{
    QWidget *first = nullptr;
    switch (model()->pageIndex) {
    case RegisterModel::EmailPage:
        first = m_emailField;
        break;
    case RegisterModel::PersonalDataPage:
        first = m_dniField;
        break;
    default:
        // On the last page the target depends on the block in view: the business field is hidden
        // for an invited person, who gets the button instead. The cast gives both branches the
        // common widget type.
        first = model()->isInvited ? m_createAccountButton : static_cast<QWidget *>(m_companyField);
        break;
    }
    first->setFocus(Qt::OtherFocusReason);
}

// The field is validated here first, so that its message appears beneath it. After the wait the
// page may be gone, and nothing of it, not even the model, is touched before the pointer is
// tested.
QCoro::Task<> RegisterWidget::continueFromEmailPage()
{
    QPointer<RegisterWidget> self(this);
    if (!m_emailField->validate())
        co_return;
    const RegisterModel::EmailPageOutcome outcome = co_await model()->continueFromEmailPage();
    if (!self)
        co_return;
    switch (outcome) {
    case RegisterModel::EmailPageOutcome::Stay:
        break;
    case RegisterModel::EmailPageOutcome::EmailInUse:
        // The address travels along to the sign-in page, as the person evidently has an account
        // under it. No refresh follows, because this page is being left.
        goToLogin(model()->emailAddressTextController->value());
        co_return;
    case RegisterModel::EmailPageOutcome::Continue:
        turnTo(RegisterModel::PersonalDataPage);
        break;
    }
    // Reached after Stay as well as Continue, so the widgets show whatever the sequence left in
    // the model.
    refresh();
}

// The fields' own rules are checked here; the birth date, the equality of the passwords and the
// two availability searches are left to the model. Page 3 opens only when all of that has passed.
QCoro::Task<> RegisterWidget::continueFromPersonalDataPage()
{
    QPointer<RegisterWidget> self(this);
    if (!CorvaneTextField::validateAll(
            {m_dniField, m_phoneField, m_nameField, m_surnameField, m_passwordField, m_confirmationField}))
        co_return;
    const bool onward = co_await model()->continueFromPersonalDataPage();
    if (!self)
        co_return;
    if (onward)
        turnTo(RegisterModel::LastStepPage);
    refresh();
}

QCoro::Task<> RegisterWidget::createAccount()
{
    QPointer<RegisterWidget> self(this);
    // For an invited person the business field is hidden and may be empty, so it must not block
    // the button.
    if (!model()->isInvited && !m_companyField->validate())
        co_return;
    const bool signedIn = co_await model()->createAccount();
    if (!self)
        co_return;
    // A role chosen in the selection card has opened the home page already.
    CvRouter *router = CvRouter::of(this);
    // The router is tested before use, and the last argument tells whether it still holds this
    // page. If the role selection has already moved on, that is false, and home is not to be
    // opened a second time.
    if (signedIn)
        goNamedAuth(router, routeNames::home, router && router->holds(this));
    // Tested again because the navigation just above may have destroyed the page.
    if (self)
        refresh();
}

QCoro::Task<> RegisterWidget::pickBirthDate()
{
    QPointer<RegisterWidget> self(this);
    CvDatePicker::Options options;
    options.firstDate = QDate(1900, 1, 1);
    // Read at each opening, so the latest day offered is the current one even when the page has
    // stood open past midnight. The range starts on 1 January 1900.
    options.lastDate = QDate::currentDate();
    const std::optional<QDate> picked = co_await CvDatePicker::pick(this, model()->datePicked, options);
    if (!self)
        co_return;
    // Closing the picker without a choice keeps the day chosen before.
    if (picked)
        model()->datePicked = *picked;
    refresh();
}

// Leaves without an e-mail in the route, unlike the path for an address already in use. Declining
// the question keeps the page and everything typed in it.
QCoro::Task<> RegisterWidget::navigateLogin()
{
    QPointer<RegisterWidget> self(this);
    const bool leave = co_await model()->confirmNavigateLogin();
    if (self && leave)
        goToLogin(std::nullopt);
}

// The order matters. The flag goes first so that the page is drawn without the invitation before
// its picture is taken. The turn comes before the model's own reset, because that sets pageIndex
// to page 1: run earlier, it would make turnTo() find the page already current and return without
// showing it.
void RegisterWidget::backToEmailPage()
{
    model()->isInvited = false;
    refresh();
    turnTo(RegisterModel::EmailPage);
    // Emptied once the page has turned, as the pictures of the turn show them.
    model()->backToEmailPage();
    refresh();
}

// Going back from the last page keeps everything, the invitation and the business name included,
// in contrast to the return to page 1.
void RegisterWidget::backToPersonalDataPage()
{
    turnTo(RegisterModel::PersonalDataPage);
}

// Does nothing outside a router. The query carries an e-mail only when one is given, so the
// sign-in route can tell an absent address from an empty one.
void RegisterWidget::goToLogin(const std::optional<QString> &email)
{
    CvRouter *router = CvRouter::of(this);
    if (!router)
        return;
    QMap<QString, QString> query;
    if (email)
        query.insert(QStringLiteral("email"), *email);
    const TransitionInfo slide{TransitionType::RightToLeft, kAuthPageSlideDuration};
    router->goNamed(routeNames::login, query,
                    {{QString::fromLatin1(kTransitionInfoKey), QVariant::fromValue(slide)}});
}

QCoro::Task<> RegisterWidget::openHelp()
{
    QPointer<RegisterWidget> self(this);
    co_await showHelpCenterSheet(this, m_session);
    if (self)
        self->refresh();
}

// Serves two kinds of watched widgets: the column, where a press only drops the focus, and the
// link lines, where a left-button release or an activation key starts the way to the sign-in page.
// Anything else goes to the base class.
bool RegisterWidget::eventFilter(QObject *watched, QEvent *event)
{
    // A press beside the fields takes the keyboard focus away from them.
    if (event->type() == QEvent::MouseButtonPress && watched == m_column) {
        if (QWidget *focused = focusWidget())
            focused->clearFocus();
        // Returning false lets the press go on to the column as usual; dropping the focus is only
        // a side effect.
        return false;
    }
    // The link reacts to a press anywhere on its line, and to Enter and Space when Tab is on it.
    const bool pressed =
        (event->type() == QEvent::MouseButtonRelease &&
         static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) ||
        (event->type() == QEvent::KeyPress && isActivationKey(*static_cast<QKeyEvent *>(event)));
    // The key or release counts only on a link line, so the same events on the column pass through
    // to the base class.
    if (pressed && m_linkLines.contains(watched)) {
        runBusyAction(
            this, [this] { return navigateLogin(); }, [] {});
        // The event is used up here, so that Space or Enter does not travel on to the widgets
        // around the line.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Covers presses that reach the page itself, outside what the column's filter sees, with the same
// effect of dropping the focus.
void RegisterWidget::mousePressEvent(QMouseEvent *event)
{
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    QWidget::mousePressEvent(event);
}

void RegisterWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // On arrival the keyboard starts in the first field; a page shown again keeps its focus.
    if (!m_arrived) {
        // Set at the first show and not cleared, so a later show, such as after returning to the
        // page, leaves the focus where the user had it.
        m_arrived = true;
        focusFirstField();
    }
}

void RegisterWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The same condition as in refresh(), so both agree on the photo. A window exactly
    // photoMinimumWidth wide still shows it; one pixel less hides it.
    m_photo->setVisible(width() >= photoMinimumWidth);
    fitColumn();
}
