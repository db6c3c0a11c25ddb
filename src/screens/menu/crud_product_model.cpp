/*
 * Sends the product form to the menu API. Create and update share one call in save(), told apart
 * by the product id, while the parent ids come from the parameters the dialog was opened with.
 * checkParentIds() reports a new product that has neither parent.
 */
#include "screens/menu/crud_product_model.h"

#include "actions/error_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/menu_management_group.h"
#include "session/cv_session.h"

namespace {

std::optional<MenuRecordModel::Stored> stored(const std::optional<ProductsStruct> &product)
{
    if (!product)
        return std::nullopt;
    return MenuRecordModel::Stored{product->productName(), product->description(), product->isActive()};
}

} // namespace

// The base and hasVariantsController read `params` before it is moved. Members are initialised in
// the order the class declares them, so m_params has to stay declared after that controller.
CrudProductModel::CrudProductModel(CvSession &session, Params params, QObject *parent)
    : MenuPricedRecordModel(session, stored(params.product), params.productVariant, parent),
      hasVariantsController(
          new FormFieldController<bool>(params.product && params.product->hasVariants(), this)),
      m_params(std::move(params))
{
}

QCoro::Task<> CrudProductModel::checkParentIds()
{
    CvSession &session = m_session;
    if (m_params.product)
        co_return;
    // One parent is enough: a category id with an empty subcategory id passes. A missing id and an
    // empty one count the same.
    if (!m_params.categoryId.value_or(QString()).isEmpty() ||
        !m_params.subcategoryId.value_or(QString()).isEmpty())
        co_return;
    co_await criticalError(session, QStringLiteral("El ID de categoria y subcategoria no está configurado."),
                           true, QStringLiteral("Error interno. Variables no configuradas."));
}

QCoro::Task<bool> CrudProductModel::save()
{
    // A broken rule ends the save before anything is sent.
    if (!rulesPass())
        co_return false;

    ProductAndVariantArgs args;
    args.pName = nameController->value();
    args.pDescription = descriptionController->value();
    // No id marks a new product; with one, the same call updates that row.
    if (m_params.product)
        args.pProductId = m_params.product->productId();
    else
        args.pProductId = std::nullopt;
    args.pProductVariantId = QString();
    args.pCategoryId = m_params.categoryId;
    args.pSubcategoryId = m_params.subcategoryId;
    args.pHasVariants = hasVariantsController->value();
    args.pBranchId = m_session.appState().currentCompany().branch().branchId();
    // Read whether or not the fields are shown: with variants they carry what they last held.
    args.pPrice = priceArgument(priceController->value());
    args.pProductVariantNumber = numberArgument(numberController->value());
    // No picture control: a new product has none, an edited one keeps the stored picture.
    if (m_params.product) {
        // The stored values are sent back so that an edit does not lose the picture.
        args.pPhotoUrl = m_params.product->photoUrl();
        args.pPhotoBlurHash = m_params.product->photoBlurHash();
    }
    args.pIsActive = activeController->value();
    co_return co_await writeMenu(MenuManagmentGroup::postCreateOrUpdateProductAndVariantConditionalCall,
                                 args);
}

QCoro::Task<bool> CrudProductModel::remove()
{
    DeleteProductCall::Args args;
    // Without a product the id sent is empty, so this belongs to the edit mode.
    args.productId = m_params.product ? m_params.product->productId() : QString();
    co_return co_await writeMenu(MenuManagmentGroup::deleteProductCall, args);
}
