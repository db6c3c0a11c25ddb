/*
 * Declares stateless call classes that write categories, subcategories, products and variants,
 * plus one read of a variant's history. A caller fills the nested Args of the class it wants and
 * passes it with an ApiManager to call(), which returns a QCoro task that yields the
 * ApiCallResponse. The classes have no data members, so what a request depends on arrives through
 * those two arguments. MenuManagmentGroup gathers a constant instance of each class, so callers
 * reach them through one name.
 */
#pragma once

#include "api_request.h"

// Writes of the menu catalogue (categories, subcategories, products and variants) and the
// price history of a variant. The catalogue itself is read by the cache readers.

class PostCategoryCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString categoryName{};
        QString description{};
        QString branchId{};
        QString photoUrl{};
        QString photoBlurHash{};
        // Optional, so that a flag nobody set stays distinct from an explicit false.
        std::optional<bool> isActive{};
        ActingRole userRoleId{};
    };
    // The default Args is a temporary that ends when this return completes, so the two-argument
    // overload has to take what it needs from the reference before its task first suspends. The
    // same holds for each call class below.
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// A category stays in its branch: no branch is sent.
class PatchCategoryCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString categoryId{};
        QString categoryName{};
        QString description{};
        QString photoUrl{};
        QString photoBlurHash{};
        std::optional<bool> isActive{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class DeleteCategoryCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString categoryId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class PostSubcategoryCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString categoryId{};
        QString subcategoryName{};
        QString description{};
        QString photoUrl{};
        QString photoBlurHash{};
        std::optional<bool> isActive{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Unlike PatchCategoryCall, which leaves the branch out, this one carries the parent category
// beside the subcategory's own identifier.
class PatchSubcategoryCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString categoryId{};
        QString subcategoryName{};
        QString description{};
        QString photoUrl{};
        QString photoBlurHash{};
        // Sits after the photo fields, not next to categoryId. Most members are QString, so a
        // positional initializer with two of them swapped still compiles; setting the fields by
        // name avoids that.
        QString subcategoryId{};
        std::optional<bool> isActive{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class DeleteSubcategoryCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString subcategoryId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// The one write of products and variants: a product with its variant's data, or one variant.
// An identifier left at its default goes out as the empty text; one given as none goes out as
// the string "null", which the backend reads as "no identifier".
struct ProductAndVariantArgs {
    QString supabaseAccessToken{};
    QString pName{};
    QString pDescription{};
    // Starts engaged with an empty text, not as none. Writing {} here, as on the optionals further
    // down, would switch the default from the empty text to the string "null". A caller gets that
    // on purpose by assigning std::nullopt.
    std::optional<QString> pProductId = QString();
    std::optional<QString> pProductVariantId = QString();
    std::optional<QString> pCategoryId = QString();
    std::optional<QString> pSubcategoryId = QString();
    QString pBranchId{};
    // This flag, the price, the variant number and pIsActive start as none, so a price of 0 or a
    // false flag can be told from a value that was not given.
    std::optional<bool> pHasVariants{};
    std::optional<double> pPrice{};
    std::optional<qint64> pProductVariantNumber{};
    QString pPhotoUrl{};
    QString pPhotoBlurHash{};
    std::optional<bool> pIsActive{};
    ActingRole userRoleId{};
};

// This group has no separate patch call for a product or a variant. The Args struct lives outside
// the class and is aliased here, so callers still write Args as they do for the other calls.
class PostCreateOrUpdateProductAndVariantConditionalCall final
{
public:
    using Args = ProductAndVariantArgs;
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class DeleteProductCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString productId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class DeleteProductVariantCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString productVariantId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Newest first; no role header.
class GetProductVariantHistoryCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString productVariantId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class MenuManagmentGroup final
{
public:
    static QString getBaseUrl(const ApiManager &api) { return api.restBaseUrl(); }

    // The inline keyword lets these constants be defined in a header that several source files
    // include. They can be const because call() is a const member function.
    static inline const PostCategoryCall postCategoryCall{};
    static inline const PatchCategoryCall patchCategoryCall{};
    static inline const DeleteCategoryCall deleteCategoryCall{};
    static inline const PostSubcategoryCall postSubcategoryCall{};
    static inline const PatchSubcategoryCall patchSubcategoryCall{};
    static inline const DeleteSubcategoryCall deleteSubcategoryCall{};
    static inline const PostCreateOrUpdateProductAndVariantConditionalCall
        postCreateOrUpdateProductAndVariantConditionalCall{};
    static inline const DeleteProductCall deleteProductCall{};
    static inline const DeleteProductVariantCall deleteProductVariantCall{};
    static inline const GetProductVariantHistoryCall getProductVariantHistoryCall{};
};
