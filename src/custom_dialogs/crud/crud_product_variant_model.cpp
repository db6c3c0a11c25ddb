/*
 * Does for a single variant what the product model does for a product, and borrows that model's
 * validators, price text and argument readers so that both dialogs accept and show the same
 * values. The constructor fills the controllers from the edited variant, or leaves them empty for
 * a new one. `save` validates, gathers the controllers into one request and, after a success,
 * waits for the cache; `deleteRow` ends the same way. Both may outlive the model while they wait,
 * so they work on local copies of the arguments and a local session reference.
 */
#include "custom_dialogs/crud/crud_product_variant_model.h"

#include "actions/cache_actions.h"
#include "actions/error_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/menu_managment_group.h"
#include "custom_dialogs/crud/crud_product_model.h"
#include "session/cv_session.h"

#include <QPointer>

// The variant is read by the controllers' initialisers and moved into its member only afterwards.
// This holds because the class declares m_productVariant after the controllers.
CrudProductVariantModel::CrudProductVariantModel(CvSession &session,
                                                 std::optional<ProductVariantsStruct> productVariant,
                                                 QString productId, QObject *parent)
    : CorvaneModel(parent), nameController(new FormFieldController<QString>(
                                productVariant ? productVariant->productVariantName() : QString(), this)),
      descriptionController(
          new FormFieldController<QString>(productVariant ? productVariant->description() : QString(), this)),
      numberController(new FormFieldController<QString>(
          productVariant ? QString::number(productVariant->productVariantNumber()) : QString(), this)),
      priceController(new FormFieldController<QString>(
          productVariant ? CrudProductModel::decimalFieldText(productVariant->price()) : QString(), this)),
      activeController(new FormFieldController<bool>(productVariant && productVariant->isActive(), this)),
      m_session(session), m_productVariant(std::move(productVariant)), m_productId(std::move(productId))
{
}

std::optional<QString> CrudProductVariantModel::textController1Validator(const QString &text)
{
    return CrudProductModel::textController1Validator(text);
}

std::optional<QString> CrudProductVariantModel::textController4Validator(const QString &text)
{
    return CrudProductModel::textFieldPriceTextControllerValidator(text);
}

bool CrudProductVariantModel::validateNameForm()
{
    m_nameError = textController1Validator(nameController->value());
    // Sent whatever the result, since a pass has to clear the message of an earlier failure.
    emit validationChanged();
    return !m_nameError;
}

bool CrudProductVariantModel::validatePriceForm()
{
    m_priceError = textController4Validator(priceController->value());
    emit validationChanged();
    return !m_priceError;
}

bool CrudProductVariantModel::hasUnsavedInput() const
{
    // Without a variant there is nothing to compare with, so any text in these two fields, even a
    // blank, counts as input.
    if (!m_productVariant)
        return !nameController->value().isEmpty() || !descriptionController->value().isEmpty();
    return nameController->value() != m_productVariant->productVariantName() ||
           descriptionController->value() != m_productVariant->description() ||
           activeController->value() != m_productVariant->isActive();
}

QCoro::Task<bool> CrudProductVariantModel::save()
{
    // Turns null if the model is destroyed during an await below, which is how the code after the
    // request knows whether members may still be written.
    QPointer<CrudProductVariantModel> self(this);
    CvSession &session = m_session;
    if (!validateNameForm())
        co_return false;
    // The price is checked on every save whose name passed, as this form has no switch that waives
    // it.
    if (!validatePriceForm())
        co_return false;

    ProductAndVariantArgs args;
    args.pName = nameController->value();
    args.pDescription = descriptionController->value();
    // A new variant names its product; an edited one names only itself.
    if (m_productVariant) {
        args.pProductId = std::nullopt;
        args.pProductVariantId = m_productVariant->productVariantId();
        // No picture control: the stored picture goes back unchanged.
        args.pPhotoUrl = m_productVariant->photoUrl();
        args.pPhotoBlurHash = m_productVariant->photoBlurHash();
    } else {
        args.pProductId = m_productId;
        args.pProductVariantId = std::nullopt;
    }
    args.pCategoryId = QString();
    args.pSubcategoryId = QString();
    // This form holds no such flag, so the request carries no value for it.
    args.pHasVariants = std::nullopt;
    args.pBranchId = session.appState().currentCompany().branch().branchId();
    // The validation above used the same money reader on the same text, so an amount is present
    // here. The number has no such check: an empty text or "12a" goes out as no number and does
    // not stop the save.
    args.pPrice = CrudProductModel::priceArgument(priceController->value());
    args.pProductVariantNumber = CrudProductModel::numberArgument(numberController->value());
    args.pIsActive = activeController->value();

    const ApiCallResponse response =
        co_await MenuManagmentGroup::postCreateOrUpdateProductAndVariantConditionalCall.call(session.api(),
                                                                                             args);
    // Skipped when the model is gone; the checks below use the local response and do not need it.
    if (self)
        saveResponse = response;
    if (!response.succeeded()) {
        co_await checkApiError(session, response);
        co_return false;
    }
    co_await cacheManager(session);
    co_return true;
}

QCoro::Task<bool> CrudProductVariantModel::deleteRow()
{
    QPointer<CrudProductVariantModel> self(this);
    CvSession &session = m_session;
    DeleteProductVariantCall::Args args;
    args.productVariantId = m_productVariant ? m_productVariant->productVariantId() : QString();
    const ApiCallResponse response =
        co_await MenuManagmentGroup::deleteProductVariantCall.call(session.api(), args);
    if (self)
        deleteResponse = response;
    if (!response.succeeded()) {
        // Awaited before returning false, so the error handling has finished by the time the
        // caller gets its answer.
        co_await checkApiError(session, response);
        co_return false;
    }
    co_await cacheManager(session);
    co_return true;
}
