/*
 * Turns the cached menu lists into the two structures the dialog draws: the category tree of a
 * branch and the products of the current selection. The static functions work only from their
 * arguments, and the member overloads feed them the session's cache and this model's selection. A
 * selection holds either a category or a subcategory, and changing it emits selectionChanged so
 * that listeners ask for the structures again. Nothing computed is stored here; each call reads
 * the cache afresh.
 */
#include "screens/menu/menu_management_model.h"

#include "actions/cache_actions.h"
#include "app_state.h"
#include "backend/schema/structs/cache_manager_struct.h"
#include "kit/util/cv_money.h"
#include "session/cv_session.h"

#include <QHash>

namespace {

MenuManagmentModel::VariantEntry lineOf(const std::optional<ProductVariantsStruct> &variant, bool isEditing)
{
    MenuManagmentModel::VariantEntry line;
    line.variant = variant;
    // Without a variant the texts come from a default-constructed record, while line.variant stays
    // empty so that a caller can still tell the two cases apart.
    const ProductVariantsStruct shown = variant.value_or(ProductVariantsStruct());
    line.numberText = QString::number(shown.productVariantNumber());
    line.name = shown.productVariantName();
    line.priceText = MenuManagmentModel::priceText(shown);
    line.dimmed = isEditing && !shown.isActive();
    return line;
}

} // namespace

MenuManagmentModel::MenuManagmentModel(CvSession &session, bool isEditing, QObject *parent)
    : CorvaneModel(parent), m_session(session), m_isEditing(isEditing)
{
}

void MenuManagmentModel::selectCategory(const CategoriesStruct &category)
{
    m_selectedCategory = category;
    // Cleared before the signal, so that a slot reading the model sees only the new choice.
    // productSide would prefer a category left behind beside a subcategory.
    m_selectedSubcategory.reset();
    emit selectionChanged();
}

void MenuManagmentModel::selectSubcategory(const SubcategoriesStruct &subcategory)
{
    m_selectedSubcategory = subcategory;
    m_selectedCategory.reset();
    emit selectionChanged();
}

QString MenuManagmentModel::priceText(const ProductVariantsStruct &variant)
{
    return CvMoney::displayTextOf(variant.price());
}

QList<MenuManagmentModel::CategoryEntry>
MenuManagmentModel::categoryTree(const CacheManagerStruct &cache, const QString &branchId, bool isEditing)
{
    // The subcategories of each category, in cache order, read once.
    QHash<QString, QList<SubcategoryEntry>> byCategory;
    for (const SubcategoriesStruct &subcategory : cache.subcategories()) {
        if (!isEditing && !subcategory.isActive())
            continue;
        // Grouped by category id without looking at the branch: a subcategory appears only if its
        // category passes the branch test below.
        byCategory[subcategory.categoryId()].append({subcategory, isEditing && !subcategory.isActive()});
    }
    QList<CategoryEntry> tree;
    for (const CategoriesStruct &category : cache.categories()) {
        if (category.branchId() != branchId)
            continue;
        if (!isEditing && !category.isActive())
            continue;
        // value() yields an empty list for a category without subcategories. In picker mode an
        // inactive category takes its whole group out with it, even active subcategories.
        tree.append({category, isEditing && !category.isActive(), byCategory.value(category.categoryId())});
    }
    return tree;
}

MenuManagmentModel::ProductSide
MenuManagmentModel::productSide(const CacheManagerStruct &cache,
                                const std::optional<CategoriesStruct> &category,
                                const std::optional<SubcategoriesStruct> &subcategory, bool isEditing)
{
    ProductSide side;
    if (category)
        side.title = category->categoryName();
    else if (subcategory)
        side.title = subcategory->subcategoryName();
    else
        side.title = kNoSelectionTitle;
    // Reached only with a selection whose name is empty, since the no-selection title has text of
    // its own.
    if (side.title.isEmpty())
        side.title = QStringLiteral("N/A");
    if (!category && !subcategory)
        return side;
    side.listed = true;

    QList<ProductsStruct> matching;
    QHash<QString, int> wanted; // product id -> position in `matching`
    for (const ProductsStruct &product : cache.products()) {
        const bool carries = category ? product.categoryId() == category->categoryId()
                                      : product.subcategoryId() == subcategory->subcategoryId();
        if (!carries)
            continue;
        // The position links a variant back to its product in one pass: if P1 and P2 match at 0
        // and 1, a variant of P2 is found through `wanted` and appended to variants[1].
        wanted.insert(product.productId(), int(matching.size()));
        matching.append(product);
    }
    side.empty = matching.isEmpty();
    if (side.empty)
        return side;

    // The variants of the listed products, in cache order, read once.
    QList<QList<ProductVariantsStruct>> variants(matching.size());
    for (const ProductVariantsStruct &variant : cache.productVariants()) {
        const auto at = wanted.constFind(variant.productId());
        if (at != wanted.constEnd())
            variants[*at].append(variant);
    }

    for (qsizetype i = 0; i < matching.size(); ++i) {
        const ProductsStruct &product = matching.at(i);
        ProductEntry entry;
        entry.product = product;
        entry.hasVariants = product.hasVariants();
        // Here the product's flag decides about the header and each variant's flag about its own
        // line. In picker mode an active product whose variants are all inactive therefore stays,
        // with no lines.
        if (entry.hasVariants) {
            if (!isEditing && !product.isActive())
                continue;
            entry.dimmed = isEditing && !product.isActive();
            for (const ProductVariantsStruct &variant : variants.at(i)) {
                if (!isEditing && !variant.isActive())
                    continue;
                entry.lines.append(lineOf(variant, isEditing));
            }
        } else {
            // Sold through its first cached variant; the product's own flag is not consulted.
            std::optional<ProductVariantsStruct> first;
            if (!variants.at(i).isEmpty())
                first = variants.at(i).first();
            // Only the first variant counts: if it is inactive, a later active one does not make
            // the product sellable. A missing variant counts as inactive, so the product is left
            // out in picker mode and dimmed in editing mode.
            const bool active = first && first->isActive();
            if (!isEditing && !active)
                continue;
            entry.dimmed = isEditing && !active;
            entry.lines.append(lineOf(first, isEditing));
            // Overrides what lineOf derived, because for a missing variant that came from the flag
            // of a default record rather than from `active`.
            entry.lines.last().dimmed = entry.dimmed;
        }
        side.products.append(entry);
    }
    return side;
}

QList<MenuManagmentModel::CategoryEntry> MenuManagmentModel::categoryTree() const
{
    const CvAppState &state = m_session.appState();
    return categoryTree(state.cacheManager(), state.currentCompany().branch().branchId(), m_isEditing);
}

MenuManagmentModel::ProductSide MenuManagmentModel::productSide() const
{
    return productSide(m_session.appState().cacheManager(), m_selectedCategory, m_selectedSubcategory,
                       m_isEditing);
}

std::optional<QString> MenuManagmentModel::selectedCategoryId() const
{
    if (!m_selectedCategory)
        return std::nullopt;
    return m_selectedCategory->categoryId();
}

std::optional<QString> MenuManagmentModel::selectedSubcategoryId() const
{
    if (!m_selectedSubcategory)
        return std::nullopt;
    return m_selectedSubcategory->subcategoryId();
}

QCoro::Task<> MenuManagmentModel::synchronise()
{
    // The reference is taken before the suspension and no member is read after it, so the rest of
    // the task does not depend on this model.
    CvSession &session = m_session;
    co_await cacheManager(session);
}
