/*
 * Draws the invitation dialog as a card with three stacked pages and drives its model. The pages
 * are built once; from then on redraw() picks the page from the model's step and fills in step 3,
 * whenever the model or the application state changes. The button handlers validate their fields,
 * await the model and then act on the step or result it left. Closing has two ways, a sent
 * invitation or requestClose(), and both set m_finished and emit finished(), which ends the
 * overlay that openAndWait() waits for.
 */
#include "screens/users/crud_invited_user_widget.h"

#include "app_state.h"
#include "backend/schema/util/text_bounds.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_modal_overlay.h"
#include "kit/cv_progress_indicator.h"
#include "kit/theme/app_style.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/form_kit.h"
#include "ui/shared/unsaved_input.h"
#include "ui/shared/warning_card_widget.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QString orNa(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("N/A") : text;
}

// Ties a text field to a controller of the model, so the typed text lives there and outlasts a
// change of page. The object name is a plain literal, converted here.
CorvaneTextField *field(QWidget *parent, FormFieldController<QString> *controller, const QString &label,
                        const QString &hint, CorvaneTextField::Mode mode, bool required, const char *name,
                        TextBound bound)
{
    CorvaneTextField::Options options;
    options.label = label;
    options.hint = hint;
    options.mode = mode;
    options.bound = bound;
    // Optional fields get no validator, so an empty phone or identity number does not hold the
    // form back.
    if (required)
        options.validator = &CrudInvitedUserModel::requiredRule;
    auto *made = new CorvaneTextField(controller, options, parent);
    made->setObjectName(QString::fromLatin1(name));
    return made;
}

QLabel *text(QWidget *parent, const QString &content)
{
    QLabel *label =
        controlKit::label(parent, appStyle::Text::bodyMedium, appStyle::Tone::primaryText, content);
    label->setWordWrap(true);
    return label;
}

} // namespace

CrudInvitedUserWidget::CrudInvitedUserWidget(CvSession &session, QWidget *parent)
    : QFrame(parent), m_session(session), m_model(this, nullptr, session), m_steps(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("CrudInvitedUserWidget"));
    setMaximumWidth(600);
    setMinimumWidth(360);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    appStyle::setSurface(this, appStyle::Surface::card);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(controlKit::label(this, appStyle::Text::headlineSmall, appStyle::Tone::primaryText,
                                          QStringLiteral("Invitar usuario")),
                        1);
    m_close = controlKit::closeButton(
        this, [this] { return requestClose(); }, 40);
    titleRow->addWidget(m_close, 0, Qt::AlignTop);
    column->addLayout(titleRow);

    // Each step is made in the stack that holds it, rather than moved there once built.
    m_steps->addWidget(buildLookup());
    // The order of these calls matters: redraw() shows index step - 1, so the look-up must be 0,
    // the new person's form 1, and branch and role 2.
    m_steps->addWidget(buildNewPerson());
    m_steps->addWidget(buildBranchAndRole());
    column->addWidget(m_steps);

    connect(m_model.get(), &CrudInvitedUserModel::changed, this, &CrudInvitedUserWidget::redraw);
    // The branches may have changed with the state: step 3 reads them again.
    connect(&session.appState(), &CvAppState::changed, this, [this] {
        // The roles offered and the current company come from this state, so the page is drawn
        // again at once, before the branches are read.
        redraw();
        // Earlier steps need no read, since both ways into step 3 load the branches themselves.
        // The task is not awaited: it starts at once and its answer comes back through the model's
        // changed signal.
        if (m_model->step() == 3)
            m_model->loadBranches();
    });
    // The fields keep their text after a successful invitation, so m_finished is what stops the
    // dialog from still counting as unsaved.
    declareUnsavedInput(this, session, [this] { return !m_finished && m_model->isDirty(); });
    // Comes last because redraw() and the focus handling need the pages and their boxes to exist.
    redraw();
}

CrudInvitedUserWidget::~CrudInvitedUserWidget() = default;

QWidget *CrudInvitedUserWidget::buildLookup()
{
    auto *page = new QWidget(m_steps);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(text(page, QStringLiteral("Ingresa un email del usuario a invitar.")));
    // Uses the same text bound as the e-mail field of step 2, which takes this text over when
    // nobody is found.
    m_lookup = field(page, &m_model->lookupController, QStringLiteral("Email"),
                     QStringLiteral("Ingrese email..."), CorvaneTextField::Mode::Email, true, "lookupField",
                     textBounds::of("INVITED_USERS", "invited_user_email"));
    column->addWidget(m_lookup);
    m_consult = controlKit::filledButton(page, QStringLiteral("Consultar"), [this] { return consult(); });
    m_consult->setObjectName(QStringLiteral("consultButton"));
    m_lookup->setNext(m_consult);
    column->addWidget(m_consult);
    column->addStretch(1);
    return page;
}

