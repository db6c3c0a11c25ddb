/*
 * Shows the dialog for an order that is only an amount: the amount field, a summary with discount
 * and total, and the buttons to redeem a balance and to finish. Typing redraws at once and, after
 * a short pause, makes the model drop its redemption; the model's `changed` signal redraws again.
 * `redeem` passes the amount to the redemption dialog, which answers through a callback into the
 * model, while `create` sends the order and emits `finished`. `openAndWait` places the dialog in
 * an overlay, has the defaults checked once the event loop runs, and completes when the overlay
 * ends.
 */
#include "screens/orders/create_simple_order_widget.h"

#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_modal_overlay.h"
#include "screens/orders/discounts_simple_widget.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/help/help_requests.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/unsaved_input.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QCoro::Task<> openHelp(CvSession *session)
{
    HelpPageRequest helpRequest{.path = QStringLiteral("/menu/ordenes/ordenes-simples")};
    co_await session->requests().open(helpRequest);
}

// Takes the guarded pointer by value, as do the two functions after it, so a call that arrives
// when the dialog is gone does nothing.
QCoro::Task<> redeemIn(QPointer<CreateSimpleOrderWidget> view)
{
    if (view)
        co_await view->redeem();
}

QCoro::Task<> createIn(QPointer<CreateSimpleOrderWidget> view)
{
    if (view)
        co_await view->create();
}

QCoro::Task<> closeIn(QPointer<CreateSimpleOrderWidget> view)
{
    if (view)
        co_await view->requestClose();
}

// The callback given to the redemption dialog ends here. An answer that arrives after the model
// has gone is dropped; none and none clears the redemption. It awaits nothing and is a coroutine
// because the callback has to return a task.
QCoro::Task<> handOver(QPointer<CreateSimpleOrderModel> model, std::optional<CvMoney> amount,
                       std::optional<QString> clientId)
{
    if (model)
        model->setRedemption(amount, clientId);
    co_return;
}

// Makes a row with the label on the left and the value on the right. The value label comes back
// through `value`, empty, for `redraw` to fill. The returned layout has no owner until the caller
// adds it to another layout, and `parent` must be the widget which that layout belongs to.
QHBoxLayout *summaryLine(QWidget *parent, const QString &label, QLabel **value, appStyle::Text text,
                         appStyle::Tone tone)
{
    auto *row = new QHBoxLayout;
    QLabel *name = controlKit::label(parent, text, tone, label);
    name->setObjectName(QStringLiteral("summaryLabel"));
    *value = controlKit::label(parent, text, tone);
    (*value)->setObjectName(QStringLiteral("summaryValue"));
    row->addWidget(name);
    row->addStretch(1);
    row->addWidget(*value);
    return row;
}

} // namespace

