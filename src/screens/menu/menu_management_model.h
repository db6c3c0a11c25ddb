#pragma once

#include "backend/schema/structs/categories_struct.h"
#include "backend/schema/structs/product_variants_struct.h"
#include "backend/schema/structs/products_struct.h"
#include "backend/schema/structs/subcategories_struct.h"
#include "kit/model/corvane_model.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class CacheManagerStruct;
class CvSession;

// The menu dialog's state and what it draws, read only from the cached menu lists of the
// current branch. In editing mode every row shows (inactive ones dimmed) with its edit and
// create controls; in picker mode inactive rows are left out and a tap on a sellable row hands
// back that row's cached variant.
class MenuManagmentModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuManagmentModel)

public:
    MenuManagmentModel(CvSession &session, bool isEditing, QObject *parent = nullptr);

    bool isEditing() const { return m_isEditing; }

    // The selection: a category or a subcategory, as it was in the cache when it was tapped.
    const std::optional<CategoriesStruct> &selectedCategory() const { return m_selectedCategory; }
    const std::optional<SubcategoriesStruct> &selectedSubcategory() const { return m_selectedSubcategory; }
    void selectCategory(const CategoriesStruct &category);
    void selectSubcategory(const SubcategoriesStruct &subcategory);

    struct SubcategoryEntry {
        SubcategoriesStruct subcategory;
        bool dimmed = false;

        bool operator==(const SubcategoryEntry &) const = default;
    };
    struct CategoryEntry {
        CategoriesStruct category;
        bool dimmed = false;
        QList<SubcategoryEntry> subcategories;

        bool operator==(const CategoryEntry &) const = default;
    };
    // One line of a variant: "<number> - <name>" and the price.
    struct VariantEntry {
        // The cached record; none for a product without variants whose variant is not cached.
        std::optional<ProductVariantsStruct> variant;
        QString numberText;
        QString name;
        QString priceText;
        bool dimmed = false;

        bool operator==(const VariantEntry &) const = default;
    };
    struct ProductEntry {
        ProductsStruct product;
        bool hasVariants = false;
        // With variants: the header is dimmed. Without: the one line is.
        bool dimmed = false;
        // With variants: the variants shown. Without: exactly one line, built from the
        // product's first cached variant.
        QList<VariantEntry> lines;

        bool operator==(const ProductEntry &) const = default;
    };
    struct ProductSide {
        QString title;
        // A category or a subcategory is selected: the list (or its empty placeholder) and, in
        // editing mode, "Crear Producto" show.
        bool listed = false;
        // No product carries the selection's id (tested before inactive products are hidden).
        bool empty = false;
        QList<ProductEntry> products;

        bool operator==(const ProductSide &) const = default;
    };

    static inline const QString kNoSelectionTitle =
        QStringLiteral("Seleccione una categoría o subcategoría.");

    // The category tree of `branchId` in cache order.
    static QList<CategoryEntry> categoryTree(const CacheManagerStruct &cache, const QString &branchId,
                                             bool isEditing);
    static ProductSide productSide(const CacheManagerStruct &cache,
                                   const std::optional<CategoriesStruct> &category,
                                   const std::optional<SubcategoriesStruct> &subcategory, bool isEditing);
    // The same for the session's cache, current branch and this dialog's selection.
    QList<CategoryEntry> categoryTree() const;
    ProductSide productSide() const;

    // The ids handed to the product dialog: the selected category's or subcategory's; the kind
    // not selected is none.
    std::optional<QString> selectedCategoryId() const;
    std::optional<QString> selectedSubcategoryId() const;

    // Starts a synchronisation of the cached lists; the dialog redraws when the state notifies.
    QCoro::Task<> synchronise();

    static QString priceText(const ProductVariantsStruct &variant);

signals:
    void selectionChanged();

private:
    CvSession &m_session;
    const bool m_isEditing;
    std::optional<CategoriesStruct> m_selectedCategory;
    std::optional<SubcategoriesStruct> m_selectedSubcategory;
};
