#pragma once

#include "backend/api_requests/api_call_response.h"
#include "backend/schema/structs/arg_invoices_struct.h"
#include "backend/schema/structs/sub_order_items_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class CvSession;

// Issuing the tax authority's electronic invoice of one paid order through the backend. The user
// states the buyer's tax condition; the invoice letter, the voucher type and the buyer's document
// type follow from it and from the company's own tax condition, and a buyer who is not a final
// consumer needs an eleven-digit CUIT or CUIL. The backend talks to the tax authority and answers
// the invoice it stored.
class ArgInvoiceModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ArgInvoiceModel)

public:
    // The buyer's conditions, as the sheet offers them.
    static const QString registeredCondition;    // "Responsable Inscripto"
    static const QString monotributoCondition;   // "Monotributista"
    static const QString finalConsumerCondition; // "Consumidor Final"
    static QStringList conditions();

    // The tax authority's voucher types and buyer document types.
    static constexpr qint64 invoiceA = 1;
    static constexpr qint64 invoiceB = 6;
    static constexpr qint64 invoiceC = 11;
    static constexpr qint64 documentCuit = 80;
    static constexpr qint64 documentCuil = 86;
    static constexpr qint64 documentNone = 99;
    static constexpr int documentDigits = 11;

    // What an invoice for a buyer is.
    struct InvoiceKind {
        QString letter;
        qint64 typeCode = 0;
        qint64 documentType = 0;

        bool operator==(const InvoiceKind &) const = default;
    };
    // Only a company whose tax situation is exactly "Responsable Inscripto" issues A (to a
    // registered or monotributista buyer, who shows a CUIT) or B (to a final consumer); any other
    // company issues C, where a buyer with a document shows a CUIL.
    static InvoiceKind invoiceKind(const QString &companyTaxSituation, const QString &buyerCondition);
    // The document-number field's label: "CUIT" for a CUIT, "CUIL" otherwise.
    static QString documentLabel(qint64 documentType);
    // The document-number field's rule, checked again before the invoice is asked for:
    // "Campo requerido" for no text, "El largo debe ser igual a 11." for fewer digits than
    // eleven; none for eleven.
    static std::optional<QString> documentNumberRule(const QString &text);

    ArgInvoiceModel(CvSession &session, QString orderId, QObject *parent = nullptr);
    ~ArgInvoiceModel() override;

    const QString &orderId() const { return m_orderId; }

    // The issue request is running.
    bool waitingConfirmation = false;
    std::optional<QString> invoiceLetter;
    std::optional<qint64> invoiceTypeCode;
    std::optional<qint64> buyerDocumentType;
    // The last answer of the question asked before leaving with something chosen or typed.
    std::optional<bool> confirmExitAnswer;
    FormFieldController<std::optional<QString>> radioButtonValueController;
    FormFieldController<QString> textFieldDocNroTextController;

    // The chosen condition; none while nothing is chosen.
    std::optional<QString> radioButtonValue() const;

    // A change of the condition: empties the number and derives the invoice from the company's tax
    // situation as it stands now. The view calls it on every change of the radio controller.
    void conditionChanged();
    // Chooses a condition (sets the controller, which reports the change).
    void chooseCondition(const QString &condition);

    // "Tipo de Factura: " and the letter; empty while no condition is chosen.
    QString invoiceTypeLine() const;
    // Whether the document-number field shows: a condition is chosen and it is not a final
    // consumer's.
    bool showsDocumentField() const;
    QString documentFieldLabel() const;
    // Whether closing now loses something: a condition chosen or a number typed.
    bool hasInput() const;
    // While the request runs the sheet cannot be closed: the invoice it may bring back must reach
    // the caller to be printed.
    bool canClose() const { return !waitingConfirmation; }

    // Checks the form and sends the issue request. Without a condition the user is told so;
    // a document number that fails its check stops it (`validateDocument` shows the field's
    // message and tells whether it passed; without it the model's own check decides). A refused
    // request goes through the error check and the input stays. Gives the issued invoice.
    QCoro::Task<std::optional<ArgInvoicesStruct>> issue(std::function<bool()> validateDocument = {});

    // The order's item rows for its tickets; none after the error check when they cannot be read.
    static QCoro::Task<std::optional<QList<SubOrderItemsStruct>>> orderItems(CvSession &session,
                                                                             QString orderId);

signals:
    void changed();

private:
    CvSession &m_session;
    QString m_orderId;
};