QWidget *CrudInvitedUserWidget::buildNewPerson()
{
    auto *page = new QWidget(m_steps);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(
        text(page, QStringLiteral("No se encontró un usuario pero puede llenar este formulario para "
                                  "invitarlo a usar Velmora.")));
    m_name = field(page, &m_model->nameController, QStringLiteral("Nombre"),
                   QStringLiteral("Ingrese un nombre..."), CorvaneTextField::Mode::Text, true, "nameField",
                   textBounds::of("INVITED_USERS", "invited_user_name"));
    m_surname = field(page, &m_model->surnameController, QStringLiteral("Apellido"),
                      QStringLiteral("Ingrese un nombre..."), CorvaneTextField::Mode::Text, true,
                      "surnameField", textBounds::of("INVITED_USERS", "invited_user_surname"));
    auto *names = new QHBoxLayout;
    names->setSpacing(6);
    names->addWidget(m_name);
    names->addWidget(m_surname);
    column->addLayout(names);
    // Not required, so continueOn() does not validate it and redraw() leaves its line out of the
    // summary when it is empty.
    m_phone = field(page, &m_model->phoneController, QStringLiteral("Número de teléfono"),
                    QStringLiteral("Ingrese un número..."), CorvaneTextField::Mode::Text, false, "phoneField",
                    textBounds::of("INVITED_USERS", "invited_user_phone_number"));
    column->addWidget(m_phone);
    m_email = field(page, &m_model->emailController, QStringLiteral("Email"),
                    QStringLiteral("Ingrese un email..."), CorvaneTextField::Mode::Email, true, "emailField",
                    textBounds::of("INVITED_USERS", "invited_user_email"));
    column->addWidget(m_email);
    m_identity = field(
        page, &m_model->nationalIdentityNumberController, QStringLiteral("Número de identificación nacional"),
        QStringLiteral("Ingrese un número..."), CorvaneTextField::Mode::Text, false, "identityField",
        textBounds::of("INVITED_USERS", "invited_user_national_identity_number"));
    column->addWidget(m_identity);
    m_continue = controlKit::filledButton(page, QStringLiteral("Continuar"), [this] { return continueOn(); });
    m_continue->setObjectName(QStringLiteral("continueButton"));
    // The chain is tied once all its members exist and follows the order on the page: name,
    // surname, phone, e-mail, identity number, button. A field added later has to be linked in at
    // its place.
    m_name->setNext(m_surname);
    m_surname->setNext(m_phone);
    m_phone->setNext(m_email);
    m_email->setNext(m_identity);
    m_identity->setNext(m_continue);
    column->addWidget(m_continue);
    return page;
}

QWidget *CrudInvitedUserWidget::buildBranchAndRole()
{
    auto *page = new QWidget(m_steps);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *box = new QFrame(page);
    appStyle::setSurface(box, appStyle::Surface::card);
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(12, 12, 12, 12);
    // Starts empty because the person is not known while the page is built; redraw() writes the
    // text at step 3.
    m_summary = text(box, QString());
    m_summary->setObjectName(QStringLiteral("summary"));
    boxColumn->addWidget(m_summary);
    column->addWidget(box);
    column->addWidget(controlKit::label(page, appStyle::Text::titleMedium, appStyle::Tone::primaryText,
                                        QStringLiteral("Sucursal y Rol")));
    column->addWidget(
        text(page, QStringLiteral("Para que el usuario pueda interactuar con el sistema es necesario "
                                  "que selecciones una sucursal y rol para ese usuario.")));
    auto *choices = new QHBoxLayout;
    choices->setSpacing(6);
    // The spinner and the branch box share this row, and redraw() shows one or the other according
    // to branchesLoaded().
    m_branchSpinner = new CvProgressIndicator(50, std::nullopt, page);
    m_branchSpinner->setFixedSize(50, 50);
    choices->addWidget(m_branchSpinner);
    // Both boxes are made without choices. redraw() supplies them, because the branches have not
    // been read yet and the roles can change with the cache.
    m_branches = formKit::dropDown(page, &m_model->branchController, {}, {},
                                   QStringLiteral("Elija una sucursal..."), {});
    m_branches->setObjectName(QStringLiteral("branchDropDown"));
    choices->addWidget(m_branches, 1);
    m_roles =
        formKit::dropDown(page, &m_model->roleController, {}, {}, QStringLiteral("Elija un rol..."), {});
    m_roles->setObjectName(QStringLiteral("roleDropDown"));
    choices->addWidget(m_roles, 1);
    column->addLayout(choices);
    // The warning and the two notices below are built for all cases; redraw() then shows those
    // that fit the person and the chosen role.
    m_ownerWarning = new WarningCardWidget(
        QStringLiteral("El rol de dueño se asigna a todas las sucursales, existentes y nuevas."), page);
    column->addWidget(m_ownerWarning);
    m_emailNotice = text(page, QStringLiteral("Se enviará un email a este usuario con los pasos a seguir."));
    column->addWidget(m_emailNotice);
    m_joinNotice = text(page, QStringLiteral("Este usuario todavía no forma parte de la empresa: recibirá "
                                             "una invitación y tendrá el rol cuando la acepte."));
    m_joinNotice->setObjectName(QStringLiteral("joinNotice"));
    column->addWidget(m_joinNotice);
    m_invite = controlKit::filledButton(page, QStringLiteral("Invitar"), [this] { return invite(); });
    m_invite->setObjectName(QStringLiteral("inviteButton"));
    column->addWidget(m_invite);
    return page;
}

