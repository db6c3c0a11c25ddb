/*
 * Lays out the client dialog once, top to bottom, and afterwards changes only the balance line and
 * the history list. A balance read goes to the model, whose changed signal leads to redraw(),
 * which replaces the spinner with the figure; the history list takes its rows from the model's
 * paged list. Presses and row taps start short coroutines that hold guarded pointers to the dialog
 * or the model, since either may be gone by the time they run. The static opener creates the
 * dialog, fits its height to the window and waits for it to close.
 */
#include "screens/clients/client_info_widget.h"

#include "actions/error_actions.h"
#include "app_state.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_progress_indicator.h"
#include "kit/flow_layout.h"
#include "kit/theme/app_style.h"
#include "kit/util/corvane_util.h"
#include "kit/util/custom_functions.h"
#include "screens/clients/balance_history_info_widget.h"
#include "screens/clients/balance_history_item_widget.h"
#include "session/cv_session.h"
#include "ui/help/shell_dialogs.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/fit_to_cell.h"
#include "ui/shared/paged_list_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

using ModelAction = QCoro::Task<> (ClientInfoModel::*)();

// Both arguments are taken by value and so live in the coroutine's frame: the button's lambda may
// be destroyed while the action is still waiting. A model that is already gone makes the press a
// finished task that did nothing.
QCoro::Task<> run(QPointer<ClientInfoModel> model, ModelAction action)
{
    if (model)
        co_await (model.data()->*action)();
}

// Takes the guarded pointer by value for the same reason as run(); the signal handler that calls
// it keeps nothing alive for the read.
QCoro::Task<> readBalanceOf(QPointer<ClientInfoModel> model)
{
    if (model)
        co_await model->readBalance();
}

// An icon and a text beside it.
QHBoxLayout *iconAndText(QWidget *parent, const QString &glyph, QLabel *text)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(appStyle::iconLabel(glyph, 20, appStyle::Tone::secondaryText, parent));
    row->addWidget(text);
    return row;
}

// The text travels by value, so what is copied is what the client held when the dialog was built,
// whatever the label shows.
QCoro::Task<> copyOf(QPointer<ClientInfoWidget> dialog, QString text)
{
    if (dialog)
        co_await dialog->copy(text);
}

