/*
 * Holds the state of an order that is a bare amount and sends it with a single payment line. The
 * amount, the total and the button texts are worked out on demand from the field's text and the
 * optional redemption, so they need no updating of their own. Editing the amount drops the
 * redemption. `create` checks the input again, builds the request from the default cash register
 * and payment method, sends it, and then runs the ticket and the caller's action in that order,
 * using copies taken beforehand because the model may be gone by then.
 */
#include "screens/orders/create_simple_order_model.h"

#include "backend/app_settings.h"

#include "actions/write_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/schema/structs/orders_struct.h"
#include "backend/schema/util/record_rows.h"
#include "backend/schema/util/text_bounds.h"
#include "kit/util/amount_text.h"
#include "kit/util/ordered_json.h"
#include "screens/settings/config_simple_order_request.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/tickets/ticket_requests.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

namespace {

QCoro::Task<> configure(CvSession *session)
{
    ConfigSimpleOrderRequest settingsRequest;
    co_await session->requests().open(settingsRequest);
}

// The loyalty ticket of the order the answer created.
QCoro::Task<> loyaltyTicket(ScreenRequests &requests, ApiCallResponse response)
{
    // When no order record can be read from the answer, the request carries a default-built order.
    PrintLoyaltyTicketRequest ticketRequest{
        .order = firstRecordOf<OrdersStruct>(response.jsonBody).value_or(OrdersStruct())};
    co_await requests.open(ticketRequest);
}

} // namespace

CreateSimpleOrderModel::CreateSimpleOrderModel(CvSession &session, QString sectorId, CvAsyncAction onDone,
                                               QObject *parent)
    : CorvaneModel(parent), amountController(QString()), m_session(session), m_sectorId(std::move(sectorId)),
      m_onDone(std::move(onDone))
{
}

CreateSimpleOrderModel::~CreateSimpleOrderModel() = default;

// One bound serves the input field, `amountRule` and `amount`, so they agree on what is too large.
const NumberBound CreateSimpleOrderModel::amountBound = numberBounds::of("ORDERS", "total");

// Text that cannot be read, such as "abc", gives 0, and `mainEnabled` and `redemptionEnabled` both
// refuse 0.
CvMoney CreateSimpleOrderModel::amount() const
{
    return amountText::read(amountController.value(), CvMoney::Sign::nonNegative, std::nullopt, amountBound)
        .value.value_or(CvMoney());
}

std::optional<QString> CreateSimpleOrderModel::amountRule(const QString &text)
{
    // Reads with the same arguments as `amount`; if the two differed, a text could pass the rule
    // and still count as 0, or the reverse.
    const CvMoney::ParseResult typed =
        amountText::read(text, CvMoney::Sign::nonNegative, std::nullopt, amountBound);
    if (!typed)
        return typed.error;
    return std::nullopt;
}

QString CreateSimpleOrderModel::totalText() const
{
    // A blank field is left out of the complaint and shows the computed total, so the dialog does
    // not open with an error.
    if (!amountController.value().trimmed().isEmpty() && amountRule(amountController.value()))
        return QStringLiteral("Monto no válido");
    return total().toDisplayText();
}

bool CreateSimpleOrderModel::hasRedemption() const
{
    // Both parts are needed, and an empty client id counts as none. `creationArgs` relies on this
    // when it dereferences the two optionals.
    return m_redemption.has_value() && !m_redemptionClientId.value_or(QString()).isEmpty();
}

QString CreateSimpleOrderModel::redemptionButtonText() const
{
    // Either part is enough here, unlike in `hasRedemption`: a client without an amount already
    // reads "Editar".
    return !m_redemptionClientId.value_or(QString()).isEmpty() || m_redemption
               ? QStringLiteral("Editar")
               : QStringLiteral("Canjear saldo");
}

QString CreateSimpleOrderModel::mainButtonText() const
{
    return hasRedemption() || !loyaltyQrAvailable() ? QStringLiteral("Cerrar orden")
                                                    : QStringLiteral("Imprimir QR");
}

bool CreateSimpleOrderModel::loyaltyQrAvailable() const
{
    return m_session.settings().hasAddress(QStringLiteral("productWebsiteUrl"));
}

bool CreateSimpleOrderModel::defaultsSet() const
{
    const UserPreferencesStruct &preferences = m_session.appState().userPreferences();
    return !preferences.defaultCashRegisterId().isEmpty() && !preferences.defaultPaymentMethodId().isEmpty();
}

