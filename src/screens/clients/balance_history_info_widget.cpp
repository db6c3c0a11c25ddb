/*
 * Shows one balance movement from a copy of its record, in a dialog whose texts are all written
 * once, in the constructor. The balance before the movement is not in the record; it is worked out
 * from the balance after it and the amount. The copy and order buttons start the coroutines
 * `copyId` and `openOrder`, through handlers that first check that the dialog still exists.
 * `openAndWait` creates the dialog and completes when it has closed.
 */
#include "screens/clients/balance_history_info_widget.h"

#include "actions/error_actions.h"
#include "kit/corvane_icon_button.h"
#include "kit/theme/app_style.h"
#include "kit/util/corvane_util.h"
#include "kit/util/custom_functions.h"
#include "kit/util/cv_money.h"
#include "screens/orders/order_detail_request.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/help/shell_dialogs.h"
#include "ui/shared/control_kit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Turns the record's timestamp text into a date and writes it by `pattern`, in Spanish whatever
// the system's language. The pattern "relative" is passed the same way as the ordinary date
// patterns.
QString localTime(const QString &text, const QString &pattern)
{
    return dateTimeFormat(pattern, stringToDateTimeLocal(text), QStringLiteral("es"));
}

// Keeps a line from standing blank when the record has no value for it.
QString orNotAvailable(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("N/A") : text;
}

// Zero is neither a gain nor a loss: 12.5 takes the success tone, -12.5 the error tone and 0 the
// plain text tone.
appStyle::Tone signTone(double amount)
{
    if (amount > 0)
        return appStyle::Tone::success;
    if (amount < 0)
        return appStyle::Tone::error;
    return appStyle::Tone::primaryText;
}

// A box with the alternate colour's 2-wide border around `layout`.
QFrame *framedBox(QWidget *parent, QLayout *layout)
{
    auto *box = new QFrame(parent);
    appStyle::setSurface(box, appStyle::Surface::pageCard);
    appStyle::setBorder(box, appStyle::Tone::alternate);
    // Installing the layout also moves the widgets in it under the box. They were created as
    // children of the dialog, and from here on the box is their parent.
    box->setLayout(layout);
    return box;
}

// A task that ends at once. It stands in where a button handler must return a task but the dialog
// is gone, and serves as the order request's callback when there is nothing to do.
QCoro::Task<> nothing()
{
    co_return;
}

} // namespace

