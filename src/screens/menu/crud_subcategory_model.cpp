/*
 * Saves or deletes one subcategory for its dialog, sending a patch when an existing row was given
 * and a post when not. That row supplies the form's starting values and later the ids and picture
 * fields that the form does not edit. Saving tests the name first and stops before any request
 * when it fails. Otherwise the result of writeMenu goes back to the dialog as its permission to
 * close.
 */
#include "screens/menu/crud_subcategory_model.h"

#include "backend/api_requests/api_calls/menu_management_group.h"
#include "screens/menu/crud_category_model.h"

namespace {

std::optional<MenuRecordModel::Stored> stored(const std::optional<SubcategoriesStruct> &subcategory)
{
    if (!subcategory)
        return std::nullopt;
    return MenuRecordModel::Stored{subcategory->subcategoryName(), subcategory->description(),
                                   subcategory->isActive()};
}

} // namespace

// The base reads subcategory through stored before the member initialiser moves it away.
CrudSubcategoryModel::CrudSubcategoryModel(CvSession &session, std::optional<SubcategoriesStruct> subcategory,
                                           QString categoryId, QObject *parent)
    : MenuRecordModel(session, stored(subcategory), parent), m_subcategory(std::move(subcategory)),
      m_categoryId(std::move(categoryId))
{
}

std::optional<QString> CrudSubcategoryModel::textController1Validator(const QString &text)
{
    // The category dialog's rule is reused, so a change to it applies to subcategory names as
    // well.
    return CrudCategoryModel::textController1Validator(text);
}

QCoro::Task<bool> CrudSubcategoryModel::save()
{
    if (!namePasses(textController1Validator))
        co_return false;
    if (m_subcategory) {
        PatchSubcategoryCall::Args args;
        args.subcategoryId = m_subcategory->subcategoryId();
        // The category the row is stored under, not the one it was listed under.
        args.categoryId = m_subcategory->categoryId();
        args.subcategoryName = nameController->value();
        args.description = descriptionController->value();
        // The form has no picture field, so the stored picture goes back unchanged.
        args.photoUrl = m_subcategory->photoUrl();
        args.photoBlurHash = m_subcategory->photoBlurHash();
        args.isActive = activeController->value();
        co_return co_await writeMenu(MenuManagmentGroup::patchSubcategoryCall, args);
    }
    PostSubcategoryCall::Args args;
    // A new row has no stored category yet, so it takes the one the dialog was opened with.
    args.categoryId = m_categoryId;
    args.subcategoryName = nameController->value();
    args.description = descriptionController->value();
    args.isActive = activeController->value();
    co_return co_await writeMenu(MenuManagmentGroup::postSubcategoryCall, args);
}

QCoro::Task<bool> CrudSubcategoryModel::remove()
{
    DeleteSubcategoryCall::Args args;
    args.subcategoryId = m_subcategory ? m_subcategory->subcategoryId() : QString();
    co_return co_await writeMenu(MenuManagmentGroup::deleteSubcategoryCall, args);
}
