#pragma once

#include "backend/api_requests/api_call_response.h"
#include "backend/schema/structs/product_variants_struct.h"
#include "backend/schema/structs/products_struct.h"
#include "corvane/model/corvane_model.h"
#include "corvane/model/form_field_controller.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class CvSession;

// The product dialog's form and its sequences. A product either has variants (kept one by one
// in the variant dialog) or is sold through one variant whose internal number and price this
// dialog edits together with the product. Every save goes through the backend's one product
// and variant function; a successful write brings the cached menu up to date before the dialog
// closes.
class CrudProductModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudProductModel)

public:
    struct Params {
        std::optional<ProductsStruct> product = {};
        std::optional<QString> categoryId = {};
        std::optional<QString> subcategoryId = {};
        std::optional<ProductVariantsStruct> productVariant = {};
    };

    CrudProductModel(CvSession &session, Params params, QObject *parent = nullptr);

    // Required text.
    static std::optional<QString> textController1Validator(const QString &text);
    // The price: required, and it must read as an amount of money ("1500,50" and "1500.50"
    // alike, at most two decimals); otherwise the money reader's message.
    static std::optional<QString> textFieldPriceTextControllerValidator(const QString &text);

    // A decimal as an edit field shows it: the shortest text that reads back as the same
    // number, with ".0" after a whole number (1500.0, 12.5).
    static QString decimalFieldText(double value);
    // The price to send: the amount the text reads as, none when it reads as none.
    static std::optional<double> priceArgument(const QString &text);
    // The internal number to send: none for an empty text or one that is not a whole number
    // within 64 bits.
    static std::optional<qint64> numberArgument(const QString &text);
    // The text with everything but the digits 0 to 9 dropped.
    static QString digitsOnly(const QString &text);

    bool isEditing() const { return m_params.product.has_value(); }
    const Params &params() const { return m_params; }
    // "Historial de Precios" is offered for the variant of a product without variants.
    bool showsPriceHistory() const { return m_params.productVariant.has_value(); }

    FormFieldController<QString> *const nameController;
    FormFieldController<QString> *const descriptionController;
    FormFieldController<QString> *const numberController;
    FormFieldController<QString> *const priceController;
    FormFieldController<bool> *const hasVariantsController;
    FormFieldController<bool> *const activeController;

    // Messages under the name and price fields after their last validation.
    const std::optional<QString> &nameError() const { return m_nameError; }
    const std::optional<QString> &priceError() const { return m_priceError; }
    bool validateNameForm();
    bool validatePriceForm();

    // Create mode: something typed in the name or the description. Edit mode: the name, the
    // description or "Activo" differ from the product's. Nothing else is looked at.
    bool hasUnsavedInput() const;

    // After the dialog's first frame: a new product with neither a category nor a subcategory is
    // reported as an internal error; the dialog stays usable.
    QCoro::Task<> checkParentIds();
    // The name, then (without variants) the price; then the write and the cache; true when the
    // dialog may close.
    QCoro::Task<bool> save();
    // After the delete confirmation; true when the dialog may close.
    QCoro::Task<bool> deleteRow();

    ApiCallResponse saveResponse;
    ApiCallResponse deleteResponse;

signals:
    void validationChanged();

protected:
    void initState(QObject *) override {}
    void dispose() override {}

private:
    CvSession &m_session;
    const Params m_params;
    std::optional<QString> m_nameError;
    std::optional<QString> m_priceError;
};
