/*
 * Derives the invoice of one order from two tax conditions and sends the request that issues it. A
 * chosen condition lands in the radio controller; the view answers with conditionChanged, which
 * stores letter, voucher type and document type, and issue sends those stored values without
 * deriving them again. waitingConfirmation is raised while the request runs: it turns a second
 * issue away and makes canClose false. After the request returns, a QPointer tells whether the
 * model still exists.
 */
#include "screens/orders/arg_invoice_model.h"

#include "actions/cache_actions.h"
#include "actions/error_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/invoices_group.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/schema/util/record_rows.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"

#include <QPointer>

// Each text is at once the option shown, the value stored and the key invoiceKind compares, so
// rewording one changes the derivation. The first is also compared with the company's own tax
// situation, by exact and case-sensitive equality.
const QString ArgInvoiceModel::registeredCondition = QStringLiteral("Responsable Inscripto");
const QString ArgInvoiceModel::monotributoCondition = QStringLiteral("Monotributista");
const QString ArgInvoiceModel::finalConsumerCondition = QStringLiteral("Consumidor Final");

QStringList ArgInvoiceModel::conditions()
{
    return {registeredCondition, monotributoCondition, finalConsumerCondition};
}

ArgInvoiceModel::InvoiceKind ArgInvoiceModel::invoiceKind(const QString &companyTaxSituation,
                                                          const QString &buyerCondition)
{
    const bool finalConsumer = buyerCondition == finalConsumerCondition;
    // A "Responsable Inscripto" company with a "Monotributista" buyer gives A, 1, 80; with
    // "Consumidor Final" it gives B, 6, 99. An empty or differently written company situation
    // falls through to C, 11.
    if (companyTaxSituation == registeredCondition) {
        if (finalConsumer)
            return {QStringLiteral("B"), invoiceB, documentNone};
        return {QStringLiteral("A"), invoiceA, documentCuit};
    }
    return {QStringLiteral("C"), invoiceC, finalConsumer ? documentNone : documentCuil};
}

QString ArgInvoiceModel::documentLabel(qint64 documentType)
{
    // Whatever is not 80 reads "CUIL", including the 0 that documentFieldLabel passes while no
    // condition is chosen.
    return documentType == documentCuit ? QStringLiteral("CUIT") : QStringLiteral("CUIL");
}

std::optional<QString> ArgInvoiceModel::documentNumberRule(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("Campo requerido");
    // Only the length is looked at: ten characters give the message, eleven give none. The upper
    // limit is kept by the view's field.
    if (text.size() < documentDigits)
        return QStringLiteral("El largo debe ser igual a 11.");
    return std::nullopt;
}

ArgInvoiceModel::ArgInvoiceModel(CvSession &session, QString orderId, QObject *parent)
    : CorvaneModel(parent), radioButtonValueController(std::nullopt),
      textFieldDocNroTextController(QString()), m_session(session), m_orderId(std::move(orderId))
{
}

ArgInvoiceModel::~ArgInvoiceModel() = default;

std::optional<QString> ArgInvoiceModel::radioButtonValue() const
{
    return radioButtonValueController.value();
}

void ArgInvoiceModel::conditionChanged()
{
    // Emptied even when the document type stays the same, as between the two conditions that give
    // 80, because the number belonged to the buyer stated before.
    textFieldDocNroTextController.setValue(QString());
    const std::optional<QString> condition = radioButtonValue();
    if (condition && !condition->isEmpty()) {
        const InvoiceKind kind =
            invoiceKind(m_session.appState().currentCompany().company().taxSituation(), *condition);
        invoiceLetter = kind.letter;
        invoiceTypeCode = kind.typeCode;
        buyerDocumentType = kind.documentType;
    } else {
        // All three are set or cleared together; showsDocumentField, invoiceTypeLine and issue
        // each test only the ones they need.
        invoiceLetter.reset();
        invoiceTypeCode.reset();
        buyerDocumentType.reset();
    }
    emit changed();
}

void ArgInvoiceModel::chooseCondition(const QString &condition)
{
    // Sets the controller alone. The letter and the types keep their former values until
    // conditionChanged runs.
    radioButtonValueController.setValue(condition);
}

QString ArgInvoiceModel::invoiceTypeLine() const
{
    if (!invoiceLetter)
        return QString();
    return QStringLiteral("Tipo de Factura: ") + *invoiceLetter;
}

