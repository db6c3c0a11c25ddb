#pragma once

#include "backend/schema/structs/cache_manager_struct.h"
#include "screens/menu/menu_management_model.h"

#include <QStringList>

// A small cached menu with every case the menu dialog tells apart, and the dialog's content
// written as text for comparisons.
namespace menu_test {

// Branch b1: "Bebidas" (c1, with the subcategories "Gaseosas" and "Cervezas", the latter
// inactive), "Comidas" (c2, inactive, with "Pastas"), a category without a name (c4); branch b2:
// "Otra" (c3). Products of c1: "Agua" without variants (two cached variants: the first sells),
// "Vino" with variants but inactive, "Soda" without variants whose variant is inactive, "Jugo"
// (also under "Gaseosas"), "Tónica" without variants and without a cached variant, "Pack" with
// variants but none cached. "Gaseosa cola" (under "Gaseosas") has an active and an inactive
// variant; "Porrón" (under "Cervezas") is inactive.
inline CacheManagerStruct sampleMenu()
{
    using C = CategoriesStruct;
    using S = SubcategoriesStruct;
    using P = ProductsStruct;
    using V = ProductVariantsStruct;
    const QString b1 = QStringLiteral("b1");
    CacheManagerStruct cache;
    cache.setCategories(QList<C>{
        C({.categoryId = "c1", .branchId = b1, .categoryName = "Bebidas", .isActive = true}),
        C({.categoryId = "c2", .branchId = b1, .categoryName = "Comidas", .isActive = false}),
        C({.categoryId = "c3", .branchId = "b2", .categoryName = "Otra", .isActive = true}),
        C({.categoryId = "c4", .branchId = b1, .isActive = true}),
    });
    cache.setSubcategories(QList<S>{
        S({.subcategoryId = "s1", .categoryId = "c1", .subcategoryName = "Gaseosas", .isActive = true}),
        S({.subcategoryId = "s2", .categoryId = "c1", .subcategoryName = "Cervezas"}),
        S({.subcategoryId = "s3", .categoryId = "c2", .subcategoryName = "Pastas", .isActive = true}),
    });
    cache.setProducts(QList<P>{
        P({.productId = "p1",
           .subcategoryId = "s1",
           .productName = "Gaseosa cola",
           .hasVariants = true,
           .isActive = true}),
        P({.productId = "p2", .categoryId = "c1", .productName = "Agua", .isActive = true}),
        P({.productId = "p3",
           .categoryId = "c1",
           .productName = "Vino",
           .hasVariants = true,
           .isActive = false}),
        P({.productId = "p4", .categoryId = "c1", .productName = "Soda", .isActive = true}),
        P({.productId = "p5",
           .categoryId = "c1",
           .subcategoryId = "s1",
           .productName = "Jugo",
           .isActive = false}),
        P({.productId = "p6", .categoryId = "c1", .productName = "Tónica", .isActive = true}),
        P({.productId = "p7",
           .categoryId = "c1",
           .productName = "Pack",
           .hasVariants = true,
           .isActive = true}),
        P({.productId = "p8", .subcategoryId = "s2", .productName = "Porrón", .hasVariants = true}),
    });
    cache.setProductVariants(QList<V>{
        V({.productVariantId = "v1",
           .productId = "p1",
           .productVariantName = "Cola 500",
           .productVariantNumber = 1,
           .price = 1250.5,
           .isActive = true}),
        V({.productVariantId = "v2",
           .productId = "p1",
           .productVariantName = "Cola 1,5",
           .productVariantNumber = 2,
           .price = 900,
           .isActive = false}),
        V({.productVariantId = "v3",
           .productId = "p2",
           .productVariantName = "Agua",
           .productVariantNumber = 5,
           .price = 1500,
           .isActive = true}),
        V({.productVariantId = "v4",
           .productId = "p2",
           .productVariantName = "Agua grande",
           .productVariantNumber = 6,
           .price = 2000,
           .isActive = true}),
        V({.productVariantId = "v5",
           .productId = "p3",
           .productVariantName = "Vino tinto",
           .productVariantNumber = 7,
           .price = 3000,
           .isActive = true}),
        V({.productVariantId = "v6",
           .productId = "p4",
           .productVariantName = "Soda",
           .productVariantNumber = 8,
           .price = 500}),
        V({.productVariantId = "v7",
           .productId = "p5",
           .productVariantName = "Jugo",
           .productVariantNumber = 9,
           .price = 800,
           .isActive = true}),
        V({.productVariantId = "v8",
           .productId = "p8",
           .productVariantName = "Porrón 1 l",
           .productVariantNumber = 10,
           .price = 4000,
           .isActive = true}),
    });
    return cache;
}

inline QString lineText(const MenuManagmentModel::VariantEntry &line)
{
    return line.numberText + QStringLiteral(" - ") + line.name + QLatin1Char(' ') + line.priceText +
           (line.dimmed ? QStringLiteral("*") : QString());
}

// "P:<name>{<line>, …}" for a product with variants (a "*" marks what is dimmed), "L:<line>" for
// one without.
inline QStringList productTexts(const MenuManagmentModel::ProductSide &side)
{
    QStringList texts;
    for (const auto &product : side.products) {
        if (!product.hasVariants) {
            texts << QStringLiteral("L:") + lineText(product.lines.value(0));
            continue;
        }
        QStringList lines;
        for (const auto &line : product.lines)
            lines << lineText(line);
        texts << QStringLiteral("P:") + product.product.productName() +
                     (product.dimmed ? QStringLiteral("*") : QString()) + QLatin1Char('{') +
                     lines.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    return texts;
}

// "<name>[*]" of each category with "/<name>[*]" of its subcategories.
inline QStringList treeTexts(const QList<MenuManagmentModel::CategoryEntry> &tree)
{
    QStringList texts;
    for (const auto &entry : tree) {
        QString text = entry.category.categoryName() + (entry.dimmed ? QStringLiteral("*") : QString());
        for (const auto &sub : entry.subcategories)
            text += QLatin1Char('/') + sub.subcategory.subcategoryName() +
                    (sub.dimmed ? QStringLiteral("*") : QString());
        texts << text;
    }
    return texts;
}

} // namespace menu_test