// Takes the record by value, so the dialog shows the movement as it was when opened. It stacks the
// title row, the identifier row, a framed box with the movement and its order, and a framed box
// with the two balances.
BalanceHistoryInfoWidget::BalanceHistoryInfoWidget(CvSession &session, BalanceHistoryStruct movement,
                                                   QWidget *parent)
    : QFrame(parent), m_session(session), m_movement(std::move(movement))
{
    setObjectName(QStringLiteral("BalanceHistoryInfoWidget"));
    appStyle::setSurface(this, appStyle::Surface::dialog);
    setMaximumWidth(600);
    setMinimumWidth(360);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);
    // The handlers below capture this guarded pointer in place of `this`. It turns null when the
    // dialog is destroyed, so a handler that runs late finds nothing to act on.
    QPointer<BalanceHistoryInfoWidget> self(this);

    auto *title = new QHBoxLayout;
    title->addWidget(controlKit::label(this, appStyle::Text::headlineSmall, appStyle::Tone::primaryText,
                                       QStringLiteral("Información de la transacción")),
                     1);
    m_close = controlKit::closeButton(this, [self]() -> QCoro::Task<> {
        if (self)
            closeShellDialog(self);
        co_return;
    });
    title->addWidget(m_close);
    column->addLayout(title);

    auto *idRow = new QHBoxLayout;
    m_id = controlKit::label(this, appStyle::Text::bodyMedium, appStyle::Tone::secondaryText,
                             QStringLiteral("ID: ") + orNotAvailable(m_movement.balanceHistoryId()));
    m_id->setTextInteractionFlags(Qt::TextSelectableByMouse);
    idRow->addWidget(m_id, 1);
    m_copy = controlKit::iconButton(
        this, QStringLiteral("content_copy"), [self] { return self ? self->copyId() : nothing(); }, 32);
    m_copy->setObjectName(QStringLiteral("copyButton"));
    idRow->addWidget(m_copy);
    column->addLayout(idRow);

    // When, how much, what and for which order.
    const double amount = m_movement.amount();
    auto *movementColumn = new QVBoxLayout;
    movementColumn->setContentsMargins(16, 12, 16, 12);
    movementColumn->setSpacing(6);
    // The same timestamp is formatted twice and joined: 14:05 on 9 March 2024 gives "09/03/24 -
    // 14:05:00".
    m_date = controlKit::label(this, appStyle::Text::bodyMedium, appStyle::Tone::primaryText,
                               localTime(m_movement.createdAt(), QStringLiteral("dd/MM/yy")) +
                                   QStringLiteral(" - ") +
                                   localTime(m_movement.createdAt(), QStringLiteral("HH:mm:ss")));
    // Worked out once, when the dialog is built; it does not advance while the dialog stays open.
    m_relative = controlKit::label(this, appStyle::Text::bodySmall, appStyle::Tone::secondaryText,
                                   localTime(m_movement.createdAt(), QStringLiteral("relative")));
    // The tone follows the raw number and the text follows its money form. A number that cannot be
    // read as money is shown as a default `CvMoney`.
    m_amount = controlKit::label(this, appStyle::Text::displaySmall, signTone(amount),
                                 CvMoney::fromBackendNumber(amount).value_or(CvMoney()).toDisplayText());
    m_amount->setObjectName(QStringLiteral("amount"));
    m_concept = controlKit::label(this, appStyle::Text::titleMedium, appStyle::Tone::primaryText,
                                  orNotAvailable(m_movement.concept_()));
    m_detail = controlKit::label(this, appStyle::Text::bodyMedium, appStyle::Tone::secondaryText,
                                 orNotAvailable(m_movement.detail()));
    m_detail->setWordWrap(true);
    movementColumn->addWidget(m_date);
    movementColumn->addWidget(m_relative);
    movementColumn->addWidget(m_amount);
    movementColumn->addWidget(m_concept);
    movementColumn->addWidget(m_detail);
    auto *orderRow = new QHBoxLayout;
    auto *orderTexts = new QVBoxLayout;
    orderTexts->setSpacing(0);
    orderTexts->addWidget(controlKit::label(this, appStyle::Text::titleSmall, appStyle::Tone::primaryText,
                                            QStringLiteral("Orden")));
    orderTexts->addWidget(controlKit::label(this, appStyle::Text::bodySmall, appStyle::Tone::secondaryText,
                                            QStringLiteral("Más información de la orden")));
    orderRow->addLayout(orderTexts, 1);
    m_order = controlKit::iconButton(
        this, QStringLiteral("checklist"), [self] { return self ? self->openOrder() : nothing(); }, 40);
    m_order->setObjectName(QStringLiteral("orderButton"));
    orderRow->addWidget(m_order);
    movementColumn->addLayout(orderRow);
    column->addWidget(framedBox(this, movementColumn));

    // The balance before and after it.
    const CvMoney after = CvMoney::fromBackendNumber(m_movement.balance()).value_or(CvMoney());
    // The amount is signed, so taking it away from the later balance gives the earlier one in both
    // directions. With 150 after a movement of 50, the balance before was 100; with 70 after a
    // movement of -30, it was also 100.
    const CvMoney moved = CvMoney::fromBackendNumber(amount).value_or(CvMoney());
    auto *balanceRow = new QHBoxLayout;
    balanceRow->setContentsMargins(16, 12, 16, 12);
    // Builds one side of the balance row, a heading over its value. The value's label goes back
    // through `shown` so that the member can be set, and the returned layout has no parent until
    // `addLayout` takes it.
    const auto side = [this](const QString &heading, const CvMoney &value, QLabel **shown) {
        auto *part = new QVBoxLayout;
        part->setSpacing(0);
        part->addWidget(
            controlKit::label(this, appStyle::Text::labelMedium, appStyle::Tone::secondaryText, heading), 0,
            Qt::AlignHCenter);
        *shown = controlKit::label(this, appStyle::Text::titleLarge, appStyle::Tone::primaryText,
                                   value.toDisplayText());
        part->addWidget(*shown, 0, Qt::AlignHCenter);
        return part;
    };
    balanceRow->addLayout(side(QStringLiteral("Antes"), after - moved, &m_before), 1);
    balanceRow->addWidget(
        appStyle::iconLabel(QStringLiteral("arrow_forward"), 24, appStyle::Tone::secondaryText, this));
    balanceRow->addLayout(side(QStringLiteral("Después"), after, &m_after), 1);
    column->addWidget(framedBox(this, balanceRow));
}

BalanceHistoryInfoWidget::~BalanceHistoryInfoWidget() = default;

// Reads the labels themselves and not the record, so the list has the "ID: " prefix, the formatted
// dates and any "N/A" just as they appear.
QStringList BalanceHistoryInfoWidget::shownTexts() const
{
    return {m_id->text(),      m_date->text(),   m_relative->text(), m_amount->text(),
            m_concept->text(), m_detail->text(), m_before->text(),   m_after->text()};
}

// Copies the bare identifier from the record, without the "ID: " prefix that the label shows.
QCoro::Task<> BalanceHistoryInfoWidget::copyId()
{
    QGuiApplication::clipboard()->setText(m_movement.balanceHistoryId());
    // No member is read after this wait, so the task does not depend on the dialog still being
    // open when the notification is done.
    co_await toastNotification(m_session, QStringLiteral("¡Copiado!"));
}

// Opens the detail sheet of the movement's order, or shows a notice when the record names no
// order.
QCoro::Task<> BalanceHistoryInfoWidget::openOrder()
{
    const QString orderId = m_movement.orderId();
    if (orderId.isEmpty()) {
        // A bonus or an adjustment belongs to no order: there is no sheet to show.
        SnackBarRequest notice;
        notice.message = QStringLiteral("Este movimiento no corresponde a ninguna orden.");
        m_session.prompts().showSnackBar(notice);
        co_return;
    }
    // The dialog keeps its own copy of the movement and rereads nothing when the order changes,
    // hence the empty callback. The request is a local of the coroutine, so it lives until the
    // sheet's request completes.
    OrderDetailRequest request{.orderId = orderId, .onChanged = nothing};
    co_await m_session.requests().open(request);
}

// The record is moved into the new widget, so later changes to the caller's list do not reach the
// dialog. The session is kept by reference and must outlive it.
QCoro::Task<> BalanceHistoryInfoWidget::openAndWait(CvSession &session, QWidget *parent,
                                                    BalanceHistoryStruct movement)
{
    co_await showShellDialog(parent, new BalanceHistoryInfoWidget(session, std::move(movement)));
}
