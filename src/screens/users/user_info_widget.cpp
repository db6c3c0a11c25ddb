/*
 * Builds the information dialog of one user once, then refills the same widgets from a
 * UserInfoModel. The constructor lays out a spinner page and a scrolling page with the profile,
 * the branch cards and the orders, and redraw writes the model's present state into them.
 * Application state changes ask the model to reload, and its changed signal leads back to redraw;
 * the buttons call the model's coroutines. The widget does not close itself: it emits
 * closeRequested, which openAndWait ties to the overlay that holds it.
 */
#include "screens/users/user_info_widget.h"

#include "actions/error_actions.h"
#include "app_state.h"
#include "backend/schema/structs/orders_struct.h"
#include "kit/controls/corvane_choice_chips.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/controls/cv_network_image.h"
#include "kit/controls/keyed_row_list.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_modal_overlay.h"
#include "kit/cv_progress_indicator.h"
#include "kit/flow_layout.h"
#include "kit/theme/app_style.h"
#include "kit/util/corvane_util.h"
#include "kit/util/custom_functions.h"
#include "screens/users/framed_photo.h"
#include "screens/users/pulsing_dot.h"
#include "screens/users/user_branch_card_widget.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/form_kit.h"
#include "ui/shared/order_widget.h"
#include "ui/shared/paged_list_view.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Profile texts wrap, so a long value grows downwards, and can be selected with the mouse.
QLabel *body(QWidget *parent, const QString &text = {}, appStyle::Tone tone = appStyle::Tone::primaryText)
{
    QLabel *label = controlKit::label(parent, appStyle::Text::bodyMedium, tone, text);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QLabel *heading(QWidget *parent, const QString &text)
{
    return controlKit::label(parent, appStyle::Text::titleMedium, appStyle::Tone::primaryText, text);
}

} // namespace

// The model is made in the initializer list because the build methods below take its controllers
// and actions. All widgets must exist before the redraw at the end, which writes to them without
// null checks.
UserInfoWidget::UserInfoWidget(CvSession &session, QString userId, QWidget *parent)
    : QFrame(parent), m_session(session), m_model(this, nullptr, session, std::move(userId)),
      m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("UserInfoWidget"));
    setMaximumWidth(600);
    setMinimumWidth(360);
    appStyle::setSurface(this, appStyle::Surface::card);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pages);

    // Until the branches and roles have answered only a spinner shows.
    auto *waiting = new QWidget(m_pages);
    auto *waitingColumn = new QVBoxLayout(waiting);
    waitingColumn->addWidget(new CvProgressIndicator(50, std::nullopt, waiting), 0, Qt::AlignCenter);
    // This page must be added first: redraw picks the pages by number, 0 for the spinner and 1 for
    // the content.
    m_pages->addWidget(waiting);

    auto *scroll = new QScrollArea(m_pages);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport and has no sideways bar, which gives the flow
    // of branch cards a width to wrap at.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    // Made without a parent; the scroll area takes ownership in setWidget, once the content is
    // filled.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(controlKit::label(content, appStyle::Text::headlineSmall, appStyle::Tone::primaryText,
                                          QStringLiteral("Información del Usuario")),
                        1);
    // The co_return makes this lambda a coroutine, the form the button's action needs, although it
    // waits for nothing.
    auto *close = controlKit::closeButton(content, [this]() -> QCoro::Task<> {
        emit closeRequested();
        co_return;
    });
    titleRow->addWidget(close);
    column->addLayout(titleRow);
    column->addWidget(buildProfile(content));

    // One chip, "Ordenes", chosen: what the list below shows.
    UserInfoModel *model = m_model.get();
    CorvaneChoiceChips::Options chips;
    chips.options = {ChipData{QStringLiteral("Ordenes"), QStringLiteral("checklist")}};
    // The chip works on the model's own controller, so the choice is kept in the model and not in
    // this widget.
    chips.controller = &model->choiceChipsValueController;
    chips.initialValueReported = false;
    auto *chip = new CorvaneChoiceChips(chips, content);
    chip->setObjectName(QStringLiteral("ordersChip"));
    column->addWidget(chip, 0, Qt::AlignLeft);
    CvSession *s = &m_session;
    // The list reads its rows from the model's paged list and calls the lambda to build the card
    // of an order. An order card can ask for a refresh late, so it holds a guarded pointer to the
    // model and does nothing when the model is gone.
    m_orders = PagedListView::of<OrdersStruct>(
        session, model->orders(),
        [s, model](const OrdersStruct &order, int) -> QWidget * {
            QPointer<UserInfoModel> guard(model);
            return new OrderWidget(*s, order, [guard]() -> QCoro::Task<> {
                if (guard)
                    co_await guard->refreshOrders();
            });
        },
        {.emptyTitle = QStringLiteral("No hay ordenes"),
         .emptyText = QStringLiteral("Este usuario todavía no ha creado ordenes.")},
        content);
    // The list sits inside the scrolling content, where a layout could squeeze it; the minimum
    // keeps room for some orders.
    m_orders->setMinimumHeight(420);
    column->addWidget(m_orders);
    scroll->setWidget(content);
    m_pages->addWidget(scroll);

    // Connected before the first reload, so that no answer can arrive unheard.
    connect(model, &UserInfoModel::changed, this, &UserInfoWidget::redraw);
    // Only the reads are started here; the drawing follows through changed as they answer. With
    // this widget as the context, the connection ends with it.
    connect(&session.appState(), &CvAppState::changed, this, [model] { model->reload(); });
    // Draws the state before any answer: the roles are not loaded yet, so the spinner page shows
    // until the reload below brings them.
    redraw();
    model->reload();
}