CreateSimpleOrderWidget::CreateSimpleOrderWidget(CvSession &session, QString sectorId, CvAsyncAction onDone,
                                                 QWidget *parent)
    : QFrame(parent), m_session(session),
      m_model(this, nullptr, session, std::move(sectorId), std::move(onDone)), m_discounts(nullptr)
{
    setObjectName(QStringLiteral("CreateSimpleOrderWidget"));
    appStyle::setSurface(this, appStyle::Surface::card);
    setMaximumWidth(600);
    setMinimumWidth(420);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(14);

    QPointer<CreateSimpleOrderWidget> self(this);
    CvSession *sessionPointer = &session;
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(controlKit::label(this, appStyle::Text::headlineSmall, appStyle::Tone::primaryText,
                                          QStringLiteral("Crear una orden simple")));
    titleRow->addWidget(controlKit::helpButton(this, sessionPointer->settings(),
                                               [sessionPointer] { return openHelp(sessionPointer); }));
    titleRow->addStretch(1);
    m_close = controlKit::closeButton(this, [self] { return closeIn(self); });
    titleRow->addWidget(m_close);
    column->addLayout(titleRow);

    CorvaneTextField::Options amount;
    amount.label = QStringLiteral("Monto");
    amount.hint = QStringLiteral("Ingrese un monto de la orden...");
    amount.mode = CorvaneTextField::Mode::Amount;
    // The field's message comes from the same rule that the model checks again before sending, so
    // the two cannot disagree.
    amount.validator = CreateSimpleOrderModel::amountRule;
    amount.number = CreateSimpleOrderModel::amountBound;
    m_amount = new CorvaneTextField(&m_model->amountController, amount, this);
    m_amount->setObjectName(QStringLiteral("amountField"));
    column->addWidget(m_amount);

    auto *summary = new QFrame(this);
    summary->setObjectName(QStringLiteral("summaryBox"));
    appStyle::setSurface(summary, appStyle::Surface::card);
    auto *lines = new QVBoxLayout(summary);
    lines->setContentsMargins(16, 12, 16, 12);
    // The heading and the discount line share one container so that `redraw` can show or hide both
    // in one call.
    m_discounts = new QWidget(summary);
    auto *discountLines = new QVBoxLayout(m_discounts);
    discountLines->setContentsMargins(0, 0, 0, 0);
    discountLines->addWidget(controlKit::label(m_discounts, appStyle::Text::titleSmall,
                                               appStyle::Tone::primaryText, QStringLiteral("Descuentos")));
    discountLines->addLayout(summaryLine(m_discounts, QStringLiteral("Descuento por Fidelización"),
                                         &m_discountValue, appStyle::Text::bodyMedium,
                                         appStyle::Tone::primaryText));
    lines->addWidget(m_discounts);
    lines->addLayout(summaryLine(summary, QStringLiteral("Total"), &m_totalValue, appStyle::Text::titleMedium,
                                 appStyle::Tone::primary));
    column->addWidget(summary);
    // Decided once, while the dialog is built; `redraw` does not revisit this note.
    if (!m_model->loyaltyQrAvailable()) {
        auto *noQr =
            controlKit::label(this, appStyle::Text::bodySmall, appStyle::Tone::secondaryText,
                              QStringLiteral("No se imprime el QR de fidelización: falta configurar la "
                                             "dirección de la página de canje."));
        noQr->setObjectName(QStringLiteral("noLoyaltyQrNote"));
        noQr->setWordWrap(true);
        column->addWidget(noQr);
    }

    // Each button has two labels; the one that applies shows.
    m_redeem =
        controlKit::outlinedButton(this, QStringLiteral("Canjear saldo"), [self] { return redeemIn(self); });
    m_edit = controlKit::outlinedButton(this, QStringLiteral("Editar"), [self] { return redeemIn(self); });
    m_print =
        controlKit::filledButton(this, QStringLiteral("Imprimir QR"), [self] { return createIn(self); });
    m_closeOrder =
        controlKit::filledButton(this, QStringLiteral("Cerrar orden"), [self] { return createIn(self); });
    for (CvButtonWidget *button : {m_redeem, m_edit, m_print, m_closeOrder}) {
        // All four buttons sit in the column; a hidden one takes no room, so each pair looks like
        // a single button whose label changes.
        column->addWidget(button);
        // A label change held back while the button ran shows once it is done.
        connect(button, &CvButtonWidget::loadingChanged, this, [this](bool loading) {
            if (!loading)
                redraw();
        });
    }

    // Each edit restarts the timer. Typing 120 with less than 100 ms between keys starts it three
    // times, but `amountEdited` runs once, 100 ms after the last key.
    m_amountTimer.setSingleShot(true);
    m_amountTimer.setInterval(100);
    connect(&m_amountTimer, &QTimer::timeout, m_model.get(), &CreateSimpleOrderModel::amountEdited);
    connect(&m_model->amountController, &FormFieldNotifier::valueChanged, this, [this] {
        m_amountTimer.start();
        // The total and the enabled states follow the text at once; only dropping the redemption
        // waits for the pause.
        redraw();
    });
    connect(m_model.get(), &CreateSimpleOrderModel::changed, this, &CreateSimpleOrderWidget::redraw);
    declareUnsavedInput(this, session, [this] { return m_model->hasInput(); });
    // No `changed` has been sent yet, so this call sets the first total and picks one button of
    // each pair.
    redraw();
}

CreateSimpleOrderWidget::~CreateSimpleOrderWidget() = default;

CvButtonWidget *CreateSimpleOrderWidget::redemptionButton() const
{
    // `redraw` leaves one button of each pair hidden, so testing one is enough. `isHidden` looks
    // at the button's own state and therefore works before the dialog is on screen.
    return m_edit->isHidden() ? m_redeem : m_edit;
}

CvButtonWidget *CreateSimpleOrderWidget::mainButton() const
{
    return m_closeOrder->isHidden() ? m_print : m_closeOrder;
}

QStringList CreateSimpleOrderWidget::summaryLines() const
{
    // Lines are label and value joined by a bar, read from the labels and not from the model, so
    // they report what was last drawn.
    QStringList shown;
    if (!m_discounts->isHidden())
        shown << QStringLiteral("Descuento por Fidelización|") + m_discountValue->text();
    shown << QStringLiteral("Total|") + m_totalValue->text();
    return shown;
}

void CreateSimpleOrderWidget::redraw()
{
    CreateSimpleOrderModel *model = m_model.get();
    m_discounts->setVisible(model->hasRedemption());
    // The value is written whenever there is a redeemed amount, but its container shows only when
    // there is a client too. Without an amount the old text can stay, because the container is
    // hidden then.
    if (model->redemption())
        m_discountValue->setText(QStringLiteral("-") + model->redemption()->toDisplayText());
    m_totalValue->setText(model->totalText());
    // A running button keeps showing until it ends.
    const bool editing = model->redemptionButtonText() == QStringLiteral("Editar");
    // If either button of the pair is busy, neither changes. A redemption set while "Canjear
    // saldo" still waits for its dialog brings up "Editar" only once `redeem` has ended and
    // `loadingChanged` redraws.
    if (!m_redeem->isLoading() && !m_edit->isLoading()) {
        m_redeem->setVisible(!editing);
        m_edit->setVisible(editing);
    }
    const bool closing = model->mainButtonText() == QStringLiteral("Cerrar orden");
    if (!m_print->isLoading() && !m_closeOrder->isLoading()) {
        m_print->setVisible(!closing);
        m_closeOrder->setVisible(closing);
    }
    // Enabling is not held back like visibility, and it is set on both buttons of a pair so that
    // the hidden one is right when it takes over.
    m_redeem->setEnabled(model->redemptionEnabled());
    m_edit->setEnabled(model->redemptionEnabled());
    m_print->setEnabled(model->mainEnabled());
    m_closeOrder->setEnabled(model->mainEnabled());
}

