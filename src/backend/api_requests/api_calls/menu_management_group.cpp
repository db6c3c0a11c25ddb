/*
 * Builds and sends the requests that maintain a menu: categories, subcategories, products and
 * their variants, and the reading of a variant's history. Categories and subcategories are
 * created, updated and deleted as table rows, with the same body for both writes of a subcategory.
 * Products and variants are written through one database function but deleted one table at a time.
 * Each call goes through rest() and returns the task of send().
 */
#include "menu_management_group.h"

using ApiValue::query;
using ApiValue::textOrNullWord;
using ApiValue::yesNo;

namespace {
// Lives in the unnamed namespace, so it stays separate from the helper of the same name in
// company_settings_group.cpp.
template <class Args>
ApiRequest rest(const char *callName, ApiCallType method, const QString &pathAndQuery, const Args &a)
{
    return restRequest(QString::fromLatin1(callName), method, pathAndQuery, a);
}

// Id "7" gives "/CATEGORIES?category_id=eq.7", used by both the update and the deletion.
QString categoryById(const QString &id)
{
    return "/CATEGORIES?category_id=eq." + query(id);
}

QString subcategoryById(const QString &id)
{
    return "/SUBCATEGORIES?subcategory_id=eq." + query(id);
}
} // namespace

QCoro::Task<ApiCallResponse> PostCategoryCall::call(ApiManager &api, const Args &a) const
{
    return rest("postCategory", ApiCallType::POST, QStringLiteral("/CATEGORIES"), a)
        .body(OrderedJson::object({
            {"category_name", a.categoryName},
            {"description", a.description},
            {"branch_id", a.branchId},
            {"photo_url", a.photoUrl},
            {"photo_blur_hash", a.photoBlurHash},
            {"is_active", yesNo(a.isActive)},
        }))
        .send(api);
}

QCoro::Task<ApiCallResponse> PatchCategoryCall::call(ApiManager &api, const Args &a) const
{
    // The body has no branch_id, so an update leaves the category in its branch. The other five
    // columns are written every time, also when only is_active changes.
    return rest("patchCategory", ApiCallType::PATCH, categoryById(a.categoryId), a)
        .body(OrderedJson::object({
            {"category_name", a.categoryName},
            {"description", a.description},
            {"photo_url", a.photoUrl},
            {"photo_blur_hash", a.photoBlurHash},
            {"is_active", yesNo(a.isActive)},
        }))
        .send(api);
}

QCoro::Task<ApiCallResponse> DeleteCategoryCall::call(ApiManager &api, const Args &a) const
{
    return rest("deleteCategory", ApiCallType::DELETE, categoryById(a.categoryId), a).send(api);
}

namespace {
// One body for creating and updating keeps the column set the same in both. Five parameters in a
// row are QString, so swapped arguments would still compile; keep the callers' order equal to this
// list.
OrderedJson subcategoryBody(const QString &categoryId, const QString &name, const QString &description,
                            const QString &photoUrl, const QString &photoBlurHash,
                            std::optional<bool> isActive)
{
    return OrderedJson::object({
        {"category_id", categoryId},
        {"subcategory_name", name},
        {"description", description},
        {"photo_url", photoUrl},
        {"photo_blur_hash", photoBlurHash},
        {"is_active", yesNo(isActive)},
    });
}
} // namespace

QCoro::Task<ApiCallResponse> PostSubcategoryCall::call(ApiManager &api, const Args &a) const
{
    return rest("postSubcategory", ApiCallType::POST, QStringLiteral("/SUBCATEGORIES"), a)
        .body(subcategoryBody(a.categoryId, a.subcategoryName, a.description, a.photoUrl, a.photoBlurHash,
                              a.isActive))
        .send(api);
}

QCoro::Task<ApiCallResponse> PatchSubcategoryCall::call(ApiManager &api, const Args &a) const
{
    // The shared body includes category_id: passing another category moves the subcategory there,
    // so an update that should not move it has to carry the present one.
    return rest("patchSubcategory", ApiCallType::PATCH, subcategoryById(a.subcategoryId), a)
        .body(subcategoryBody(a.categoryId, a.subcategoryName, a.description, a.photoUrl, a.photoBlurHash,
                              a.isActive))
        .send(api);
}

QCoro::Task<ApiCallResponse> DeleteSubcategoryCall::call(ApiManager &api, const Args &a) const
{
    return rest("deleteSubcategory", ApiCallType::DELETE, subcategoryById(a.subcategoryId), a).send(api);
}

QCoro::Task<ApiCallResponse> PostCreateOrUpdateProductAndVariantConditionalCall::call(ApiManager &api,
                                                                                      const Args &a) const
{
    // Creating and updating use the same request, and the choice is left to the database function.
    // Four identifiers pass through textOrNullWord, so one that is not given arrives as the text
    // "null", not as a JSON null; p_branch_id has no such substitute.
    return rest("postCreateOrUpdateProductAndVariantConditional", ApiCallType::POST,
                QStringLiteral("/rpc/fn_create_or_update_product_and_product_variant_conditional"), a)
        .body(OrderedJson::object({
            {"p_name", a.pName},
            {"p_description", a.pDescription},
            {"p_product_id", textOrNullWord(a.pProductId)},
            {"p_product_variant_id", textOrNullWord(a.pProductVariantId)},
            {"p_category_id", textOrNullWord(a.pCategoryId)},
            {"p_subcategory_id", textOrNullWord(a.pSubcategoryId)},
            {"p_has_variants", yesNo(a.pHasVariants)},
            {"p_branch_id", a.pBranchId},
            {"p_price", ApiValue::number(a.pPrice)},
            {"p_product_variant_number", ApiValue::number(a.pProductVariantNumber)},
            {"p_photo_url", a.pPhotoUrl},
            {"p_photo_blur_hash", a.pPhotoBlurHash},
            {"p_is_active", yesNo(a.pIsActive)},
        }))
        .send(api);
}

QCoro::Task<ApiCallResponse> DeleteProductCall::call(ApiManager &api, const Args &a) const
{
    return rest("deleteProduct", ApiCallType::DELETE, "/PRODUCTS?product_id=eq." + query(a.productId), a)
        .send(api);
}

QCoro::Task<ApiCallResponse> DeleteProductVariantCall::call(ApiManager &api, const Args &a) const
{
    // Filters by the variant's own id, so other variants of the product do not match.
    return rest("deleteProductVariant", ApiCallType::DELETE,
                "/PRODUCT_VARIANTS?product_variant_id=eq." + query(a.productVariantId), a)
        .send(api);
}

QCoro::Task<ApiCallResponse> GetProductVariantHistoryCall::call(ApiManager &api, const Args &a) const
{
    // Newest entry first, by created_at. The filter takes one variant, so the history of a whole
    // product needs one call per variant.
    return rest("getProductVariantHistory", ApiCallType::GET,
                "/PRODUCT_VARIANT_HISTORY?product_variant_id=eq." + query(a.productVariantId) +
                    "&order=created_at.desc",
                a)
        .send(api);
}