void CrudInvitedUserWidget::redraw()
{
    CrudInvitedUserModel *model = m_model.get();
    m_steps->setCurrentIndex(model->step() - 1);
    // Steps 1 and 2 have nothing to fill in beyond the fields bound to the model, so just the
    // keyboard is left to settle.
    if (model->step() != 3) {
        giveStepTheKeyboard();
        return;
    }
    QStringList lines;
    if (model->isNewPerson()) {
        // Optional lines drop out when empty: with name, surname and e-mail alone the summary has
        // four lines, heading included, and with phone and identity number it has six.
        lines << QStringLiteral("Datos ingresados:")
              << QStringLiteral("Nombre: ") + model->nameController.value()
              << QStringLiteral("Apellido: ") + model->surnameController.value();
        if (!model->phoneController.value().isEmpty())
            lines << QStringLiteral("Número de Teléfono: ") + model->phoneController.value();
        lines << QStringLiteral("Email: ") + model->emailController.value();
        if (!model->nationalIdentityNumberController.value().isEmpty())
            lines << QStringLiteral("Número de identificación nacional: ") +
                         model->nationalIdentityNumberController.value();
    } else {
        // Falls back to a default user rather than dereferencing an empty optional. orNa() puts
        // "N/A" where the account has no text.
        const UsersStruct user = model->foundUser().value_or(UsersStruct());
        lines << QStringLiteral("Se encontró el siguiente usuario:")
              << QStringLiteral("Nombre: ") + orNa(user.userName())
              << QStringLiteral("Apellido: ") + orNa(user.userSurname())
              << QStringLiteral("Email: ") + orNa(user.email());
    }
    m_summary->setText(lines.join(QLatin1Char('\n')));
    // branchesLoaded() turns true with the first answer, failed or not, and is not reset, so later
    // reads refresh the list without bringing the spinner back.
    m_branchSpinner->setVisible(!model->branchesLoaded());
    m_branches->setVisible(model->branchesLoaded());
    m_branches->setChoices(
        choicesOf(model->branches(), &BranchesStruct::branchId, &BranchesStruct::branchName));
    m_roles->setChoices(choicesOf(model->offeredRoles(), &RolesStruct::roleId, &RolesStruct::roleName));
    // Follows the role box: a new choice makes the model emit changed, which leads back here.
    m_ownerWarning->setVisible(model->choosesOwnerRole());
    // A new person gets the e-mail notice and a found outsider the join notice. A colleague gets
    // neither, because the role is given at once.
    m_emailNotice->setVisible(model->isNewPerson());
    m_joinNotice->setVisible(!model->isNewPerson() && !model->foundUserWorksHere());
    // Runs after the visibility is settled, since it asks whether the branch box can be seen.
    giveStepTheKeyboard();
}

