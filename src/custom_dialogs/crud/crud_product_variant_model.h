#pragma once

#include "backend/api_requests/api_call_response.h"
#include "backend/schema/structs/product_variants_struct.h"
#include "corvane/model/corvane_model.h"
#include "corvane/model/form_field_controller.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class CvSession;

// The variant dialog's form and its sequences: the twin of the product dialog for one variant
// of a product with variants. Its name, description, internal number, price and "Activo" go
// through the same backend function, which creates the variant under `productId` or updates
// the edited one.
class CrudProductVariantModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudProductVariantModel)

public:
    CrudProductVariantModel(CvSession &session, std::optional<ProductVariantsStruct> productVariant,
                            QString productId, QObject *parent = nullptr);

    // Required text.
    static std::optional<QString> textController1Validator(const QString &text);
    // The price, as in the product dialog: required and readable as an amount of money.
    static std::optional<QString> textController4Validator(const QString &text);

    bool isEditing() const { return m_productVariant.has_value(); }
    const std::optional<ProductVariantsStruct> &productVariant() const { return m_productVariant; }
    const QString &productId() const { return m_productId; }

    FormFieldController<QString> *const nameController;
    FormFieldController<QString> *const descriptionController;
    FormFieldController<QString> *const numberController;
    FormFieldController<QString> *const priceController;
    FormFieldController<bool> *const activeController;

    const std::optional<QString> &nameError() const { return m_nameError; }
    const std::optional<QString> &priceError() const { return m_priceError; }
    bool validateNameForm();
    bool validatePriceForm();

    // Create mode: something typed in the name or the description. Edit mode: the name, the
    // description or "Activo" differ from the variant's. The number and price are not looked at.
    bool hasUnsavedInput() const;

    // The name, then the price; then the write and the cache; true when the dialog may close.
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
    const std::optional<ProductVariantsStruct> m_productVariant;
    const QString m_productId;
    std::optional<QString> m_nameError;
    std::optional<QString> m_priceError;
};