QCoro::Task<bool> CreateSimpleOrderModel::checkDefaults()
{
    if (defaultsSet())
        co_return true;
    QPointer<CreateSimpleOrderModel> self(this);
    // The notice's button captures the session and not the model, so its action does not depend on
    // the model still being there.
    CvSession *session = &m_session;
    ErrorDialogRequest request;
    request.title = QStringLiteral("Órdenes simples no configuradas");
    request.description = QStringLiteral(
        "Es necesario configurar una caja y un método de pago por defecto para usar las órdenes simples.");
    request.showSecondaryButton = true;
    request.secondaryButtonText = QStringLiteral("Configurar");
    request.secondaryButtonAction = [session] { return configure(session); };
    co_await session->prompts().showError(request);
    // The defaults are read again because the user may have set them from the notice. `self` is
    // tested first, since `defaultsSet` reads a member.
    co_return self &&defaultsSet();
}

void CreateSimpleOrderModel::setRedemption(std::optional<CvMoney> amount, std::optional<QString> clientId)
{
    m_redemption = amount;
    m_redemptionClientId = clientId;
    emit changed();
}

void CreateSimpleOrderModel::amountEdited()
{
    // If it were kept, a redemption of 30 made for an amount of 100 would turn a new amount of 10
    // into a total of -20.
    m_redemption.reset();
    m_redemptionClientId.reset();
    emit changed();
}

QCoro::Task<bool> CreateSimpleOrderModel::mayRedeem()
{
    if (amount() > CvMoney())
        co_return true;
    ErrorDialogRequest request;
    request.title = QStringLiteral("Ingrese un monto válido");
    request.description = QStringLiteral("No se puede aplicar un descuento con un valor inválido.");
    co_await m_session.prompts().showError(request);
    co_return false;
}

CreateSimpleOrderCall::Args CreateSimpleOrderModel::creationArgs() const
{
    const UserPreferencesStruct &preferences = m_session.appState().userPreferences();
    // Taken once, so the payment line and the order carry the same figure.
    const CvMoney total = this->total();
    OrderedJson line = OrderedJson::object();
    line.insert(QStringLiteral("payment_method_id"), preferences.defaultPaymentMethodId());
    line.insert(QStringLiteral("order_payment_method_amount"), total.toBodyNumber());
    QList<OrderedJson> lines;
    lines.append(line);
    CreateSimpleOrderCall::Args args;
    args.orderPaymentMethodsJson = lines;
    args.cashRegisterId = preferences.defaultCashRegisterId();
    args.sectorId = m_sectorId;
    // Client and discount are sent together or not at all. With an amount of 100 and 20 redeemed,
    // `total` and the payment line are 80 and `discountToApply` is 20.
    if (hasRedemption()) {
        args.clientId = *m_redemptionClientId;
        args.discountToApply = m_redemption->toDouble();
    }
    args.total = total.toDouble();
    return args;
}

void CreateSimpleOrderModel::replacePaymentLines()
{
    OrderPaymentMethodsStruct line;
    line.setPaymentMethodId(m_session.appState().userPreferences().defaultPaymentMethodId());
    line.setOrderPaymentMethodAmount(total().toDouble());
    // Clearing first keeps the list at one line when a creation is tried again after a failure.
    // This list is what `paymentLines` shows; the request builds its own line in `creationArgs`.
    m_paymentLines.clear();
    m_paymentLines.append(line);
    emit changed();
}

QCoro::Task<bool> CreateSimpleOrderModel::create()
{
    // Checked here as well as by the buttons' enabled state: an unreadable amount, an amount of 0
    // or a negative total sends nothing.
    if (amountRule(amountController.value()) || !mainEnabled())
        co_return false;
    QPointer<CreateSimpleOrderModel> self(this);
    CvSession &session = m_session;
    const QPointer<CvSession> alive(&session);
    replacePaymentLines();
    // Everything needed after the write is settled before it, since the redemption can change or
    // the model go away while the request runs.
    const bool printQr = !hasRedemption() && loyaltyQrAvailable();
    const CreateSimpleOrderCall::Args args = creationArgs();
    const CvAsyncAction onDone = m_onDone;
    const WriteAnswer created =
        co_await runWrite(session, OrdersGroup::createSimpleOrderCall, args, AfterWrite::Nothing);
    if (self)
        emit changed();
    // A failed write prints no ticket and does not run `onDone`; the false answer keeps the dialog
    // open with its input.
    if (!created)
        co_return false;
    if (printQr && alive)
        co_await loyaltyTicket(session.requests(), *created);
    // This is the local copy, so the caller's action runs even if the model was destroyed
    // meanwhile. It may be empty, hence the test.
    if (onDone)
        co_await onDone();
    co_return true;
}
