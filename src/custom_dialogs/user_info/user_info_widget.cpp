/*
 * Shows a card about one user: profile data, contact actions, the branches with the user's roles,
 * and the user's orders. The constructor builds the fixed widgets once and keeps pointers to those
 * whose content varies; after that the model's `changed` signal leads to `redraw`, which copies
 * the model's values into the labels and drop-downs and rebuilds the branch cards. Adding or
 * removing a role goes to the model and does not edit the widgets directly. A change in the app
 * state makes the model reload. `openAndWait` wraps the card in a modal overlay and suspends its
 * caller until that overlay is done.
 */
#include "custom_dialogs/user_info/user_info_widget.h"

#include "app_state.h"
#include "backend/schema/structs/orders_struct.h"
#include "corvane/controls/corvane_drop_down.h"
#include "corvane/corvane_icon_button.h"
#include "corvane/cv_button_widget.h"
#include "corvane/cv_modal_overlay.h"
#include "corvane/cv_progress_indicator.h"
#include "corvane/theme/app_style.h"
#include "corvane/util/corvane_util.h"
#include "corvane/util/custom_functions.h"
#include "orders/order_widget.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/form_kit.h"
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

// Wrapping lets long values grow downwards instead of widening the card, and the text can be
// selected with the mouse, so a value without its own copy button can still be copied by hand.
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

// The order matters here: `buildProfile` has to create the labels, drop-downs and card row before
// `redraw` runs, because `redraw` writes to them without null checks. For the same reason
// `changed` is connected only after the whole tree exists.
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
    // The page order is a contract with `redraw`: index 0 is the spinner and index 1, added at the
    // end of the constructor, is the content.
    m_pages->addWidget(waiting);

    auto *scroll = new QScrollArea(m_pages);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the width of the viewport, so the wrapping labels reflow; with the
    // horizontal bar off there would be no bar to reach text that ran past the edge.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    // Created without a parent because `scroll->setWidget` below takes ownership of it.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(controlKit::label(content, appStyle::Text::headlineSmall, appStyle::Tone::primaryText,
                                          QStringLiteral("Información del Usuario")),
                        1);
    // The button only announces the wish to close. Whoever hosts the card decides what that means;
    // `openAndWait` answers by finishing its overlay.
    auto *close = controlKit::iconButton(content, QStringLiteral("close"), [this]() -> QCoro::Task<> {
        emit closeRequested();
        co_return;
    });
    close->setObjectName(QStringLiteral("closeButton"));
    titleRow->addWidget(close);
    column->addLayout(titleRow);
    column->addWidget(buildProfile(content));

    auto *chip = controlKit::label(content, appStyle::Text::labelLarge, appStyle::Tone::primary,
                                   QStringLiteral("Ordenes"));
    chip->setObjectName(QStringLiteral("ordersChip"));
    column->addWidget(chip);
    UserInfoModel *model = m_model.get();
    CvSession *s = &m_session;
    m_orders = PagedListView::of<OrdersStruct>(
        session, model->orders(),
        [s, model](const OrdersStruct &order, int) -> QWidget * {
            // An order row keeps this callback and may run it after the card and its model are
            // gone, so it holds a guarded pointer and does nothing once the model has been
            // destroyed.
            QPointer<UserInfoModel> guard(model);
            return new OrderWidget(*s, order, [guard]() -> QCoro::Task<> {
                if (guard)
                    co_await guard->refreshOrders();
            });
        },
        {.emptyTitle = QStringLiteral("No hay ordenes"),
         .emptyText = QStringLiteral("Este usuario todavía no ha creado ordenes.")},
        content);
    m_orders->setMinimumHeight(260);
    column->addWidget(m_orders);
    scroll->setWidget(content);
    m_pages->addWidget(scroll);

    connect(model, &UserInfoModel::changed, this, &UserInfoWidget::redraw);
    // `this` is the context object, so the connection ends with the widget and the lambda is not
    // called with a dangling model pointer.
    connect(&session.appState(), &CvAppState::changed, this, [model] { model->reload(); });
    // Draws the state before any answer, then asks for the data. Later redraws come through
    // `changed`.
    redraw();
    model->reload();
}