bool ArgInvoiceModel::showsDocumentField() const
{
    return buyerDocumentType && *buyerDocumentType != documentNone;
}

QString ArgInvoiceModel::documentFieldLabel() const
{
    return documentLabel(buyerDocumentType.value_or(0));
}

bool ArgInvoiceModel::hasInput() const
{
    return !textFieldDocNroTextController.value().isEmpty() ||
           !radioButtonValue().value_or(QString()).isEmpty();
}

QCoro::Task<std::optional<ArgInvoicesStruct>> ArgInvoiceModel::issue(std::function<bool()> validateDocument)
{
    // On the path that sends, nothing is awaited between this check and raising the flag, so two
    // calls cannot both get through.
    if (waitingConfirmation)
        co_return std::nullopt;
    CvSession &session = m_session;
    if (radioButtonValue().value_or(QString()).isEmpty() || !buyerDocumentType || !invoiceTypeCode) {
        ErrorDialogRequest request;
        request.title = QStringLiteral("Campo requerido");
        request.description =
            QStringLiteral("Es necesario seleccionar una condición ante el impuesto del cliente.");
        co_await session.prompts().showError(request);
        co_return std::nullopt;
    }
    const qint64 documentType = *buyerDocumentType;
    const QString digits = textFieldDocNroTextController.value();
    if (documentType != documentNone) {
        // The view shows the rule's message under its field; the rule holds either way.
        const bool shown = validateDocument ? validateDocument() : true;
        if (!shown || documentNumberRule(digits))
            co_return std::nullopt;
    }

    // Raised before the signal, because the view's redraw reads it to show the waiting text and to
    // disable the form.
    waitingConfirmation = true;
    emit changed();

    PostCreateArgInvoiceCall::Args args;
    args.tipoComprobante = *invoiceTypeCode;
    args.puntoVenta = session.appState().currentCompany().branch().branchNumber();
    // A final consumer goes out as type 99 with number 0.
    args.tipoDocumentoComprador = documentType;
    // Eleven digits do not fit 32 bits: read as a 64-bit number, and only digits reach here.
    args.numeroDocumentoComprador = documentType == documentNone ? 0 : digits.toLongLong();
    args.orderId = m_orderId;
    QPointer<ArgInvoiceModel> self(this);
    const ApiCallResponse response =
        co_await InvoicesGroup::postCreateArgInvoiceCall.call(session.api(), args);
    if (!self)
        co_return std::nullopt;

    if (response.succeeded()) {
        const QList<ArgInvoicesStruct> invoices = recordsFromRows<ArgInvoicesStruct>(response.jsonBody);
        // The flag stays up on this path: the sheet is about to finish with the invoice, and until
        // then neither a close nor a second request may get in.
        if (!invoices.isEmpty())
            co_return invoices.first();
        // An answer without the invoice cannot be printed, and it is no proof that none was
        // issued: the user is told, and trying again is refused by the backend if one exists.
        waitingConfirmation = false;
        emit changed();
        ErrorDialogRequest request;
        request.title = QStringLiteral("Error");
        request.description = QStringLiteral(
            "La respuesta no trajo la factura emitida. Revisá la orden antes de volver a intentar.");
        co_await session.prompts().showError(request);
        co_return std::nullopt;
    }

    // Lowered before the error check is awaited. Nothing after that await touches the model, so it
    // may be deleted while the error shows.
    waitingConfirmation = false;
    emit changed();
    co_await checkApiError(session, response);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QList<SubOrderItemsStruct>>> ArgInvoiceModel::orderItems(CvSession &session,
                                                                                   QString orderId)
{
    // There is no model to watch in a static method, so the session itself is guarded across the
    // request.
    const QPointer<CvSession> alive(&session);
    GetSubOrderItemsByOrderCall::Args args;
    args.orderId = orderId;
    const ApiCallResponse response =
        co_await OrdersGroup::getSubOrderItemsByOrderCall.call(session.api(), args);
    if (!alive)
        co_return std::nullopt;
    if (!response.succeeded()) {
        co_await checkApiError(session, response);
        co_return std::nullopt;
    }
    // None is kept for failures; a successful answer gives a list, which may be empty.
    co_return recordsFromRows<SubOrderItemsStruct>(response.jsonBody);
}