// Moves the focus to the first box of a step when that step appears, and leaves it alone on later
// redraws. It acts just when the focus is already on the card or inside it; isAncestorOf() does
// not count the widget itself, hence the separate comparison with this.
void CrudInvitedUserWidget::giveStepTheKeyboard()
{
    QWidget *focused = QApplication::focusWidget();
    // A question over the dialog keeps the keyboard; the dialog gets it back when it closes.
    if (!focused || (focused != this && !isAncestorOf(focused)))
        return;
    const int step = m_model->step();
    // Redraws also come from a role choice or a state change, so within the same step the focus
    // stays where the user put it. The exception is a focus still parked on the card: someone who
    // has already moved on to the role box is not pulled back.
    if (step == m_keyboardStep) {
        // The branch box stands in place of its spinner once the branches are read: the keyboard
        // waited on the card for it.
        if (step == 3 && focused == this && m_branches->isVisibleTo(this))
            m_branches->setFocus();
        return;
    }
    // Recorded after the focus test, so a step that appears while the keyboard is elsewhere is
    // still handled by a later redraw.
    m_keyboardStep = step;
    // At step 3 with the branches unread, the branch box is hidden and the card takes the focus.
    // The redraw after the answer finds the same step with the card focused, and passes it on to
    // the box.
    QWidget *first = step == 2   ? static_cast<QWidget *>(m_name)
                     : step == 3 ? static_cast<QWidget *>(m_branches)
                                 : static_cast<QWidget *>(m_lookup);
    // Until then it waits on the card rather than on the next box.
    if (first->isVisibleTo(this))
        first->setFocus();
    else
        setFocus();
}

QCoro::Task<> CrudInvitedUserWidget::consult()
{
    if (!m_lookup->validate())
        co_return;
    QPointer<CrudInvitedUserWidget> self(this);
    co_await m_model->consult();
    // The dialog can be closed during the look-up, and its members must not be read after that.
    if (!self)
        co_return;
    // The step tells how the look-up ended: 3 means a user was found, 2 that nobody was, and 1
    // that it stopped, with nothing left to do here.
    if (m_model->step() == 3) {
        co_await m_model->loadBranches();
    } else if (m_model->step() == 2) {
        // The field was filled from the look-up text, so the cursor goes to its end, ready for a
        // correction.
        m_email->lineEdit()->setCursorPosition(m_email->text().size());
    }
}

QCoro::Task<> CrudInvitedUserWidget::continueOn()
{
    // Lists the fields that carry a rule; a new required field has to be added here too.
    if (!CorvaneTextField::validateAll({m_name, m_surname, m_email}))
        co_return;
    // The step changes before the read, so the page is already up while the branches are awaited.
    // Nothing is read from the dialog afterwards, hence no guard.
    m_model->continueToBranchAndRole();
    co_await m_model->loadBranches();
}

QCoro::Task<> CrudInvitedUserWidget::invite()
{
    QPointer<CrudInvitedUserWidget> self(this);
    const bool sent = co_await m_model->invite();
    // False keeps the dialog open for another try. m_finished is tested because the dialog may
    // have been closed while the write was running, and finished() should not follow again.
    if (self && sent && !m_finished) {
        m_finished = true;
        emit finished();
    }
}

QCoro::Task<> CrudInvitedUserWidget::requestClose()
{
    // Escape and the close button both lead here, so m_asking keeps a second press from stacking
    // another question over the first.
    if (m_asking || m_finished)
        co_return;
    if (m_model->isDirty()) {
        QPointer<CrudInvitedUserWidget> self(this);
        m_asking = true;
        const bool leave = co_await confirmLeavingUnsaved(m_session.prompts());
        if (!self)
            co_return;
        // Cleared for either answer: after a "stay", the next attempt to close must be able to ask
        // again.
        m_asking = false;
        if (!leave)
            co_return;
    }
    m_finished = true;
    emit finished();
}

QCoro::Task<> CrudInvitedUserWidget::openAndWait(CvSession &session, QWidget *parent)
{
    // The card is made under the overlay, in the window: its widgets are styled once, there.
    CrudInvitedUserWidget *card = nullptr;
    // A press outside does not close it: only the close control and Escape, through the question.
    auto *overlay = new CvModalOverlay(
        parent,
        [&](QWidget *host) {
            // card is a local captured by reference and used right after the overlay is made, so
            // this builder has to run inside the overlay's constructor.
            card = new CrudInvitedUserWidget(session, host);
            return card;
        },
        CvModalOverlay::Placement::Centered, false);
    // With the overlay as context object, the connection ends with it and the captured pointer is
    // not used afterwards.
    connect(card, &CrudInvitedUserWidget::finished, overlay, [overlay] { overlay->finishWith(true); });
    // Escape runs the close control's rule.
    const QPointer<CrudInvitedUserWidget> guard(card);
    // The overlay keeps this callback and may outlive the card, so the card is held by a guarded
    // pointer. The task is not awaited: requestClose() starts at once and goes on by itself while
    // its question is open.
    overlay->setCloseRequest([guard] {
        if (guard) {
            auto closing = guard->requestClose();
        }
    });
    // Waits until finishWith() has run; the result is dropped, because callers learn just that the
    // dialog has closed.
    co_await CvModalOverlay::openAndWait(overlay);
}