UserInfoWidget::~UserInfoWidget() = default;

// Builds the upper part of the card and stores the label, drop-down and layout pointers that
// `redraw` fills. It sets no user data itself, so it must run exactly once and before the first
// `redraw`.
QWidget *UserInfoWidget::buildProfile(QWidget *parent)
{
    auto *profile = new QWidget(parent);
    auto *column = new QVBoxLayout(profile);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *status = new QHBoxLayout;
    status->addWidget(appStyle::iconLabel(QStringLiteral("circle"), 10, appStyle::Tone::success, profile));
    m_lastSeen = body(profile, {}, appStyle::Tone::secondaryText);
    status->addWidget(m_lastSeen, 1);
    column->addLayout(status);

    auto *who = new QHBoxLayout;
    who->setSpacing(12);
    QLabel *photo =
        appStyle::iconLabel(QStringLiteral("account_circle"), 44, appStyle::Tone::primary, profile);
    who->addWidget(photo, 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    m_name = controlKit::label(profile, appStyle::Text::titleLarge, appStyle::Tone::primaryText);
    m_name->setObjectName(QStringLiteral("userName"));
    lines->addWidget(m_name);
    auto *idRow = new QHBoxLayout;
    idRow->addWidget(
        appStyle::iconLabel(QStringLiteral("badge"), 18, appStyle::Tone::secondaryText, profile));
    m_identity = body(profile);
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
    // The handler reads the label when it is clicked, not when it is built, so it copies the text
    // of the latest redraw.
    auto *copyPhone = controlKit::iconButton(
        profile, QStringLiteral("content_copy"), [this] { return copy(m_phone->text()); }, 32);
    copyPhone->setObjectName(QStringLiteral("copyPhone"));
    phoneRow->addWidget(copyPhone);
    // The model is asked for the address at click time too. It returns an optional, and
    // `openAddress` ignores an empty one.
    auto *call = controlKit::iconButton(
        profile, QStringLiteral("call"), [this] { return openAddress(m_model->callAddress()); }, 32);
    call->setObjectName(QStringLiteral("callButton"));
    phoneRow->addWidget(call);
    auto *chat = controlKit::iconButton(
        profile, QStringLiteral("chat"), [this] { return openAddress(m_model->chatAddress()); }, 32);
    chat->setObjectName(QStringLiteral("chatButton"));
    phoneRow->addWidget(chat);
    column->addLayout(phoneRow);
    auto *mailRow = new QHBoxLayout;
    m_email = body(profile);
    m_email->setObjectName(QStringLiteral("email"));
    mailRow->addWidget(m_email, 1);
    auto *copyMail = controlKit::iconButton(
        profile, QStringLiteral("content_copy"), [this] { return copy(m_email->text()); }, 32);
    copyMail->setObjectName(QStringLiteral("copyEmail"));
    mailRow->addWidget(copyMail);
    auto *mail = controlKit::iconButton(
        profile, QStringLiteral("mail_outline"), [this] { return openAddress(m_model->mailAddress()); }, 32);
    mail->setObjectName(QStringLiteral("mailButton"));
    mailRow->addWidget(mail);
    column->addLayout(mailRow);

    column->addWidget(controlKit::divider(profile));
    column->addWidget(heading(profile, QStringLiteral("Sucursales y Roles")));
    QLabel *intro =
        body(profile, QStringLiteral("Esta es la lista de sucursales y roles que tiene asignado el "
                                     "usuario en la compañía actual."));
    intro->setAlignment(Qt::AlignHCenter);
    column->addWidget(intro);

    // The branch cards sit side by side and scroll sideways; the vertical bar stays off, so the
    // minimum height set below has to leave room for the cards.
    auto *cardsScroll = new QScrollArea(profile);
    cardsScroll->setFrameShape(QFrame::NoFrame);
    cardsScroll->setWidgetResizable(true);
    cardsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cardsScroll->setFocusPolicy(Qt::NoFocus);
    auto *cardsRow = new QWidget;
    m_cards = new QHBoxLayout(cardsRow);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(12);

    // The add card stays last; the branch cards go before it.
    auto *add = new QFrame(cardsRow);
    appStyle::setSurface(add, appStyle::Surface::card);
    add->setMaximumWidth(300);
    add->setMinimumWidth(260);
    auto *addColumn = new QVBoxLayout(add);
    addColumn->setContentsMargins(12, 12, 12, 12);
    addColumn->setSpacing(8);
    addColumn->addWidget(heading(add, QStringLiteral("Agregar Sucursales y Roles")));
    addColumn->addWidget(body(add, QStringLiteral("Puedes agregar más sucursales y roles al usuario.")));
    // Both drop-downs start without choices. `redraw` supplies them, while the chosen values live
    // in the model's controllers, where `addRole` can reach them without this widget passing
    // arguments.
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
    m_cards->addWidget(add);
    // The stretch takes up the spare width, so a few cards stay together at the left.
    m_cards->addStretch(1);
    cardsScroll->setWidget(cardsRow);
    cardsScroll->setMinimumHeight(260);
    column->addWidget(cardsScroll);
    return profile;
}

// Runs once from the constructor and again on each `changed`, so it must cope with a user that has
// not arrived: an empty `UsersStruct` stands in and the labels get the texts for missing values.
void UserInfoWidget::redraw()
{
    UserInfoModel *model = m_model.get();
    m_pages->setCurrentIndex(model->branchesAndRolesLoaded() ? 1 : 0);
    const UsersStruct user = model->user().value_or(UsersStruct());
    // An empty string is kept away from the parser and becomes "no date"; the label then shows
    // only its prefix.
    const std::optional<QDateTime> lastSeen =
        user.lastSeen().isEmpty() ? std::nullopt : stringToDateTimeLocal(user.lastSeen());
    m_lastSeen->setText(
        QStringLiteral("Última conexión: ") +
        (lastSeen ? dateTimeFormat(QStringLiteral("relative"), lastSeen, QStringLiteral("es")) : QString()));
    m_name->setText(UserInfoModel::shown(user.userName()) + QLatin1Char(' ') +
                    UserInfoModel::shown(user.userSurname()));
    m_identity->setText(UserInfoModel::shown(user.nationalIdentityNumber()));
    const std::optional<QDateTime> birth =
        user.birthDate().isEmpty() ? std::nullopt : stringToDateTimeLocal(user.birthDate());
    // Checked twice on purpose: the optional is empty when there is no date text, and a date that
    // was parsed can still be invalid. Both cases show "N/A".
    m_birth->setText(birth && birth->isValid()
                         ? dateTimeFormat(QStringLiteral("d/M/y"), birth, QStringLiteral("es"))
                         : QStringLiteral("N/A"));
    m_phone->setText(UserInfoModel::shown(user.phoneNumber()));
    m_email->setText(UserInfoModel::shown(user.email()));

    // Ids and names are parallel lists: entry n of one belongs to entry n of the other, so both
    // must be filled in the same loop. The lists are cleared and used again for the roles.
    QStringList ids;
    QStringList names;
    for (const BranchesStruct &branch : model->branches()) {
        ids << branch.branchId();
        names << branch.branchName();
    }
    m_branchChoice->setChoices(ids, names);
    ids.clear();
    names.clear();
    for (const RolesStruct &role : model->offeredRoles()) {
        ids << role.roleId();
        names << role.roleName();
    }
    m_roleChoice->setChoices(ids, names);
    redrawBranchCards();
}

// Throws all branch cards away and builds them again from the model, so no card has to be matched
// with its old entry.
void UserInfoWidget::redrawBranchCards()
{
    // `deleteLater` is needed because the redraw may be running inside a click on one of these
    // cards' own remove buttons; deleting at once would destroy the button under its handler. The
    // pointer lists are cleared immediately, so nobody can look up a button that is about to go.
    for (QWidget *card : std::as_const(m_branchCards))
        card->deleteLater();
    m_branchCards.clear();
    m_removeButtons.clear();
    UserInfoModel *model = m_model.get();
    int at = 0;
    for (const UserRolesByBranchesStruct &entry : model->branchesAndRoles()) {
        auto *card = new QFrame;
        card->setObjectName(QStringLiteral("branchCard"));
        appStyle::setSurface(card, appStyle::Surface::card);
        card->setMaximumWidth(300);
        card->setMinimumWidth(200);
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(12, 12, 12, 12);
        QLabel *name = heading(card, entry.branchName());
        name->setAlignment(Qt::AlignHCenter);
        column->addWidget(name);
        column->addWidget(controlKit::label(card, appStyle::Text::labelLarge, appStyle::Tone::secondaryText,
                                            QStringLiteral("Roles")));
        for (const UserRolesStruct &role : entry.userRoles()) {
            auto *line = new QHBoxLayout;
            line->addWidget(
                appStyle::iconLabel(QStringLiteral("circle"), 8, appStyle::Tone::primaryText, card));
            QLabel *roleName = body(card, model->roleName(role.roleId()));
            roleName->setObjectName(QStringLiteral("roleLine"));
            line->addWidget(roleName, 1);
            // Copied into a local so that the handler owns its id; the loop's `role` is gone by
            // the time someone clicks.
            const QString userRoleId = role.userRoleId();
            auto *remove = controlKit::iconButton(
                card, QStringLiteral("cancel"), [model, userRoleId] { return model->removeRole(userRoleId); },
                32, appStyle::IconRole::danger);
            remove->setAccessibleName(QStringLiteral("Quitar rol"));
            line->addWidget(remove);
            m_removeButtons.insert(userRoleId, remove);
            column->addLayout(line);
        }
        column->addStretch(1);
        // Counting from 0 keeps the model's order and leaves the add card behind the new ones: two
        // branches take places 0 and 1. Old cards still waiting for deletion are pushed to the
        // right too. The layout also gives the parentless card its parent.
        m_cards->insertWidget(at++, card);
        m_branchCards << card;
    }
}

// An id without a button in the current cards gives a null pointer. The result is good only until
// the next redraw, which replaces the buttons.
CorvaneIconButton *UserInfoWidget::removeButton(const QString &userRoleId) const
{
    return m_removeButtons.value(userRoleId);
}

// Flattens the cards into one list, such as "Centro", "• Cajero", "• Gerente" for a branch with
// two roles. The branch name is found as the card's first label, so `redrawBranchCards` must keep
// creating it before the others; role lines are found by object name, which leaves out the dot
// icons.
QStringList UserInfoWidget::branchCardTexts() const
{
    QStringList texts;
    for (QWidget *card : m_branchCards) {
        const QList<QLabel *> labels = card->findChildren<QLabel *>();
        texts << labels.first()->text();
        for (QLabel *line : card->findChildren<QLabel *>(QStringLiteral("roleLine")))
            texts << QStringLiteral("• ") + line->text();
    }
    return texts;
}

// A coroutine only to fit the button handlers; it never suspends.
QCoro::Task<> UserInfoWidget::copy(QString text)
{
    QApplication::clipboard()->setText(text);
    SnackBarRequest copied;
    copied.message = QStringLiteral("¡Copiado!");
    m_session.prompts().showSnackBar(copied);
    co_return;
}

// The address is taken by value, so it lives in the coroutine's frame and stays valid while `open`
// is awaited.
QCoro::Task<> UserInfoWidget::openAddress(std::optional<QUrl> address)
{
    // A missing value ("N/A") opens nothing.
    if (address)
        co_await m_model->open(*address);
}

QCoro::Task<> UserInfoWidget::openAndWait(CvSession &session, QWidget *parent, QString userId)
{
    auto *card = new UserInfoWidget(session, std::move(userId));
    card->setMinimumHeight(520);
    auto *overlay = new CvModalOverlay(parent, card, CvModalOverlay::Placement::Centered, true);
    // The overlay is the context object, so a close request can't reach an overlay that has
    // already been destroyed.
    connect(card, &UserInfoWidget::closeRequested, overlay, [overlay] { overlay->finishWith(true); });
    co_await CvModalOverlay::openAndWait(overlay);
}