// Returns the button it was given, so that naming fits inside the addWidget() call. button() looks
// these names up, so renaming one here breaks that lookup.
CorvaneIconButton *named(CorvaneIconButton *button, const char *name)
{
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

ClientInfoWidget::ClientInfoWidget(CvSession &session, ClientsStruct client, QWidget *parent)
    : QFrame(parent), m_session(session), m_model(this, nullptr, session, client)
{
    setObjectName(QStringLiteral("ClientInfoWidget"));
    appStyle::setSurface(this, appStyle::Surface::dialog);
    setMaximumWidth(600);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(10);
    // Guards for the lambdas below: each tests its pointer, or hands it to a helper that does,
    // before touching the object.
    QPointer<ClientInfoWidget> self(this);
    QPointer<ClientInfoModel> model(m_model.get());
    // A reference into the model's own client, not a copy; it holds because m_model is built
    // before this body runs.
    const ClientsStruct &shown = m_model->client();

    auto *title = new QHBoxLayout;
    title->addWidget(controlKit::label(this, appStyle::Text::headlineSmall, appStyle::Tone::primaryText,
                                       QStringLiteral("Información del Cliente")),
                     1);
    // The lambda needs its co_return to be a coroutine at all. A QCoro task starts at once and
    // nothing here suspends, so the captured pointer is read while the lambda still exists.
    title->addWidget(named(controlKit::closeButton(this,
                                                   [self]() -> QCoro::Task<> {
                                                       if (self)
                                                           closeShellDialog(self);
                                                       co_return;
                                                   }),
                           "closeButton"));
    column->addLayout(title);

    // Who: a large person icon beside the name, the identity number and the birth date.
    auto *identity = new QHBoxLayout;
    identity->setSpacing(12);
    identity->addWidget(
        appStyle::iconLabel(QStringLiteral("account_circle"), 56, appStyle::Tone::primary, this));
    auto *who = new QVBoxLayout;
    who->setSpacing(4);
    // Each half is replaced on its own: a client named "Ana" without a surname reads "Ana N/A",
    // and one with neither reads "N/A N/A".
    m_name = controlKit::label(this, appStyle::Text::titleLarge, appStyle::Tone::primaryText,
                               ClientInfoModel::shown(shown.clientName()) + QLatin1Char(' ') +
                                   ClientInfoModel::shown(shown.clientSurname()));
    m_name->setObjectName(QStringLiteral("clientName"));
    who->addWidget(m_name);
    auto *documents = new QHBoxLayout;
    m_document = controlKit::label(this, appStyle::Text::bodyMedium, appStyle::Tone::primaryText,
                                   ClientInfoModel::shown(shown.nationalIdentityNumber()));
    // The birth date does not pass through shown(): it is parsed first, and its text comes from
    // dateTimeFormat() whether or not a date was found.
    m_birthDate =
        controlKit::label(this, appStyle::Text::bodyMedium, appStyle::Tone::primaryText,
                          dateTimeFormat(QStringLiteral("d/M/y"), stringToDateTimeLocal(shown.birthDate()),
                                         QStringLiteral("es")));
    documents->addLayout(iconAndText(this, QStringLiteral("badge"), m_document));
    documents->addStretch(1);
    documents->addLayout(iconAndText(this, QStringLiteral("cake"), m_birthDate));
    who->addLayout(documents);
    identity->addLayout(who, 1);
    column->addLayout(identity);

    // How to reach them.
    column->addWidget(controlKit::divider(this));
    column->addWidget(controlKit::label(this, appStyle::Text::titleMedium, appStyle::Tone::primaryText,
                                        QStringLiteral("Datos de Contacto")));
    // The copy buttons capture these stored texts and not the labels', so the "N/A" that stands
    // for an empty field is not what gets copied.
    const QString phoneNumber = shown.phoneNumber();
    const QString email = shown.email();
    auto *phoneRow = new QHBoxLayout;
    m_phone = controlKit::label(this, appStyle::Text::bodyMedium, appStyle::Tone::primaryText,
                                ClientInfoModel::shown(phoneNumber));
    phoneRow->addLayout(iconAndText(this, QStringLiteral("phone"), m_phone));
    // The copy button sits before the stretch, next to the number; the call and chat buttons come
    // after it and are pushed to the right edge.
    phoneRow->addWidget(named(controlKit::iconButton(
                                  this, QStringLiteral("content_copy"),
                                  [self, phoneNumber] { return copyOf(self, phoneNumber); }, 32),
                              "copyPhoneButton"));
    phoneRow->addStretch(1);
    phoneRow->addWidget(
        named(controlKit::iconButton(
                  this, QStringLiteral("call"), [model] { return run(model, &ClientInfoModel::call); }, 36,
                  appStyle::IconRole::plain),
              "callButton"));
    phoneRow->addWidget(
        named(controlKit::iconButton(
                  this, QStringLiteral("chat"), [model] { return run(model, &ClientInfoModel::chat); }, 36,
                  appStyle::IconRole::plain),
              "chatButton"));
    column->addLayout(phoneRow);
    auto *emailRow = new QHBoxLayout;
    m_email = controlKit::label(this, appStyle::Text::bodyMedium, appStyle::Tone::primaryText,
                                ClientInfoModel::shown(email));
    emailRow->addLayout(iconAndText(this, QStringLiteral("email"), m_email));
    emailRow->addWidget(
        named(controlKit::iconButton(
                  this, QStringLiteral("content_copy"), [self, email] { return copyOf(self, email); }, 32),
              "copyEmailButton"));
    emailRow->addStretch(1);
    emailRow->addWidget(
        named(controlKit::iconButton(
                  this, QStringLiteral("mail"), [model] { return run(model, &ClientInfoModel::mail); }, 36,
                  appStyle::IconRole::plain),
              "mailButton"));
    column->addLayout(emailRow);

    // What they have.
    auto *balanceBox = new QFrame(this);
    appStyle::setSurface(balanceBox, appStyle::Surface::pageCard);
    // The balance beside its words, or under them where the dialog is too narrow for both: whole.
    auto *balanceRow = new FlowLayout(balanceBox, 8);
    balanceRow->setContentsMargins(16, 12, 16, 12);
    balanceRow->setCentredInRow(true);
    balanceRow->addWidget(controlKit::label(balanceBox, appStyle::Text::bodyLarge,
                                            appStyle::Tone::secondaryText,
                                            QStringLiteral("Saldo disponible:")));
    // Spinner and figure share the row and take turns: redraw() hides the first once there is a
    // balance and leaves the second blank until then.
    m_balanceSpinner = new CvProgressIndicator(20, std::nullopt, balanceBox);
    balanceRow->addWidget(m_balanceSpinner);
    m_balance = controlKit::label(balanceBox, appStyle::Text::titleLarge, appStyle::Tone::primaryText);
    m_balance->setObjectName(QStringLiteral("balance"));
    appStyle::setWeight(m_balance, 700);
    // Narrower than a phone's line only below the smallest window: then drawn smaller.
    fitFigure(m_balance);
    balanceRow->addWidget(m_balance);
    column->addWidget(balanceBox);

    column->addWidget(controlKit::label(this, appStyle::Text::titleMedium, appStyle::Tone::primaryText,
                                        QStringLiteral("Historial de transacciones")));
    // The factory is called for a movement whenever the list wants its row. The row is created
    // without a parent and handed to the list.
    m_history = PagedListView::of<BalanceHistoryStruct>(
        session, m_model->history(),
        [self](const BalanceHistoryStruct &movement, int) -> QWidget * {
            auto *row = new BalanceHistoryItemWidget(movement);
            // The row is its own connection context, so the connection ends with the row; the
            // dialog is guarded separately because the tap is answered by it.
            QObject::connect(row, &BalanceHistoryItemWidget::activated, row,
                             [self](const BalanceHistoryStruct &tapped) {
                                 if (self)
                                     auto showing = self->showMovement(tapped);
                             });
            return row;
        },
        {.emptyTitle = QStringLiteral("No items found"),
         .emptyText = QStringLiteral("The list is currently empty."),
         .spacing = 6},
        this);
    m_history->setObjectName(QStringLiteral("historyList"));
    m_history->setMinimumHeight(260);
    // The only stretched item of the column: spare height goes to the history, while the parts
    // above keep their own.
    column->addWidget(m_history, 1);

    // Connected before the first read is started below, so that even an answer arriving at once is
    // drawn.
    connect(m_model.get(), &ClientInfoModel::changed, this, &ClientInfoWidget::redraw);
    // Every redraw for a change of the application state reads the balance again.
    connect(&session.appState(), &CvAppState::changed, this,
            [model] { auto reading = readBalanceOf(model); });
    // No answer exists yet, so this first pass puts the row into its waiting state: spinner shown,
    // figure blank.
    redraw();
    // The task is dropped on leaving the constructor, which does not cancel it: a QCoro coroutine
    // runs on after its Task is destroyed.
    auto reading = readBalanceOf(model);
}

ClientInfoWidget::~ClientInfoWidget() = default;

// Presence decides here, not the amount: a balance of 0 is an answer, hides the spinner and is
// shown as a figure. During later reads the previous figure stays, without a spinner.
void ClientInfoWidget::redraw()
{
    const std::optional<CvMoney> &balance = m_model->balance();
    m_balanceSpinner->setVisible(!balance);
    m_balance->setText(balance ? balance->toDisplayText() : QString());
    // The fit depends on the text's width, so it has to be repeated after each new text.
    fitFigure(m_balance);
}

// Callers read the entries by position, so the order is part of the contract. The last one is
// empty until the first balance arrives.
QStringList ClientInfoWidget::shownTexts() const
{
    return {m_name->text(),  m_document->text(), m_birthDate->text(),
            m_phone->text(), m_email->text(),    m_balance->text()};
}

// isHidden() reads the spinner's own flag. isVisible() would also be false while the dialog itself
// is not on screen, though the spinner is due to appear.
bool ClientInfoWidget::showsBalanceSpinner() const
{
    return !m_balanceSpinner->isHidden();
}

// Null when no child button has that name.
CorvaneIconButton *ClientInfoWidget::button(const QString &objectName) const
{
    return findChild<CorvaneIconButton *>(objectName);
}

// The clipboard is filled before the first suspension, so the text is there as soon as the press
// returns; the wait is for the notice alone.
QCoro::Task<> ClientInfoWidget::copy(QString text)
{
    QGuiApplication::clipboard()->setText(text);
    co_await toastNotification(m_session, QStringLiteral("¡Copiado!"));
}

// Takes the movement by value: the row's signal passes a reference, which this coroutine can
// outlast while the movement's dialog is open.
QCoro::Task<> ClientInfoWidget::showMovement(BalanceHistoryStruct movement)
{
    co_await BalanceHistoryInfoWidget::openAndWait(m_session, this, std::move(movement));
}

QCoro::Task<> ClientInfoWidget::openAndWait(CvSession &session, QWidget *parent, ClientsStruct client)
{
    auto *dialog = new ClientInfoWidget(session, std::move(client));
    if (parent && parent->window()) {
        // Leaves 48 pixels of the window free, within 420 to 820: a window 900 high gives 852, cut
        // to 820; one 600 high gives 552; one 400 high gives 352, raised to 420. Without a parent
        // the height is left to the layout.
        const int height = parent->window()->height() - 48;
        dialog->setFixedHeight(qBound(420, height, 820));
    }
    co_await showShellDialog(parent, dialog);
}