QCoro::Task<> CreateSimpleOrderWidget::requestClose()
{
    QPointer<CreateSimpleOrderWidget> self(this);
    const bool leave = co_await mayLeaveUnsaved(m_session.prompts(), m_model->hasInput());
    // The dialog may have been closed another way while the question showed; `self` is then null
    // and nothing is emitted.
    if (self && leave)
        emit finished();
}

QCoro::Task<> CreateSimpleOrderWidget::redeem()
{
    QPointer<CreateSimpleOrderWidget> self(this);
    // Validation comes first so that a bad text is reported at the field itself; `mayRedeem` then
    // asks separately for an amount above 0.
    if (!m_amount->validate())
        co_return;
    QPointer<CreateSimpleOrderModel> model(m_model.get());
    const bool mayRedeem = co_await model->mayRedeem();
    // `mayRedeem` can wait on a notice, so both the dialog and the model are checked again before
    // they are used below.
    if (!mayRedeem || !self || !model)
        co_return;
    // Captures the model and not the dialog, since storing the redemption needs nothing else; the
    // redraw follows from the model's `changed`.
    DiscountsSimpleModel::RedemptionChanged onChanged = [model](std::optional<CvMoney> amount,
                                                                std::optional<QString> clientId) {
        return handOver(model, amount, clientId);
    };
    // The full amount is passed, not the total: with 100 typed and 20 already redeemed, the
    // redemption dialog receives 100 and 20, so the earlier discount is not taken off twice.
    const CvMoney subtotal = model->amount();
    const std::optional<CvMoney> redemption = model->redemption();
    const QString clientId = model->redemptionClientId().value_or(QString());
    co_await DiscountsSimpleWidget::openAndWait(m_session, this, subtotal, redemption, clientId, onChanged);
}

QCoro::Task<> CreateSimpleOrderWidget::create()
{
    QPointer<CreateSimpleOrderWidget> self(this);
    if (!m_amount->validate())
        co_return;
    QPointer<CreateSimpleOrderModel> model(m_model.get());
    // The answer comes only after the ticket and the caller's action have been awaited, so the
    // dialog stays open until both are done. On false it stays open with its input.
    const bool created = co_await model->create();
    if (created && self)
        emit finished();
}

QCoro::Task<> CreateSimpleOrderWidget::openAndWait(CvSession &session, QWidget *parent, QString sectorId,
                                                   CvAsyncAction onDone)
{
    auto *dialog = new CreateSimpleOrderWidget(session, std::move(sectorId), std::move(onDone));
    QPointer<CreateSimpleOrderWidget> view(dialog);
    auto *overlay = new CvModalOverlay(parent, dialog, CvModalOverlay::Placement::Centered, false);
    // The overlay is the connection's context object, so the connection ends with it and the
    // captured pointer is not used afterwards.
    connect(dialog, &CreateSimpleOrderWidget::finished, overlay, [overlay] { overlay->finishWith(true); });
    // Escape closes it as the close button does, asking first about what was typed.
    overlay->setCloseRequest([view] { auto closing = closeIn(view); });
    QPointer<CreateSimpleOrderModel> model(dialog->model());
    // The defaults are checked over the open dialog; without them it closes.
    QTimer::singleShot(0, dialog, [view, model] {
        // The lambda captures nothing and takes its pointers as parameters, because parameters are
        // copied into the coroutine frame. Captures would live in the lambda object, which is gone
        // when the timer's callback returns, while the check may still be waiting.
        auto checking = [](QPointer<CreateSimpleOrderWidget> shown,
                           QPointer<CreateSimpleOrderModel> held) -> QCoro::Task<> {
            if (!held)
                co_return;
            // Answers true without showing anything when both defaults are set, so in the normal
            // case the dialog just stays open.
            const bool ready = co_await held->checkDefaults();
            // Emitted directly and not through `requestClose`, so no question about unsaved input
            // comes up on this path; the overlay ends through the connection made above.
            if (!ready && shown)
                emit shown->finished();
        }(view, model);
    });
    // The zero-delay timer fires only when control returns to the event loop, so this call starts
    // before the defaults are checked.
    co_await CvModalOverlay::openAndWait(overlay);
}
