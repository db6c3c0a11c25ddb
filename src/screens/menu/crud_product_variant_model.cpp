/*
 * Turns the variant dialog's form into one create-or-update request or one delete request, and
 * tells the caller through the awaited bool whether the dialog may close. The optional variant
 * given at construction fills the base model's starting values, and its presence later selects the
 * update arguments over the create ones. Saving checks the form's rules first, so a form that
 * breaks them sends nothing. Both sequences end in writeMenu, whose result is passed on unchanged.
 */
#include "screens/menu/crud_product_variant_model.h"

#include "app_state.h"
#include "backend/api_requests/api_calls/menu_management_group.h"
#include "session/cv_session.h"

namespace {

std::optional<MenuRecordModel::Stored> stored(const std::optional<ProductVariantsStruct> &variant)
{
    if (!variant)
        return std::nullopt;
    return MenuRecordModel::Stored{variant->productVariantName(), variant->description(),
                                   variant->isActive()};
}

} // namespace

// The base is initialised before the members, so both uses of productVariant in its call read the
// variant before it is moved into m_productVariant.
CrudProductVariantModel::CrudProductVariantModel(CvSession &session,
                                                 std::optional<ProductVariantsStruct> productVariant,
                                                 QString productId, QObject *parent)
    : MenuPricedRecordModel(session, stored(productVariant), productVariant, parent),
      m_productVariant(std::move(productVariant)), m_productId(std::move(productId))
{
}

std::optional<QString> CrudProductVariantModel::textController4Validator(const QString &text)
{
    return textFieldPriceTextControllerValidator(text);
}

QCoro::Task<bool> CrudProductVariantModel::save()
{
    if (!rulesPass())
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
    // These three describe the product, which this form does not edit, so they carry no value from
    // it.
    args.pCategoryId = QString();
    args.pSubcategoryId = QString();
    args.pHasVariants = std::nullopt;
    // The branch is read when saving, not when the dialog opens, so it is that of the company
    // current at that moment.
    args.pBranchId = m_session.appState().currentCompany().branch().branchId();
    args.pPrice = priceArgument(priceController->value());
    args.pProductVariantNumber = numberArgument(numberController->value());
    args.pIsActive = activeController->value();
    co_return co_await writeMenu(MenuManagmentGroup::postCreateOrUpdateProductAndVariantConditionalCall,
                                 args);
}

QCoro::Task<bool> CrudProductVariantModel::remove()
{
    // Only the stored id is sent. The form's rules are not checked, so a half-edited variant can
    // still be deleted.
    DeleteProductVariantCall::Args args;
    args.productVariantId = m_productVariant ? m_productVariant->productVariantId() : QString();
    co_return co_await writeMenu(MenuManagmentGroup::deleteProductVariantCall, args);
}