// Defined here, where keyed_row_list.h is included: the header only declares KeyedRowList, and the
// unique_ptr to it needs the complete type to delete it.
UserInfoWidget::~UserInfoWidget() = default;

// Lays out the profile with its value labels still empty and keeps pointers to them. The texts
// come from redraw, so a new value needs a label here and a line there.
QWidget *UserInfoWidget::buildProfile(QWidget *parent)
{
    auto *profile = new QWidget(parent);
    auto *column = new QVBoxLayout(profile);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    UserInfoModel *model = m_model.get();

    auto *status = new QHBoxLayout;
    status->addWidget(new PulsingDot(10, profile));
    m_lastSeen = body(profile, {}, appStyle::Tone::secondaryText);
    m_lastSeen->setObjectName(QStringLiteral("lastSeen"));
    status->addWidget(m_lastSeen, 1);
    column->addLayout(status);

    auto *who = new QHBoxLayout;
    who->setSpacing(12);
    auto *photo = new FramedPhoto(48, profile);
    // Keeps the image inside the frame, so that redraw can change the picture and leave the frame
    // as it is.
    m_photo = photo->image();
    who->addWidget(photo, 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    m_name = controlKit::label(profile, appStyle::Text::titleLarge, appStyle::Tone::primaryText);
    m_name->setObjectName(QStringLiteral("userName"));
    m_name->setWordWrap(true);
    lines->addWidget(m_name);
    auto *idRow = new QHBoxLayout;
    idRow->addWidget(
        appStyle::iconLabel(QStringLiteral("badge"), 18, appStyle::Tone::secondaryText, profile));
    m_identity = body(profile);
    m_identity->setObjectName(QStringLiteral("identity"));
    idRow->addWidget(m_identity, 1);
    idRow->addWidget(appStyle::iconLabel(QStringLiteral("cake"), 18, appStyle::Tone::secondaryText, profile));
    m_birth = body(profile);
    m_birth->setObjectName(QStringLiteral("birthDate"));
    idRow->addWidget(m_birth, 1);
    lines->addLayout(idRow);
    who->addLayout(lines, 1);
    column->addLayout(who);

    column->addWidget(controlKit::divider(profile));
    column->addWidget(heading(profile, QStringLiteral("Datos de Contacto")));
    auto *phoneRow = new QHBoxLayout;
    m_phone = body(profile);
    m_phone->setObjectName(QStringLiteral("phone"));
    phoneRow->addWidget(m_phone, 1);
    // Builds one contact button. It shows just a glyph, so the tip also serves as its accessible
    // name; redraw later changes the tooltip of the phone buttons but leaves that name alone.
    const auto action = [profile](const char *name, const QString &glyph, const QString &tip,
                                  CvAsyncAction run) {
        CorvaneIconButton *button = controlKit::iconButton(profile, glyph, std::move(run), 32);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        return button;
    };
    // The order copy, call, chat is relied on: redraw matches its tips to these buttons by index,
    // and phoneActions() hands them out in this order. The copy action reads the label when
    // pressed, so it takes the text last drawn and not the one at build time.
    m_phoneActions = {action("copyPhone", QStringLiteral("content_copy"), QStringLiteral("Copiar"),
                             [this] { return copy(m_phone->text()); }),
                      action("callButton", QStringLiteral("call"), QStringLiteral("Llamar"),
                             [model] { return model->call(); }),
                      action("chatButton", QStringLiteral("chat"), QStringLiteral("WhatsApp"),
                             [model] { return model->chat(); })};
    for (CorvaneIconButton *button : m_phoneActions)
        phoneRow->addWidget(button);
    column->addLayout(phoneRow);
    auto *mailRow = new QHBoxLayout;
    m_email = body(profile);
    m_email->setObjectName(QStringLiteral("email"));
    mailRow->addWidget(m_email, 1);
    mailRow->addWidget(action("copyEmail", QStringLiteral("content_copy"), QStringLiteral("Copiar"),
                              [this] { return copy(m_email->text()); }));
    mailRow->addWidget(action("mailButton", QStringLiteral("mail_outline"), QStringLiteral("Enviar email"),
                              [model] { return model->mail(); }));
    column->addLayout(mailRow);

    column->addWidget(controlKit::divider(profile));
    column->addWidget(heading(profile, QStringLiteral("Sucursales y Roles")));
    QLabel *intro =
        body(profile, QStringLiteral("Esta es la lista de sucursales y roles que tiene asignado el "
                                     "usuario en la compañía actual."));
    intro->setAlignment(Qt::AlignHCenter);
    column->addWidget(intro);
    column->addWidget(buildBranchCards(profile));
    return profile;
}

// Builds the card that adds a role and the keyed list that keeps one card per branch in the same
// flow. It sets m_cards and both drop-downs, which redraw fills.
QWidget *UserInfoWidget::buildBranchCards(QWidget *parent)
{
    // The cards side by side as far as the dialog's width goes, the others on the next lines.
    auto *cardsRow = new QWidget(parent);
    auto *row = new FlowLayout(cardsRow, 12);

    // The add card stays last; the branch cards go before it.
    auto *add = new QFrame(cardsRow);
    add->setObjectName(QStringLiteral("addCard"));
    appStyle::setSurface(add, appStyle::Surface::card);
    // At the dialog's full width of 600 the two margins of 16 leave 568, so beside an add card of
    // 260 at most 308 remains on the line for a branch card, less the gap and any scroll bar.
    add->setMaximumWidth(300);
    add->setMinimumWidth(260);
    auto *addColumn = new QVBoxLayout(add);
    addColumn->setContentsMargins(12, 12, 12, 12);
    addColumn->setSpacing(8);
    addColumn->addWidget(heading(add, QStringLiteral("Agregar Sucursales y Roles")));
    addColumn->addWidget(body(add, QStringLiteral("Puedes agregar más sucursales y roles al usuario.")));
    // Both drop-downs start without choices, and redraw supplies them once the branches and roles
    // are known. The chosen values live in the model's controllers, where addRole finds them.
    m_branchChoice = formKit::dropDown(add, &m_model->branchValueController, {}, {},
                                       QStringLiteral("Seleccione una sucursal"), {});
    m_branchChoice->setObjectName(QStringLiteral("branchDropDown"));
    addColumn->addWidget(m_branchChoice);
    m_roleChoice = formKit::dropDown(add, &m_model->roleValueController, {}, {},
                                     QStringLiteral("Seleccione un rol"), {});
    m_roleChoice->setObjectName(QStringLiteral("roleDropDown"));
    addColumn->addWidget(m_roleChoice);
    UserInfoModel *model = m_model.get();
    m_add = controlKit::filledButton(add, QStringLiteral("Agregar"), [model] { return model->addRole(); });
    m_add->setObjectName(QStringLiteral("addButton"));
    addColumn->addWidget(m_add);
    addColumn->addStretch(1);
    row->addWidget(add);

    // These two are copied into each card, so a card reaches the model through them without
    // knowing its type.
    const auto remove = [model](QString userRoleId) { return model->removeRole(std::move(userRoleId)); };
    const auto roleName = [model](const QString &roleId) { return model->roleName(roleId); };
    // Cards are matched to entries by branch id, so a branch that gains or loses a role keeps its
    // card and has its content set again. Both make and update go through setEntry, which keeps
    // new and kept cards alike.
    m_cards = std::make_unique<BranchCards>(
        row, BranchCards::Options{
                 .keyOf = [](const UserRolesByBranchesStruct &entry, int) { return entry.branchId(); },
                 .make =
                     [cardsRow, remove, roleName](const UserRolesByBranchesStruct &entry, int) {
                         auto *card = new UserBranchCardWidget(remove, roleName, cardsRow);
                         card->setEntry(entry);
                         return card;
                     },
                 .update = [](UserBranchCardWidget *card, const UserRolesByBranchesStruct &entry,
                              int) { card->setEntry(entry); }});
    return cardsRow;
}

// Writes the whole state of the model and reads nothing from the backend, so it can run at any
// time after the build, also before the first answer.
void UserInfoWidget::redraw()
{
    UserInfoModel *model = m_model.get();
    m_pages->setCurrentIndex(model->branchesAndRolesLoaded() ? 1 : 0);
    // Until the user has been read an empty one stands in, so the lines below need no case of
    // their own for it.
    const UsersStruct user = model->user().value_or(UsersStruct());
    // An empty text is not parsed at all; a text that is present can still fail to parse, which is
    // why the result is tested again below.
    const std::optional<QDateTime> lastSeen =
        user.lastSeen().isEmpty() ? std::nullopt : stringToDateTimeLocal(user.lastSeen());
    // Like every other value of the profile, a last connection that is missing (or is no
    // moment) reads "N/A", not a label followed by nothing.
    m_lastSeen->setText(QStringLiteral("Última conexión: ") +
                        (lastSeen && lastSeen->isValid()
                             ? dateTimeFormat(QStringLiteral("relative"), lastSeen, QStringLiteral("es"))
                             : QStringLiteral("N/A")));
    m_photo->setSource(user.photoUrl(), user.photoBlurHash());
    // Name and surname are replaced separately: with only the surname missing, "Ana" reads "Ana
    // N/A".
    m_name->setText(UserInfoModel::shown(user.userName()) + QLatin1Char(' ') +
                    UserInfoModel::shown(user.userSurname()));
    m_identity->setText(UserInfoModel::shown(user.nationalIdentityNumber()));
    m_birth->setText(UserInfoModel::shownDate(user.birthDate()));
    m_phone->setText(UserInfoModel::shown(user.phoneNumber()));
    // A phone the backend withholds from this role: nothing to copy, call or chat with.
    const bool withheld = model->phoneWithheld();
    const QStringList tips{QStringLiteral("Copiar"), QStringLiteral("Llamar"), QStringLiteral("WhatsApp")};
    // Enabled state and tip are both set on each redraw, so the buttons come back with their usual
    // tips if the phone is no longer withheld. For index 1 that is "Llamar"; value() gives an
    // empty text for an index beyond the list instead of failing.
    for (qsizetype i = 0; i < m_phoneActions.size(); ++i) {
        m_phoneActions[i]->setEnabled(!withheld);
        m_phoneActions[i]->setToolTip(
            withheld ? QStringLiteral("Tu rol no puede ver el teléfono de este usuario.") : tips.value(i));
    }
    m_email->setText(UserInfoModel::shown(user.email()));

    // Each choice pairs an id with a name: the name is what the person reads, the id is what tells
    // the branches apart.
    m_branchChoice->setChoices(
        choicesOf(model->branches(), &BranchesStruct::branchId, &BranchesStruct::branchName));
    m_roleChoice->setChoices(choicesOf(model->offeredRoles(), &RolesStruct::roleId, &RolesStruct::roleName));
    m_cards->setRecords(model->branchesAndRoles());
}

// Asks the cards in turn and returns the first match, or null when no card shown holds this user
// role.
CorvaneIconButton *UserInfoWidget::removeButton(const QString &userRoleId) const
{
    for (UserBranchCardWidget *card : m_cards->rows())
        if (CorvaneIconButton *button = card->removeButton(userRoleId))
            return button;
    return nullptr;
}

// Flattens the cards into one list in card order: a branch "Centro" with the roles "Cajero" and
// "Gerente" gives "Centro", "• Cajero", "• Gerente".
QStringList UserInfoWidget::branchCardTexts() const
{
    QStringList texts;
    for (UserBranchCardWidget *card : m_cards->rows()) {
        texts << card->branchName();
        for (const QString &role : card->roleNames())
            texts << QStringLiteral("• ") + role;
    }
    return texts;
}

// The text is taken by value so that it belongs to the coroutine. It is on the clipboard before
// the notice is awaited.
QCoro::Task<> UserInfoWidget::copy(QString text)
{
    QApplication::clipboard()->setText(text);
    co_await toastNotification(m_session, QStringLiteral("¡Copiado!"));
}

// Puts the widget in a modal overlay and suspends until that overlay has finished.
QCoro::Task<> UserInfoWidget::openAndWait(CvSession &session, QWidget *parent, QString userId)
{
    auto *card = new UserInfoWidget(session, std::move(userId));
    // As tall as the window allows, so that the profile and a few orders show at once.
    const int room = parent ? parent->window()->height() - 48 : 720;
    // The window's height less 48, held between 360 and 860: a window of 700 gives 652, one of
    // 1000 gives 860 and one of 400 gives 360. Without a parent the height is 720.
    card->setMinimumHeight(qBound(360, room, 860));
    auto *overlay = new CvModalOverlay(parent, card, CvModalOverlay::Placement::Centered, true);
    // The close button ends the overlay, and with it the wait below. The connection must be made
    // before that wait begins.
    connect(card, &UserInfoWidget::closeRequested, overlay, [overlay] { overlay->finishWith(true); });
    co_await CvModalOverlay::openAndWait(overlay);
}
