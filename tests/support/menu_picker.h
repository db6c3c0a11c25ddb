/*
 * Drives the menu dialog by clicks, as a user would: it waits for a visible dialog, finds the
 * category, clicks its line or a subcategory's, then clicks the variant among the products listed.
 * It gives false when a step finds nothing, or when the dialog is still open after the last wait.
 */
#pragma once

#include "screens/menu/menu_category_item_widget.h"
#include "screens/menu/menu_management_widget.h"
#include "screens/menu/menu_product_item_widget.h"
#include "support/patience.h"
#include "support/settle.h"
#include "support/widget_input.h"

#include <QTest>
#include <QWidget>

namespace velmora::test {

// In the menu dialog opened over `window` in picker mode, picks `variant`: the category, the
// subcategory's line when one is given, then the variant's line. True once the dialog has closed
// with the pick.
inline bool pickFromMenuDialog(QWidget *window, const QString &category, const QString &subcategory,
                               const QString &variant)
{
    // Searched afresh on each call, because the dialog may be hidden or deleted between calls; the
    // same search later tells that it has closed.
    const auto visibleMenu = [window]() -> MenuManagmentWidget * {
        for (MenuManagmentWidget *candidate : window->findChildren<MenuManagmentWidget *>())
            if (candidate->isVisible())
                return candidate;
        return nullptr;
    };
    MenuManagmentWidget *menu = nullptr;
    (void)QTest::qWaitFor([&] { return (menu = visibleMenu()) != nullptr; }, kPatience);
    if (!menu || menu->isEditing())
        return false;
    settle();
    MenuCategoryItemWidget *categoryItem = nullptr;
    for (MenuCategoryItemWidget *item : menu->categoryItems())
        if (item->headerLine().text == category)
            categoryItem = item;
    if (!categoryItem)
        return false;
    // Without a subcategory it stays -1, and lineRect() gets that value. A subcategory that is not
    // found also leaves -1, so the check below stops it from clicking the category instead.
    int line = -1;
    for (int i = 0; i < categoryItem->subcategoryLines().size(); ++i)
        if (!subcategory.isEmpty() && categoryItem->subcategoryLines().at(i).text == subcategory)
            line = i;
    if (!subcategory.isEmpty() && line < 0)
        return false;
    clickAt(categoryItem, categoryItem->lineRect(line));
    settle();
    for (MenuProductItemWidget *product : menu->productItems())
        for (int i = 0; i < product->lines().size(); ++i)
            if (product->lines().at(i).text == variant) {
                clickAt(product, product->lineRect(i));
                return QTest::qWaitFor([&] { return visibleMenu() == nullptr; }, kPatience);
            }
    return false;
}

} // namespace velmora::test
